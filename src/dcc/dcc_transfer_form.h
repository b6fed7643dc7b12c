#pragma once
// What the receive and send windows share: the file's size and the counts
// the transfer's thread publishes, the progress, the speed and remaining
// time the speed timer writes every 2500 ms, the refresh of the view while
// the transfer runs, and the line that says how it stands.
#include <cstdint>
#include <functional>
#include <string>

#include "dcc/dcc_window.h"
#include "dcc/transfer_loops.h"
#include "platform/platform_timer.h"

class TDccTransferForm : public TDccWindow {
 public:
  const std::string& Nick() const { return nick_; }
  std::uint64_t Size() const { return size_; }
  // 0 to 1000, by the bytes received or sent.
  int Progress() const;
  virtual std::string Caption() const = 0;
  // The file as the window names it (its full path).
  virtual const std::string& FilePath() const = 0;
  // The line shown in place of the figures, and whether it shows now.
  virtual const std::string& StatusLine() const = 0;
  virtual bool StatusLineShown() const = 0;
  // The figures the speed timer writes; hidden until its first tick.
  const std::string& SpeedText() const { return speedText_; }
  const std::string& TimeText() const { return timeText_; }
  bool FiguresShown() const { return figuresShown_; }
  // The transfer is running (the window's animation).
  bool Busy() const { return busy_; }
  bool Complete() const { return complete_; }

  void SetMinimized(bool minimized);
  // The speed timer's work.
  void SpeedTick();

  // The view repaints.
  std::function<void()> OnChanged;

  static constexpr int kSpeedIntervalMs = 2500;
  // How often the view hears of progress while the transfer runs.
  static constexpr int kRefreshMs = 100;

 protected:
  // `speedLabel` opens the speed line ("Velocità di ricezione: ").
  explicit TDccTransferForm(const char* speedLabel);
  void StartSpeedTimer() { speedTimer_.Start(kSpeedIntervalMs); }
  void StartRefresh() { refreshTimer_.Start(kRefreshMs); }
  void StopTimers();
  // Whether the speed timer's figures may show now.
  virtual bool FiguresAllowed() const { return true; }
  void Changed();

  std::string nick_;
  std::uint64_t size_ = 0;
  TTransferCounts counts_;
  bool complete_ = false;
  bool minimized_ = false;
  bool figuresShown_ = false;
  bool busy_ = false;

 private:
  const char* speedLabel_;
  std::string speedText_, timeText_;
  std::uint64_t bytesAtLastTick_ = 0;
  std::uint64_t bytesAtLastRefresh_ = 0;
  platform::PlatformTimer speedTimer_;
  platform::PlatformTimer refreshTimer_;
};
