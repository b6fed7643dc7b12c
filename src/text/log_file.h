#pragma once
// The log writer of one conversation window. Each line opens the file for
// appending, writes the line with CR LF and closes it again, so that a log
// is complete up to its last line even if the program stops abruptly, and
// other programs may read or move it between lines. A file that cannot be
// opened or moved is passed over in silence: the window goes on showing. A
// file that takes no more (a full disk) disables the writer and says why,
// once, instead of failing on every line.
#include <functional>
#include <string>

class TLogFile {
 public:
  // The windows make theirs disabled; a bare writer starts enabled.
  bool Enabled = true;
  // A change from one non-empty name to another moves the existing file.
  bool RenameOnChange = true;

  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& fileName);

  // Appends one line, its UTF-8 bytes as they are (nothing while the name
  // is empty or the writer is disabled); LogText then answers it.
  void SetLogText(const std::string& line);
  const std::string& LogText() const { return logText_; }

  // A line could not be written whole: the writer is disabled first, then
  // this says why, in Italian.
  std::function<void(const std::string& why)> OnWriteFailed;

 private:
  std::string fileName_;
  std::string logText_;
};
