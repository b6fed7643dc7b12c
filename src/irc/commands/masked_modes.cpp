#include "irc/commands/masked_modes.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "config/global_data.h"
#include "config/mask.h"
#include "config/names.h"
#include "irc/commands/masked_mode_performers.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"

namespace {

std::string NickPart(std::string_view entry) { return std::string(entry.substr(0, entry.find('!'))); }

// Longest time a timer of the link can count (its interval is in ms).
constexpr std::int64_t kLongestDuration = std::numeric_limits<int>::max() / 1000;

// Masks gathered into MODE lines: as many to a line as the server takes
// (three when it did not say) and no more than a line holds, or one when
// the person is de-opped in the same line. Timed lines start their own
// lifting timer; the people to kick go after the line that bans them.
class TMaskBatch {
 public:
  TMaskBatch(TIRCServerLink& link, const TMaskedModeSet& request, std::int64_t duration)
      : link_(link),
        request_(request),
        duration_(duration),
        // De-opping goes with bans only: an exception or an invitation is no
        // reason to take anybody's op.
        deop_(request.mode == 'b' && GlobalData().Read(settings::DeopWhenBan)) {}

  void Add(const std::string& mask, const std::string& nick) {
    if (!masks_.empty() && maskBytes_ + 1 + mask.size() > kMostMaskBytes) Send();
    masks_.push_back(mask);
    nicks_.push_back(nick);
    maskBytes_ += 1 + mask.size();
    if (masks_.size() == (deop_ ? 1u : link_.Features().ModesPerLine())) Send();
  }
  void Kick(const std::string& nick) { kicks_.push_back(nick); }

  void Send() {
    if (!masks_.empty()) SendMasks();
    for (const std::string& nick : kicks_)
      link_.SendLine("KICK " + request_.channel + " " + nick + " :" + KickReason(request_.reason));
    kicks_.clear();
  }

 private:
  void SendMasks() {
    const std::string letters(masks_.size(), request_.mode);
    std::string masks;
    for (const std::string& mask : masks_) masks += " " + mask;
    // A mask's nick part with wildcards names nobody to de-op.
    const bool deop = deop_ && !nicks_[0].empty() && !HasWildcards(nicks_[0]);
    const std::string head = "MODE " + request_.channel + " ";
    link_.SendLine(head + (deop ? "-o+" + letters + " " + nicks_[0] : "+" + letters) + masks);
    if (duration_ > 0) StartLifting(head + "-" + letters + masks);
    masks_.clear();
    nicks_.clear();
    maskBytes_ = 0;
  }

  void StartLifting(const std::string& line) {
    TCountDownTimer& timer = link_.Timers().NewCountDownTimer();
    timer.SetInterval(static_cast<int>(duration_ * 1000));
    TIRCServerLink& link = link_;
    timer.OnTimer = [&link, line](TBaseTimer&, std::int64_t, int) {
      link.SendLine(line);
      return true;
    };
    timer.SetEnabled(true);
  }

  TIRCServerLink& link_;
  const TMaskedModeSet& request_;
  std::int64_t duration_;
  std::size_t maskBytes_ = 0;
  bool deop_;
  std::vector<std::string> masks_, nicks_, kicks_;
};

// The nicks in USERHOST lines of five, the most a server answers; `sent`
// gets each batch just before its line goes out, to register its waiter.
template <typename OnBatch>
void AskAddresses(TIRCServerLink& link, const std::vector<std::string>& nicks, OnBatch sent) {
  for (std::size_t first = 0; first < nicks.size(); first += kUserHostBatch) {
    const std::size_t last = std::min(nicks.size(), first + kUserHostBatch);
    std::vector<std::string> batch(nicks.begin() + static_cast<std::ptrdiff_t>(first),
                                   nicks.begin() + static_cast<std::ptrdiff_t>(last));
    std::string line = "USERHOST";
    for (const std::string& nick : batch) line += " " + nick;
    sent(std::move(batch));
    link.SendLine(line);
  }
}

}  // namespace

std::string KickReason(const std::string& typed) {
  return typed.empty() ? GlobalData().Read(settings::FastKickMsg) : typed;
}

void SetMaskedMode(TIRCServerLink& link, const TMaskedModeSet& request, const std::string& entries) {
  const TGlobalData& g = GlobalData();
  std::int64_t duration = request.duration < 0 ? -request.duration : request.duration;
  if (duration == 0 && g.Read(settings::EnableBanTimeLimit)) duration = g.Read(settings::BanTimeLimit);
  duration = std::clamp<std::int64_t>(duration, 0, kLongestDuration);

  TMaskBatch batch(link, request, duration);
  std::vector<std::string> unknown;
  for (std::string_view word : SplitWords(entries)) {
    std::string entry(word);
    const bool nickOnly = request.maskType == kNickOnlyMaskType;
    if (!nickOnly && entry.find('!') == std::string::npos) {
      const std::string userHost = link.Targets().LookUpUser(request.channel, entry);
      if (!userHost.empty()) entry += "!" + userHost;
    }
    std::string mask;
    if (nickOnly) mask = NickPart(entry) + "!*@*";
    else if (HasWildcards(entry)) mask = entry;
    else if (entry.find('!') != std::string::npos) mask = BuildMask(entry, request.maskType);
    if (mask.empty()) {
      // Kicked only once the address is known and the ban is set, so the
      // person cannot walk straight back in.
      unknown.push_back(entry);
      continue;
    }
    if (request.kick && !HasWildcards(entry)) batch.Kick(NickPart(entry));
    batch.Add(mask, NickPart(entry));
  }
  batch.Send();

  AskAddresses(link, unknown, [&](std::vector<std::string> nicks) {
    link.Waiters().Add(std::make_unique<TSetMaskedModeEventPerformer>(link, request, std::move(nicks)), false);
  });
}

void UnsetMaskedMode(TIRCServerLink& link, const std::string& channel, char mode, const std::string& entries) {
  std::vector<std::string> addresses, nicks;
  for (std::string_view word : SplitWords(entries)) {
    if (word.find('!') != std::string_view::npos) addresses.emplace_back(word);
    else nicks.emplace_back(word);
  }
  // One waiter collects the list and every USERHOST answer.
  const int userHostLines = static_cast<int>((nicks.size() + kUserHostBatch - 1) / kUserHostBatch);
  link.Waiters().Add(
      std::make_unique<TUnsetMaskedModeEventPerformer>(link, channel, mode, std::move(addresses), userHostLines),
      false);
  AskAddresses(link, nicks, [](std::vector<std::string>) {});
  link.SendLine("MODE " + channel + " " + std::string(1, mode));
}
