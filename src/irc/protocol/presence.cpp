#include "irc/protocol/presence.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

#include "config/global_data.h"
#include "config/names.h"
#include "config/user_rules.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/line_routing.h"
#include "irc/protocol/network_numbers.h"
#include "irc/protocol/server_features.h"
#include "irc/protocol/server_link.h"
#include "irc/protocol/userhost_reply.h"
#include "irc/protocol/waiters.h"
#include "irc/state/target_list.h"
#include "irc/windows/server_form.h"
#include "platform/beep.h"
#include "platform/clock.h"
#include "text/message_categories.h"
#include "text/time_texts.h"

using namespace irc_texts;

void TPresence::StartTimersSoon() {
  if (startTimer_ || lagTimer_) return;
  startTimer_ = &link_.Timers().NewCountDownTimer();
  startTimer_->SetInterval(kWelcomeEndWait);
  startTimer_->OnTimer = [this](TBaseTimer&, std::int64_t, int) {
    startTimer_ = nullptr;  // the group drops a count-down once it fired
    if (link_.Connected()) StartTimers();
    return false;
  };
  startTimer_->SetEnabled(true);
}

void TPresence::StartTimers() {
  TTimers& timers = link_.Timers();
  if (startTimer_) timers.Destroy(std::exchange(startTimer_, nullptr));
  if (!lagTimer_) {
    lagTimer_ = &timers.NewEveryTimer();
    lagTimer_->SetInterval(kLagInterval);
    lagTimer_->OnTimer = [this](TBaseTimer&, std::int64_t, int) {
      if (link_.Connected()) SendLagProbe();
      return false;
    };
    lagTimer_->SetEnabled(true);
    if (link_.Connected()) SendLagProbe();
  }
  if (!notifyTimer_) {
    notifyTimer_ = &timers.NewEveryTimer();
    notifyTimer_->SetInterval(kNotifyInterval);
    notifyTimer_->OnTimer = [this](TBaseTimer&, std::int64_t, int) {
      PollNotifyList();
      return false;
    };
    notifyTimer_->SetEnabled(true);
    PollNotifyList();
  } else if (link_.Connected() && link_.Features().MonitorLimit() > 0) {
    // The timers outlive a quit of the user's: the server of the new
    // connection is given the watch now, not at the next poll.
    SyncMonitorList();
  }
}

void TPresence::StopTimers() {
  TTimers& timers = link_.Timers();
  if (lagTimer_) timers.Destroy(lagTimer_);
  if (notifyTimer_) timers.Destroy(notifyTimer_);
  if (startTimer_) timers.Destroy(startTimer_);
  lagTimer_ = notifyTimer_ = nullptr;
  startTimer_ = nullptr;
  lag_ = 0;
  ForgetMonitorList();
}

void TPresence::ForgetMonitorList() {
  monitored_.clear();
  refused_.clear();
  askingAddress_.clear();
}

// The probe goes to the user's own nick, so what it carries is ours to
// choose: the program's clock in milliseconds, for a lag to the millisecond.
void TPresence::SendLagProbe() { link_.SendCtcp(link_.CurrentNick(), "PING", std::to_string(platform::TickMs())); }

void TPresence::LagProbeAnswered(const std::string& payload) {
  const std::int64_t now = platform::TickMs();
  // A stamp from the future, or none, is not one of ours.
  const std::int64_t sent = NetworkNumber(payload, -1, std::numeric_limits<std::int64_t>::max(), -1);
  if (sent >= 0 && sent <= now) SetLag(now - sent);
}

void TPresence::SetLag(std::int64_t ms) {
  if (!lagTimer_) return;
  ms = std::clamp<std::int64_t>(ms, 0, std::numeric_limits<std::int64_t>::max() / 2);
  lag_ = lag_ == 0 ? ms : (lag_ + ms) / 2;
  link_.ServerWindow().SetStatusText(1, Text(etLag, {DurationText(lag_, true)}));
}

void TPresence::NotifyOnline(const std::string& nick, const std::string& address) {
  if (!UserRules().OnNotifyList(nick + "!" + address)) return;
  if (link_.ServerWindow().AddNotifyUser(nick, address)) ShowNotify(mcNotifyOn, nick);
}

void TPresence::NotifyOffline(const std::string& nick) {
  if (link_.ServerWindow().RemoveNotifyUser(nick)) ShowNotify(mcNotifyOff, nick);
}

// A friend came or went: the line where the settings want it, and a beep.
void TPresence::ShowNotify(int category, const std::string& nick) {
  const TGlobalData& g = GlobalData();
  const std::string network = Trim(link_.NetworkName()).empty() ? "IRC" : link_.NetworkName();
  const std::string text = FormatMessage(category, {nick, network});
  const bool inServer = g.Read(settings::NotifyInServerWnd);
  if (g.Read(settings::NotifyInActiveWnd)) link_.Routing().ShowInActiveWindow(category, text, inServer);
  if (inServer) link_.Routing().ShowInServerWindow(category, text);
  if (g.Read(settings::NotifyMakeBeep)) platform::Beep();
}

void TPresence::PollNotifyList() {
  if (!link_.Connected()) return;
  if (link_.Features().MonitorLimit() > 0) SyncMonitorList();
  std::string batch;
  int count = 0;
  for (const std::string& field : UserRules().NotifyNickFields()) {
    ForEachListItem(field, [&](std::string_view nick) {
      if (nick.empty() || Monitored(nick)) return false;
      batch += " " + std::string(nick);
      if (++count == 21) {
        SendIson(batch);
        batch.clear();
        count = 0;
      }
      return false;
    });
  }
  if (!batch.empty()) SendIson(batch);
}

// The answer to ISON says who is on; their addresses come from USERHOST.
void TPresence::SendIson(const std::string& batch) {
  auto ison = [this](TEventPerformer& waiter, TIRCEvent& e, bool& cont) {
    if (!e.Is("303") && !e.Is("461")) return;
    if (e.Matches("303", link_.CurrentNick() + " *")) {
      const std::vector<std::string_view> online = SplitWords(e.Param(2));
      std::vector<std::string> asked;
      for (std::string_view nick : SplitWords(waiter.Key())) {
        bool on = false;
        for (std::string_view word : online) on = on || SameName(word, nick);
        if (on) asked.emplace_back(nick);
        else NotifyOffline(std::string(nick));
      }
      AskAddresses(asked);
    } else if (!e.Is("461")) {
      return;
    }
    cont = false;
    waiter.Destroy();
  };
  link_.Waiters().Add(std::make_unique<TEventPerformer>(link_, ison, batch), false);
  link_.SendLine("ISON" + batch);
}

// Asked five at a time since servers answer no more than five nicks a line.
// Each USERHOST line has its waiter, which takes the one reply about its
// own nicks (or an empty one, when they all left meanwhile). A nick with a
// question open is not asked again, and only so many are open at once: a
// server that repeats a friend's coming thousands of times gets one line.
void TPresence::AskAddresses(const std::vector<std::string>& nicks) {
  auto userhost = [this](TEventPerformer& waiter, TIRCEvent& e, bool& cont) {
    const bool reply = e.Is("302");
    if (!reply && !e.Is("461")) return;
    if (reply) {
      if (!e.Matches("302", link_.CurrentNick() + " *")) return;
      const std::vector<TUserHostEntry> entries = ParseUserHostReply(e.ParamsFrom(2));
      const std::vector<std::string_view> asked = SplitWords(waiter.Key());
      for (const TUserHostEntry& entry : entries) {
        bool ours = false;
        for (std::string_view nick : asked) ours = ours || SameName(nick, entry.nick);
        if (!ours) return;  // the answer to another line
      }
      for (const TUserHostEntry& entry : entries) {
        link_.Targets().SetUserAddressIn("", entry.nick, entry.userHost);
        NotifyOnline(entry.nick, entry.userHost);
      }
    }
    for (std::string_view nick : SplitWords(waiter.Key())) askingAddress_.erase(MonitorKey(nick));
    cont = false;
    waiter.Destroy();
  };
  const std::int64_t now = platform::NowUnix();
  ForgetStaleQuestions(now);
  std::vector<std::string> asking;
  for (const std::string& nick : nicks) {
    if (askingAddress_.size() >= kMostAddressQuestions) break;
    if (askingAddress_.emplace(MonitorKey(nick), now).second) asking.push_back(nick);
  }
  constexpr std::size_t kBatch = kUserHostBatch;
  for (std::size_t first = 0; first < asking.size(); first += kBatch) {
    std::string batch;
    for (std::size_t i = first; i < std::min(asking.size(), first + kBatch); ++i) batch += " " + asking[i];
    link_.Waiters().Add(std::make_unique<TEventPerformer>(link_, userhost, batch), false);
    link_.SendLine("USERHOST" + batch);
  }
}

// The waiter of an unanswered question has gone after its lifetime; so
// does the question.
void TPresence::ForgetStaleQuestions(std::int64_t now) {
  std::erase_if(askingAddress_, [now](const auto& question) { return now - question.second >= TEventPerformer::kLifetime; });
}

std::string TPresence::MonitorKey(std::string_view nick) const {
  const TCaseMapping mapping = link_.Features().CaseMapping();
  std::string key(nick);
  for (char& c : key) c = FoldCase(mapping, c);
  return key;
}

bool TPresence::Monitored(std::string_view nick) const {
  return !monitored_.empty() && monitored_.count(MonitorKey(nick)) > 0;
}

// Masks stay with the poll as before; so do nicks the server would not
// take for nicks (too long, or holding what separates entries and words).
bool TPresence::Watchable(std::string_view nick) const {
  if (nick.empty() || nick.size() > kLongestMonitoredNick || nick.front() == ':') return false;
  const std::size_t longest = link_.Features().NickLength();
  if (longest > 0 && nick.size() > longest) return false;
  for (const char c : nick) {
    if (static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '*' || c == '?' || c == '!' || c == '@') return false;
  }
  return true;
}

// The list the user keeps decides: what left it leaves the watch, what is
// new joins it while the server's limit allows. The server answers each
// nick added with 730 or 731 at once, so nothing more is asked about them.
void TPresence::SyncMonitorList() {
  std::vector<std::string> wanted;
  std::set<std::string> wantedKeys;
  for (const std::string& field : UserRules().NotifyNickFields()) {
    ForEachListItem(field, [&](std::string_view nick) {
      if (Watchable(nick) && wantedKeys.insert(MonitorKey(nick)).second) wanted.emplace_back(nick);
      return false;
    });
  }
  std::vector<std::string> gone;
  for (auto it = monitored_.begin(); it != monitored_.end();) {
    if (wantedKeys.count(it->first)) {
      ++it;
      continue;
    }
    gone.push_back(it->second);
    it = monitored_.erase(it);
  }
  // Room was made: the nicks the server refused may fit now.
  if (!gone.empty()) refused_.clear();
  for (auto it = refused_.begin(); it != refused_.end();) it = wantedKeys.count(*it) ? std::next(it) : refused_.erase(it);
  SendMonitor('-', gone);

  const std::size_t limit = link_.Features().MonitorLimit();
  std::vector<std::string> added;
  for (const std::string& nick : wanted) {
    if (monitored_.size() >= limit) break;
    std::string key = MonitorKey(nick);
    if (refused_.count(key)) continue;
    if (monitored_.emplace(std::move(key), nick).second) added.push_back(nick);
  }
  SendMonitor('+', added);
}

void TPresence::SendMonitor(char sign, const std::vector<std::string>& nicks) {
  const std::string command = std::string("MONITOR ") + sign + " ";
  std::string line;
  for (const std::string& nick : nicks) {
    if (!line.empty() && line.size() + 1 + nick.size() > kMonitorLineBytes) {
      link_.SendLine(line);
      line.clear();
    }
    line += line.empty() ? command + nick : "," + nick;
  }
  if (!line.empty()) link_.SendLine(line);
}

// Every entry is checked against the watch before anything is done with
// it: a server that names nicks it was never asked about, or thousands of
// them, changes no friends list and keeps nothing.
bool TPresence::TakeMonitorReply(const TIRCEvent& e) {
  const bool online = e.Is("730"), offline = e.Is("731"), full = e.Is("734");
  if (!online && !offline && !full && !e.Is("732") && !e.Is("733")) return false;
  if (link_.Features().MonitorLimit() == 0) return false;
  if (online || offline) {
    std::vector<std::string> withoutAddress;
    std::size_t seen = 0;
    ForEachListItem(e.Param(2), [&](std::string_view entry) {
      if (++seen > kMostMonitorEntries) return true;
      if (entry.size() > kLongestMonitorEntry) return false;
      const std::size_t bang = entry.find('!');
      const std::string nick(entry.substr(0, bang));
      if (!Monitored(nick)) return false;
      if (offline) {
        NotifyOffline(nick);
        return false;
      }
      if (bang == std::string_view::npos) {
        // A server that names the nick alone: its address is asked as the
        // poll would, unless the friend is known to be on already; a nick
        // with a question open is not asked again (AskAddresses).
        if (!link_.ServerWindow().NotifyMembers().Find(nick)) withoutAddress.push_back(nick);
        return false;
      }
      const std::string userHost(entry.substr(bang + 1));
      const std::size_t at = userHost.find('@');
      if (at == std::string::npos || at == 0 || at + 1 == userHost.size()) return false;
      link_.Targets().SetUserAddressIn("", nick, userHost);
      NotifyOnline(nick, userHost);
      return false;
    });
    AskAddresses(withoutAddress);
  } else if (full) {
    // "734 me limit nicks :text": those nicks are not watched; the poll
    // asks about them again, at once for the first time.
    std::vector<std::string> back;
    std::size_t seen = 0;
    ForEachListItem(e.Param(3), [&](std::string_view nick) {
      if (++seen > kMostMonitorEntries) return true;
      auto it = monitored_.find(MonitorKey(nick));
      if (it == monitored_.end()) return false;
      back.push_back(it->second);
      refused_.insert(it->first);
      monitored_.erase(it);
      return false;
    });
    for (std::size_t first = 0; first < back.size(); first += 21) {
      std::string batch;
      for (std::size_t i = first; i < std::min(back.size(), first + 21); ++i) batch += " " + back[i];
      SendIson(batch);
    }
  }
  // 732 and 733 list the watch, which the link never asks for.
  return true;
}
