/*
 * Carries out a masked channel mode, such as a ban, that depends on replies the server has yet to
 * send. The set performer waits for USERHOST (302) replies naming its pending nicks, turns each
 * into a "nick!userhost" address, then calls SetMaskedMode with those addresses. The unset
 * performer collects the channel's mask list up to its end numeric and any USERHOST lines still
 * expected, then sends MODE lines lifting the masks that match. Both record each address they
 * learn and call Destroy() once done.
 */
#include "irc/commands/masked_mode_performers.h"

#include <algorithm>

#include "config/mask.h"
#include "config/names.h"
#include "irc/protocol/irc_event.h"
#include "irc/protocol/presence.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"

namespace {

// The address is news for every window that shows the nick, and for the
// notify list.
void RecordAddress(TIRCServerLink& link, const TUserHostEntry& entry) {
  link.Targets().SetUserAddressIn("", entry.nick, entry.userHost);
  link.Presence().NotifyOnline(entry.nick, entry.userHost);
}

}  // namespace

TSetMaskedModeEventPerformer::TSetMaskedModeEventPerformer(TIRCServerLink& link, TMaskedModeSet request,
                                                           std::vector<std::string> nicks)
    : TEventPerformer(link, nullptr, request.channel), request_(std::move(request)), pending_(std::move(nicks)) {}

bool TSetMaskedModeEventPerformer::TakePending(const std::string& nick) {
  // Only the first match is removed, so a nick listed twice needs two answers.
  auto it = std::find_if(pending_.begin(), pending_.end(), [&](const std::string& p) { return SameName(p, nick); });
  if (it == pending_.end()) return false;
  pending_.erase(it);
  return true;
}

bool TSetMaskedModeEventPerformer::Perform(TIRCEvent& event, bool& continueFlag) {
  continueFlag = true;
  const std::string& n = link_.CurrentNick();
  if (event.Matches("302", n + " *")) {
    const std::vector<TUserHostEntry> entries = ParseUserHostReply(event.ParamsFrom(2));
    std::string addresses;
    for (const TUserHostEntry& e : entries) {
      // Entries for nicks this waiter did not ask about belong to another USERHOST and are left
      // alone.
      if (!TakePending(e.nick)) continue;
      RecordAddress(link_, e);
      if (!addresses.empty()) addresses += ' ';
      addresses += e.nick + "!" + e.userHost;
    }
    // The answer to this waiter's line names some of its nicks, or nobody
    // at all when none of them is on IRC.
    if (addresses.empty() && !entries.empty()) return true;
    // From here the reply is claimed. An empty 302 means none of the nicks is online, so the
    // waiter ends without setting anything.
    continueFlag = false;
    pending_.clear();
    Destroy();
    if (!addresses.empty()) SetMaskedMode(link_, request_, addresses);
  } else if (event.Matches("401", n + " *")) {
    // Param(2) is the missing nick; the reply is swallowed only when it was pending here.
    if (TakePending(std::string(event.Param(2)))) continueFlag = false;
    if (pending_.empty()) Destroy();
  }
  return true;
}

TUnsetMaskedModeEventPerformer::TUnsetMaskedModeEventPerformer(TIRCServerLink& link, const std::string& channel,
                                                               char mode, std::vector<std::string> addresses,
                                                               int userHostLines)
    : TEventPerformer(link, nullptr, channel),
      mode_(mode),
      userHostLines_(userHostLines),
      addresses_(std::move(addresses)) {
  // Each list has its own entry and end numerics: 'I' is the invite list, 'e' the exception list,
  // and anything else the ban list.
  if (mode == 'I') {
    entryNumeric_ = "346";
    endNumeric_ = "347";
  } else if (mode == 'e') {
    entryNumeric_ = "348";
    endNumeric_ = "349";
  } else {
    entryNumeric_ = "367";
    endNumeric_ = "368";
  }
}

bool TUnsetMaskedModeEventPerformer::Perform(TIRCEvent& event, bool& continueFlag) {
  continueFlag = true;
  const std::string listPattern = "* " + Key() + " *";
  if (event.Matches(entryNumeric_, listPattern)) {
    continueFlag = false;
    entries_.emplace_back(event.Param(3));
  } else if (event.Matches(endNumeric_, listPattern)) {
    continueFlag = false;
    listComplete_ = true;
    TryToFinish();
  } else if (userHostLines_ > 0 && event.Matches("302", link_.CurrentNick() + " *")) {
    continueFlag = false;
    --userHostLines_;
    for (const TUserHostEntry& e : ParseUserHostReply(event.ParamsFrom(2))) {
      RecordAddress(link_, e);
      addresses_.push_back(e.nick + "!" + e.userHost);
    }
    TryToFinish();
  }
  return true;
}

// Lifts every listed mask that matches one of the addresses, as many masks
// to a MODE line as the server takes in one (three when it did not say) and
// no more than a line holds.
void TUnsetMaskedModeEventPerformer::TryToFinish() {
  // Whichever of the list end or the last USERHOST reply comes second does the work.
  if (!listComplete_ || userHostLines_ > 0) return;
  std::vector<std::string> batch;
  std::size_t batchBytes = 0;
  auto send = [&] {
    if (batch.empty()) return;
    std::string line = "MODE " + Key() + " -" + std::string(batch.size(), mode_);
    for (const std::string& mask : batch) line += " " + mask;
    link_.SendLine(line);
    batch.clear();
    batchBytes = 0;
  };
  const std::size_t perLine = link_.Features().ModesPerLine();
  for (const std::string& address : addresses_) {
    for (std::size_t i = 0; i < entries_.size();) {
      // A matched entry is erased without advancing i, so a mask matching two addresses is lifted
      // once.
      if (!MatchMask(entries_[i], address)) {
        ++i;
        continue;
      }
      // The check needs a non-empty batch, so an oversized mask still goes out on a line of its
      // own.
      if (!batch.empty() && batchBytes + 1 + entries_[i].size() > kMostMaskBytes) send();
      batchBytes += 1 + entries_[i].size();
      batch.push_back(entries_[i]);
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      // With perLine 3 and four matching masks, this sends "-bbb m1 m2 m3", and the call after the
      // loop sends "-b m4".
      if (batch.size() == perLine) send();
    }
  }
  send();
  Destroy();
}
