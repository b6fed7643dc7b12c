#include "text/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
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

namespace {

// Opens the log for appending; -1 when it cannot be, or is a FIFO or a
// socket (which would take lines nobody keeps, or make the write wait). A
// device is written to as a file is. `size` is the file's length, -1 for a
// device.
int OpenForAppending(const std::string& name, off_t& size) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
    ::close(fd);
    return -1;
  }
  size = S_ISREG(st.st_mode) ? st.st_size : -1;
  return fd;
}

// Writes all of `bytes`; the error number when that failed, else 0.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

void TLogFile::SetLogText(const std::string& line) {
  logText_ = line;
  if (fileName_.empty() || !Enabled) return;
  off_t before = -1;
  int fd = OpenForAppending(fileName_, before);
  if (fd < 0) {
    // The log folder may not exist yet (first log, or a folder chosen in
    // the preferences): make it and try once more.
    fs::path folder = fs::path(fileName_).parent_path();
    if (!folder.empty() && MakeFolders(folder.string())) fd = OpenForAppending(fileName_, before);
    if (fd < 0) return;
  }
  // The line and its end go in one write, and a write cut short (a full
  // disk) is taken back: the log never ends in half a line, which the next
  // line would then run on from.
  const int error = WriteAll(fd, line + "\r\n");
  if (error != 0 && before >= 0) (void)!::ftruncate(fd, before);
  const bool closed = ::close(fd) == 0;
  if (error == 0 && closed) return;
  const int why = error != 0 ? error : errno;
  Enabled = false;
  if (!OnWriteFailed) return;
  if (why == ENOSPC) OnWriteFailed(it_text::kDiskFull);
  else if (why == EDQUOT) OnWriteFailed(it_text::kDiskQuota);
  else OnWriteFailed(it_text::kWriteFailed);
}
