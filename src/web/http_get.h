#pragma once
// One download from the web: an HTTP GET run by libcurl on a worker thread,
// its result handed back to the UI thread. Downloads are bounded in size
// and time, so a broken or hostile server can neither fill the memory nor
// keep a download open for ever; anything but a complete answer with a
// success status is a failure.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

struct THttpResult {
  bool ok = false;
  std::string body;   // the whole answer when ok
  std::string error;  // why not, in libcurl's words
};

class THTTPGet {
 public:
  struct TLimits {
    std::size_t maxBytes = 4 * 1024 * 1024;
    long connectTimeoutMs = 15000;
    long totalTimeoutMs = 60000;
  };
  using TDone = std::function<void(const THttpResult&)>;

  THTTPGet();
  explicit THTTPGet(TLimits limits);
  // A running download is cancelled and its result dropped.
  ~THTTPGet();
  THTTPGet(const THTTPGet&) = delete;
  THTTPGet& operator=(const THTTPGet&) = delete;

  // Starts fetching the address (http or https only); `done` runs later on
  // the UI thread, never inside this call. False, and nothing started,
  // while another download of this object is running.
  bool Get(const std::string& address, TDone done);
  bool Busy() const { return busy_; }

  // What the worker thread shares with its owner.
  struct TShared;

 private:
  void Join();

  TLimits limits_;
  std::shared_ptr<TShared> shared_;
  std::thread worker_;
  bool busy_ = false;
};
