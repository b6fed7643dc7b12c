#pragma once
// What a link learns about time and people while connected: the lag probe
// (a CTCP PING to the user's own nick, a little over a minute apart) and the
// notify poll (ISON for the notify list, then USERHOST for who is on), with
// the friends seen online or gone shown where the settings want them.
// Started after the message of the day, stopped when the session ends.
#include <cstdint>
#include <string>

class TIRCServerLink;
class TEveryTimer;

class TPresence {
 public:
  explicit TPresence(TIRCServerLink& link) : link_(link) {}
  TPresence(const TPresence&) = delete;
  TPresence& operator=(const TPresence&) = delete;

  void StartTimers();
  void StopTimers();
  bool LagTimerRunning() const { return lagTimer_ != nullptr; }
  bool NotifyTimerRunning() const { return notifyTimer_ != nullptr; }

  // A round trip measured; the lag shown is a running mean.
  void SetLag(std::int64_t ms);
  std::int64_t Lag() const { return lag_; }
  // The answer to the link's own probe came back with what the probe carried.
  void LagProbeAnswered(const std::string& payload);

  // One notify poll: ISON for every nick of the notify list, 21 to a line.
  void PollNotifyList();
  // The notify list: a friend seen online or gone.
  void NotifyOnline(const std::string& nick, const std::string& address);
  void NotifyOffline(const std::string& nick);

  // The lag probe goes a little over a minute apart, and the notify poll at
  // 65 s: the two never settle into step, so the probe's round trip is not
  // measured behind a poll's ISON lines.
  static constexpr int kLagInterval = 60255;
  static constexpr int kNotifyInterval = 65000;

 private:
  void SendLagProbe();
  void SendIson(const std::string& batch);
  void ShowNotify(int category, const std::string& nick);

  TIRCServerLink& link_;
  TEveryTimer* lagTimer_ = nullptr;
  TEveryTimer* notifyTimer_ = nullptr;
  std::int64_t lag_ = 0;
};
