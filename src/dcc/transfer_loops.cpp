#include "dcc/transfer_loops.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "dcc/dcc_transfer_text.h"

namespace {

bool SendAll(int socket, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::send(socket, data, length, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteAll(int file, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(file, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // a full disk: what was written stays
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

// One receive; answers the bytes read, 0 when the peer closed, -1 on error.
ssize_t ReceiveSome(int socket, char* buffer, std::size_t length) {
  ssize_t n;
  do n = ::recv(socket, buffer, length, 0);
  while (n < 0 && errno == EINTR);
  return n;
}

class TFile {
 public:
  ~TFile() {
    if (fd >= 0) ::close(fd);
  }
  int fd = -1;
};

}  // namespace

TTransferEnd ReceiveFile(int socket, const std::string& path, std::uint64_t size, TTransferCounts& counts) {
  TFile file;
  std::uint64_t received = 0;
  char buffer[kDccReadSize];
  while (received < size) {
    const ssize_t n = ReceiveSome(socket, buffer, sizeof buffer);
    if (n == 0) return TTransferEnd::PeerClosed;
    if (n < 0) return TTransferEnd::SocketError;
    if (file.fd < 0) {
      file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (file.fd < 0) return TTransferEnd::FileError;
    }
    counts.started = true;
    const std::uint64_t keep = std::min<std::uint64_t>(static_cast<std::uint64_t>(n), size - received);
    if (!WriteAll(file.fd, buffer, keep)) return TTransferEnd::FileError;
    received += keep;
    counts.bytes = received;
    const auto ack = DccAcknowledgement(received);
    if (!SendAll(socket, reinterpret_cast<const char*>(ack.data()), ack.size())) return TTransferEnd::SocketError;
  }
  return TTransferEnd::Complete;
}

TTransferEnd SendFile(int socket, int file, std::uint64_t size, std::size_t blockSize, TTransferCounts& counts) {
  std::vector<char> block(blockSize);
  std::uint64_t sent = 0;
  std::string pieces;  // an acknowledgement cut by TCP waits here for its other bytes
  for (;;) {
    if (sent < size) {
      ssize_t n;
      do n = ::pread(file, block.data(), block.size(), static_cast<off_t>(sent));
      while (n < 0 && errno == EINTR);
      if (n <= 0) return TTransferEnd::FileError;  // the file shrank or became unreadable
      sent += static_cast<std::uint64_t>(n);
      counts.bytes = sent;
      if (!SendAll(socket, block.data(), static_cast<std::size_t>(n))) return TTransferEnd::SocketError;
    }
    // Wait until everything sent is acknowledged; a partial acknowledgement
    // sends nothing.
    for (;;) {
      char bytes[64];
      const ssize_t n = ReceiveSome(socket, bytes, sizeof bytes);
      if (n == 0) return counts.acknowledged >= size ? TTransferEnd::Complete : TTransferEnd::PeerClosed;
      if (n < 0) return TTransferEnd::SocketError;
      pieces.append(bytes, static_cast<std::size_t>(n));
      const std::size_t whole = pieces.size() / 4 * 4;
      if (whole == 0) continue;
      // Only the latest complete acknowledgement counts.
      const std::uint32_t ack = DccAcknowledged(reinterpret_cast<const unsigned char*>(pieces.data() + whole - 4));
      pieces.erase(0, whole);
      // A receiver never takes back what it acknowledged, nor acknowledges
      // what never left: either is a broken or lying peer, and no count of
      // its can be believed any more.
      if (ack > sent || ack < counts.acknowledged) return TTransferEnd::Garbled;
      counts.acknowledged = ack;
      if (ack >= size) return TTransferEnd::Complete;
      if (ack == sent) break;
    }
  }
}
