#pragma once
// What a link learns about time and people while connected: the lag probe
// (a CTCP PING to the user's own nick, a little over a minute apart) and the
// notify poll (ISON for the notify list, then USERHOST for who is on), with
// the friends seen online or gone shown where the settings want them.
// Started after the message of the day (or the word that there is none),
// and a little after the welcome from a server that sends neither; stopped
// when the session ends.
//
// A server that offers MONITOR watches the notify list itself and says at
// once when a friend comes or goes (730, 731): the nicks it watches are
// left out of the poll, which goes on for the rest (masks, nicks beyond the
// server's limit or refused by it).
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class TIRCServerLink;
class TIRCEvent;
class TEveryTimer;
class TCountDownTimer;

class TPresence {
 public:
  explicit TPresence(TIRCServerLink& link) : link_(link) {}
  TPresence(const TPresence&) = delete;
  TPresence& operator=(const TPresence&) = delete;

  void StartTimers();
  // The welcome came: unless the end of the message of the day starts the
  // timers first, they start after kWelcomeEndWait.
  void StartTimersSoon();
  void StopTimers();
  bool LagTimerRunning() const { return lagTimer_ != nullptr; }
  bool NotifyTimerRunning() const { return notifyTimer_ != nullptr; }

  // A round trip measured; the lag shown is a running mean.
  void SetLag(std::int64_t ms);
  std::int64_t Lag() const { return lag_; }
  // The answer to the link's own probe came back with what the probe carried.
  void LagProbeAnswered(const std::string& payload);

  // One notify poll: ISON for every nick of the notify list, 21 to a line.
  // On a server with MONITOR its watch is first brought in line with the
  // notify list (MONITOR - for the nicks gone from it, MONITOR + for new
  // ones while there is room), and the nicks it watches are not polled.
  void PollNotifyList();
  // A MONITOR reply (730 to 734) on a server that offers it: the friends it
  // names come or go, or go back to the poll when the watch is full. Some
  // servers name a friend who comes without the address: it is asked with
  // USERHOST, as the poll asks it.
  // Answers whether the reply was taken; replies of that number from a
  // server that announced no MONITOR are left to the dispatcher.
  bool TakeMonitorReply(const TIRCEvent& e);
  // Whether the server watches the nick for the link.
  bool Monitored(std::string_view nick) const;
  // A new connection: its server watches nothing for the link yet.
  void ForgetMonitorList();
  std::size_t MonitoredCount() const { return monitored_.size(); }
  // The notify list: a friend seen online or gone.
  void NotifyOnline(const std::string& nick, const std::string& address);
  void NotifyOffline(const std::string& nick);

  // The lag probe goes a little over a minute apart, and the notify poll at
  // 65 s: the two never settle into step, so the probe's round trip is not
  // measured behind a poll's ISON lines.
  static constexpr int kLagInterval = 60255;
  static constexpr int kNotifyInterval = 65000;
  // Long enough for the rest of the welcome (the features the notify list
  // needs to know) to have come from any server that sends it at all.
  static constexpr int kWelcomeEndWait = 30000;
  // A MONITOR line the link sends stays well inside the protocol's 512
  // bytes, whatever the server puts in front of its answers.
  static constexpr std::size_t kMonitorLineBytes = 400;
  // Entries of one MONITOR reply looked at, and the longest one: a line
  // of 512 bytes holds no more, and no longer one is a real address.
  static constexpr std::size_t kMostMonitorEntries = 256;
  static constexpr std::size_t kLongestMonitorEntry = 256;
  // Nicks longer than this are left to the poll.
  static constexpr std::size_t kLongestMonitoredNick = 64;
  // Nicks whose address may be asked for at once: the USERHOST lines and
  // their waiters stay few, whatever the server repeats.
  static constexpr std::size_t kMostAddressQuestions = 50;
  std::size_t AddressQuestions() const { return askingAddress_.size(); }

 private:
  void SendLagProbe();
  void SendIson(const std::string& batch);
  // USERHOST for nicks ISON or MONITOR found on, five to a line; a nick
  // already asked about and not yet answered is not asked again.
  void AskAddresses(const std::vector<std::string>& nicks);
  // A question older than a waiter's lifetime went unanswered: it is
  // forgotten, and the nick may be asked about again.
  void ForgetStaleQuestions(std::int64_t now);
  void SyncMonitorList();
  void SendMonitor(char sign, const std::vector<std::string>& nicks);
  // A nick the server's watch can hold: no mask, nothing that would break
  // the comma list or the line.
  bool Watchable(std::string_view nick) const;
  // The nick folded under the server's case rule.
  std::string MonitorKey(std::string_view nick) const;
  void ShowNotify(int category, const std::string& nick);

  TIRCServerLink& link_;
  TEveryTimer* lagTimer_ = nullptr;
  TEveryTimer* notifyTimer_ = nullptr;
  TCountDownTimer* startTimer_ = nullptr;
  std::int64_t lag_ = 0;
  // The nicks the server watches, by folded nick; and those it had no room
  // for, which are offered again only after the watch lost some.
  std::map<std::string, std::string> monitored_;
  std::set<std::string> refused_;
  // The nicks (folded) a USERHOST is open for, with when it was sent.
  std::map<std::string, std::int64_t> askingAddress_;
};
