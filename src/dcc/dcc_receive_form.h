#pragma once
// The receive window's behaviour: one file another user offered, fetched
// over a direct connection to the offer's address and port. Every read
// (at most 2048 bytes) is appended to the target file and acknowledged
// with the running count; the window closes when the announced size is
// reached. Once connected, the reads and writes run on the transfer's own
// thread. The window belongs to no server link: the transfer outlives it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dcc/dcc_window.h"
#include "dcc/transfer_loops.h"
#include "net/sockets.h"
#include "platform/platform_timer.h"

class TTransferThread;

class TDCCRecvForm : public TDccWindow {
 public:
  // The address and port are the offer's words as received: the address
  // the decimal text of a 32-bit number.
  TDCCRecvForm(std::string targetPath, std::string nick, std::uint64_t size, std::string address,
               std::string port);
  ~TDCCRecvForm() override;

  // Connects to the sender.
  void Start();

  const std::string& TargetPath() const { return targetPath_; }
  const std::string& Nick() const { return nick_; }
  std::uint64_t Size() const { return size_; }
  std::uint64_t Received() const { return counts_.bytes; }
  // 0 to 1000.
  int Progress() const;
  std::string Caption() const;
  // The figures the speed timer writes; hidden until its first tick.
  const std::string& SpeedText() const { return speedText_; }
  const std::string& TimeText() const { return timeText_; }
  bool FiguresShown() const { return figuresShown_; }
  // What went wrong with the connection, shown in place of the figures; ""
  // while all is well.
  const std::string& StatusText() const { return statusText_; }
  bool Complete() const { return complete_; }
  // The transfer is running (the window's animation).
  bool Busy() const { return busy_; }

  void SetMinimized(bool minimized);
  // The speed timer's work, every 2500 ms.
  void SpeedTick();

  // The view repaints.
  std::function<void()> OnChanged;

  static constexpr int kSpeedIntervalMs = 2500;
  // How often the view hears of progress while the transfer runs.
  static constexpr int kRefreshMs = 100;

 protected:
  void Closed() override;

 private:
  void Connected();
  void Ended(TTransferEnd end);
  // A file or socket failure: the error box, and the window closes.
  void Fail();
  void Finish();
  void Changed();

  std::string targetPath_, nick_;
  std::uint64_t size_;
  std::uint64_t receivedAtLastTick_ = 0;
  std::uint64_t receivedAtLastRefresh_ = 0;
  TTransferCounts counts_;
  bool complete_ = false;
  bool minimized_ = false;
  bool figuresShown_ = false;
  bool busy_ = false;
  std::string speedText_, timeText_, statusText_;
  TSockets socket_;
  std::unique_ptr<TTransferThread> transfer_;
  platform::PlatformTimer speedTimer_;
  platform::PlatformTimer refreshTimer_;
};
