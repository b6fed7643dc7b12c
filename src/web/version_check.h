#pragma once
// The check for a newer version: the provider's settings file is fetched
// into "Orbnew.dll" of the home folder, its keys refresh the web settings,
// and a newer version stamp asks the user whether to open the page of the
// new version. A check that cannot be made, or whose file cannot be read,
// changes nothing and is tried again when the timer runs out.
#include <functional>
#include <string>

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

  // The timer of the first check; it stops at its first tick.
  void ArmTimer();
  bool TimerArmed() const { return timer_.Running(); }
  // Checks now ("Aggiorna...", after the message of the day when wanted).
  // Nothing while a check is running.
  void Start();
  bool Running() const { return download_.Busy(); }

  // The web settings changed (the second web link's caption among them).
  std::function<void()> OnSettingsRefreshed;
  // A check ended, well or not (for whoever waits on it).
  std::function<void(bool ok)> OnFinished;

  static const char* QuestionText();

 private:
  void Downloaded(const THttpResult& result);
  void Failed();

  TDesk desk_;
  THTTPGet download_;
  platform::PlatformTimer timer_;
};
