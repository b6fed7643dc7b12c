#pragma once
// The check for a newer version: the provider's settings file is fetched
// into "Orbnew.dll" of the home folder, its keys refresh the web settings,
// and a newer version stamp asks the user whether to open the page of the
// new version. A check that cannot be made, or whose file cannot be read,
// changes nothing and is tried again when the timer runs out. The file is
// stored and parsed on a worker thread (it may be megabytes); only the
// parsed keys come back to the interface thread.
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/platform_timer.h"
#include "web/http_get.h"

class TVersionCheck {
 public:
  // The first check runs this long after start, and again this long after
  // a failure.
  static constexpr int kTimerMs = 180000;

  struct TDesk {
    // A yes/no question; true for yes.
    std::function<bool(const std::string& question)> confirm;
    // Opens an address with the desktop's browser.
    std::function<void(const std::string& address)> open;
  };

  explicit TVersionCheck(TDesk desk, THTTPGet::TLimits limits = {});
  // Waits for a parse that is running; its result is dropped.
  ~TVersionCheck();
  TVersionCheck(const TVersionCheck&) = delete;
  TVersionCheck& operator=(const TVersionCheck&) = delete;

  // The timer of the first check; it stops at its first tick.
  void ArmTimer();
  bool TimerArmed() const { return timer_.Running(); }
  // Checks now ("Aggiorna...", after the message of the day when wanted).
  // Nothing while a check is running.
  void Start();
  bool Running() const { return download_.Busy() || parsing_; }

  // The web settings changed (the second web link's caption among them).
  std::function<void()> OnSettingsRefreshed;
  // A check ended, well or not (for whoever waits on it).
  std::function<void(bool ok)> OnFinished;

  static const char* QuestionText();

 private:
  struct TParsed;
  void Downloaded(const THttpResult& result);
  void Parsed(const TParsed& parsed);
  void Failed();

  TDesk desk_;
  THTTPGet download_;
  platform::PlatformTimer timer_;
  // The parse of the last download; a result posted after this object went
  // finds `alive_` gone and is dropped.
  std::thread parser_;
  bool parsing_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
