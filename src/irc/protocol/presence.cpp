#include "irc/protocol/presence.h"

#include <algorithm>
#include <limits>

#include "config/global_data.h"
#include "config/names.h"
#include "config/user_rules.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/line_routing.h"
#include "irc/protocol/network_numbers.h"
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

void TPresence::StartTimers() {
  TTimers& timers = link_.Timers();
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
  }
}

void TPresence::StopTimers() {
  TTimers& timers = link_.Timers();
  if (lagTimer_) timers.Destroy(lagTimer_);
  if (notifyTimer_) timers.Destroy(notifyTimer_);
  lagTimer_ = notifyTimer_ = nullptr;
  lag_ = 0;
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
  std::string batch;
  int count = 0;
  for (const std::string& field : UserRules().NotifyNickFields()) {
    ForEachListItem(field, [&](std::string_view nick) {
      if (nick.empty()) return false;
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

// The answer to ISON says who is on; their addresses come from USERHOST,
// asked five at a time since servers answer no more than five nicks a line.
// Each USERHOST line has its waiter, which takes the one reply about its
// own nicks (or an empty one, when they all left meanwhile).
void TPresence::SendIson(const std::string& batch) {
  auto userhost = [this](TEventPerformer& waiter, TIRCEvent& e, bool& cont) {
    if (e.Matches("302", link_.CurrentNick() + " *")) {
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
    } else if (!e.Is("461")) {
      return;
    }
    cont = false;
    waiter.Destroy();
  };
  auto ison = [this, userhost](TEventPerformer& waiter, TIRCEvent& e, bool& cont) {
    if (e.Matches("303", link_.CurrentNick() + " *")) {
      const std::vector<std::string_view> online = SplitWords(e.Param(2));
      std::vector<std::string> asked;
      for (std::string_view nick : SplitWords(waiter.Key())) {
        bool on = false;
        for (std::string_view word : online) on = on || SameName(word, nick);
        if (on) asked.emplace_back(nick);
        else NotifyOffline(std::string(nick));
      }
      constexpr std::size_t kBatch = kUserHostBatch;
      for (std::size_t first = 0; first < asked.size(); first += kBatch) {
        std::string nicks;
        for (std::size_t i = first; i < std::min(asked.size(), first + kBatch); ++i) nicks += " " + asked[i];
        link_.Waiters().Add(std::make_unique<TEventPerformer>(link_, userhost, nicks), false);
        link_.SendLine("USERHOST" + nicks);
      }
    } else if (!e.Is("461")) {
      return;
    }
    cont = false;
    waiter.Destroy();
  };
  link_.Waiters().Add(std::make_unique<TEventPerformer>(link_, ison, batch), false);
  link_.SendLine("ISON" + batch);
}
