#include "text/log_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "config/home.h"
#include "text/italian_texts.h"

namespace fs = std::filesystem;

void TLogFile::SetFileName(const std::string& fileName) {
  if (fileName == fileName_) return;
  if (RenameOnChange && !fileName_.empty() && !fileName.empty()) {
    std::error_code ec;
    // An existing file of the new name is kept rather than overwritten: the
    // conversation then goes on in it.
    if (fs::exists(fileName_, ec) && !fs::exists(fileName, ec)) fs::rename(fileName_, fileName, ec);
  }
  fileName_ = fileName;
}

void TLogFile::SetLogText(const std::string& line) {
  logText_ = line;
  if (fileName_.empty() || !Enabled) return;
  std::FILE* file = std::fopen(fileName_.c_str(), "ab");
  if (!file) {
    // The log folder may not exist yet (first log, or a folder chosen in
    // the preferences): make it and try once more.
    fs::path folder = fs::path(fileName_).parent_path();
    if (!folder.empty() && MakeFolders(folder.string())) file = std::fopen(fileName_.c_str(), "ab");
    if (!file) return;
  }
  errno = 0;
  const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size() &&
                       std::fwrite("\r\n", 1, 2, file) == 2;
  // A full disk often shows only when the buffer is written out, at close.
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return;
  const int error = errno;
  Enabled = false;
  if (!OnWriteFailed) return;
  if (error == ENOSPC) OnWriteFailed(it_text::kDiskFull);
  else if (error == EDQUOT) OnWriteFailed(it_text::kDiskQuota);
  else OnWriteFailed(it_text::kWriteFailed);
}
