#include "config/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

class TFd {
 public:
  explicit TFd(int fd) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

TFileBytes ReadRegularFile(const std::string& path, std::size_t mostBytes) {
  TFileBytes result;
  // O_NONBLOCK: opening a FIFO for reading returns at once instead of
  // waiting for a writer; it is then turned away as not regular.
  const TFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) {
    result.status = errno == ENOENT || errno == ENOTDIR ? TFileReadStatus::Missing : TFileReadStatus::Unreadable;
    return result;
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) {
    result.status = TFileReadStatus::Unreadable;
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.status = TFileReadStatus::NotRegular;
    return result;
  }
  if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > mostBytes) {
    result.status = TFileReadStatus::TooLarge;
    return result;
  }
  // The size is a hint: the file may grow while it is read, never past the
  // limit.
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.status = TFileReadStatus::Unreadable;
      return result;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<std::size_t>(n) > mostBytes) {
      result.status = TFileReadStatus::TooLarge;
      return result;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  result.status = TFileReadStatus::Read;
  result.bytes = std::move(bytes);
  return result;
}
