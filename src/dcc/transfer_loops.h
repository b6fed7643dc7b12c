#pragma once
// The two ends of a file transfer as plain blocking loops on a connected
// socket: the receiver reads at most 2048 bytes at a time, appends them to
// the file and answers each read with the running count; the sender sends a
// block and waits until everything sent is acknowledged before the next.
// They run on a transfer's own thread and publish their counts as atomics
// for the window to read.
#include <atomic>
#include <cstdint>
#include <string>

enum class TTransferEnd {
  Complete,
  PeerClosed,   // the other side went before the end
  FileError,    // the file could not be created, written or read
  SocketError,  // the connection failed (or was stopped from our side)
  Garbled,      // the receiver acknowledged more than was ever sent, or less than before
};

struct TTransferCounts {
  std::atomic<std::uint64_t> bytes{0};         // received, or sent
  std::atomic<std::uint64_t> acknowledged{0};  // sending only
  std::atomic<bool> started{false};            // the first data arrived
};

constexpr int kDccReadSize = 2048;

// Creates (or empties) the file at the first data. Bytes past `size` are
// the sender's fault and never reach the file.
TTransferEnd ReceiveFile(int socket, const std::string& path, std::uint64_t size, TTransferCounts& counts);

// Sends the open file `file` of `size` bytes in blocks of `blockSize`.
TTransferEnd SendFile(int socket, int file, std::uint64_t size, std::size_t blockSize, TTransferCounts& counts);
