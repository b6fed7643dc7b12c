#pragma once
// The other end of a DCC connection for tests: a plain TCP socket on
// 127.0.0.1 that sends and receives raw bytes, non-blocking, while the
// event loop of the window under test keeps running.
#include <string>

class BytePeer {
 public:
  BytePeer() = default;
  ~BytePeer();
  BytePeer(const BytePeer&) = delete;
  BytePeer& operator=(const BytePeer&) = delete;

  // Listens on a free loopback port; answers it (0 on failure).
  int Listen();
  // Waits for the window to connect to the listening port.
  bool Accept(int timeoutMs = 5000);
  bool Connect(int port);
  void Send(const std::string& bytes);
  // Runs the event loop until `count` bytes arrived (or the time is up) and
  // answers what arrived, at most `count` bytes.
  std::string Receive(std::size_t count, int timeoutMs = 5000);
  // Runs the event loop for `ms` and answers whatever arrived meanwhile.
  std::string ReceiveFor(int ms);
  // Whether the other end closed (runs the loop until it did, or time is up).
  bool WaitForClose(int timeoutMs = 5000);
  void Close();
  // Closes abortively: the other end sees its connection reset, not ended.
  void Reset();

 private:
  void Pump();
  int listen_ = -1;
  int fd_ = -1;
  bool closed_ = false;
  std::string received_;
};

// 127.0.0.1 as an offer writes it: one decimal 32-bit number.
inline const char* kLoopbackOfferAddress = "2130706433";
