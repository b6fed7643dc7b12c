#include "irc/protocol/join_performer.h"

#include "config/mask.h"
#include "config/names.h"
#include "irc/commands/command_interpreter.h"
#include "irc/protocol/irc_event.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "text/message_categories.h"

std::string JoinWaiterKey(const std::string& channel) {
  if (channel.empty() || channel[0] != '!') return channel;
  std::string rest = channel.substr(1);
  if (!rest.empty() && rest[0] == '!') rest.erase(0, 1);
  return "!*" + rest;
}

TJoinPerformer::TJoinPerformer(TIRCServerLink& link, const std::string& channel, bool joined)
    : TEventPerformer(link, nullptr, joined ? channel : JoinWaiterKey(channel)) {}

void RegisterJoinWaiter(TIRCServerLink& link, const std::string& channel) {
  link.Waiters().Add(std::make_unique<TJoinPerformer>(link, channel), true);
}

void RegisterNamesWaiter(TIRCServerLink& link, const std::string& channel) {
  link.Waiters().Add(std::make_unique<TJoinPerformer>(link, channel, true), true);
}

void TJoinPerformer::FlushNames() {
  if (names_.empty()) return;
  TIRCCommList& targets = link_.Targets();
  if (targets.AddUsersTo(namesChannel_, names_) && ownOp_) targets.ApplyOwnModesTo(namesChannel_, "+o");
  names_.clear();
  ownOp_ = false;
}

bool TJoinPerformer::Perform(TIRCEvent& event, bool& continueFlag) {
  continueFlag = true;
  const std::string& n = link_.CurrentNick();
  const std::string& k = Key();
  TIRCCommList& targets = link_.Targets();

  const bool names = event.Matches("353", n + " ? " + k + " *");
  if (!names) FlushNames();

  if (event.Matches("332", n + " " + k + " *")) {
    targets.SetTargetText(std::string(event.Param(2)), std::string(event.Param(3)));
  } else if (event.MatchesLine(":" + n + "* JOIN :" + k) ||
             (event.Is("JOIN") && event.ParamCount() >= 3 && SameName(event.Nick(), n) &&
              MatchMask(k, event.Param(1)))) {
    // With extended-join the channel is the first of three parameters, the
    // account and the real name following it. A plain JOIN is the waiter's
    // only in its usual form, the channel as the trailing parameter.
    const std::string channel(event.Param(1));
    targets.EnsureTarget(channel);
    // A window kept after a kick is the channel's window again.
    targets.SetJoinedIn(channel, true);
    targets.ClearUsersOf(channel);
    targets.ShowInTarget(channel, mcNormal, irc_texts::Text(irc_texts::etNowTalkingIn, {channel}));
    continueFlag = false;
  } else if (names) {
    const std::string channel(event.Param(3));
    if (channel != namesChannel_) FlushNames();
    namesChannel_ = channel;
    const TServerFeatures& features = link_.Features();
    const std::string& modes = features.PrefixModes();
    const std::size_t opRank = modes.find('o');
    for (std::string_view word : SplitWords(event.Param(4))) {
      // The marks are the server's ("~&@%+" and the like); with
      // multi-prefix a member shows every one it has ("~@nick"). A member
      // with op or a mode above it (founder, admin) counts as op.
      TChannelUser member;
      while (!word.empty()) {
        const std::size_t rank = modes.find(features.ModeOfSymbol(word[0]));
        if (rank == std::string::npos) break;
        if (rank < 8) member.Ranks |= static_cast<std::uint8_t>(1u << rank);
        member.Op = member.Op || (opRank != std::string::npos && rank <= opRank);
        word.remove_prefix(1);
      }
      // With userhost-in-names each is "nick!user@host".
      std::string_view address;
      const std::size_t bang = word.find('!');
      if (bang != std::string_view::npos) {
        address = word.substr(bang + 1);
        word = word.substr(0, bang);
        if (address.find('@') == std::string_view::npos) address = {};
      }
      if (word.empty()) continue;
      member.Nick = std::string(word);
      member.Address = std::string(address);
      ownOp_ |= member.Op && SameName(word, n);
      names_.push_back(std::move(member));
    }
    if (names_.size() >= 4000) FlushNames();
  } else if (event.Matches("366", n + " " + k + " *")) {
    ExecuteCommand(link_, "", "/MODE " + std::string(event.Param(2)));
    Destroy();
  } else {
    static const char* const kFailures[] = {"403", "474", "471", "473", "475", "407"};
    for (const char* numeric : kFailures) {
      if (!event.Matches(numeric, n + " " + k + " *")) continue;
      targets.RemoveTarget(std::string(event.Param(2)));
      Destroy();
      break;
    }
  }
  return true;
}
