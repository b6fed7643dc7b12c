#include "irc/protocol/dispatcher.h"

#include <optional>
#include <vector>

#include "config/global_data.h"
#include "config/mask.h"
#include "config/names.h"
#include "config/user_rules.h"
#include "irc/commands/command_interpreter.h"
#include "irc/commands/deferred_commands.h"
#include "irc/protocol/irc_event.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/join_performer.h"
#include "irc/protocol/link_listener.h"
#include "irc/protocol/presence.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/window_operations.h"
#include "platform/clock.h"
#include "text/line_time.h"
#include "text/message_categories.h"
#include "text/positional_format.h"

using namespace irc_texts;

namespace {

// The parameters start with a channel name (the "#*", "&*" and "!*"
// patterns), followed by a trailing parameter when asked (" :*").
bool ChannelParams(const TServerFeatures& features, std::string_view params, bool withTrailing) {
  const bool channel = !params.empty() && (params[0] == '#' || params[0] == '&' || params[0] == '!' ||
                                           features.IsChannel(params.substr(0, params.find(' '))));
  if (!channel) return false;
  return !withTrailing || params.find(" :", 1) != std::string_view::npos;
}

// No real server sends a nick this long; one that does would make every
// later line cost as much as the nick itself, so the line goes no further.
// Every event passes here: the cheap tests come first (a nick is part of
// its prefix, and only NICK names a new one).
bool NickOutOfBounds(const TIRCEvent& e, std::string_view command) {
  constexpr std::size_t kMax = TIRCDispatcher::kMaxNickLength;
  if (e.SelfGenerated()) return false;
  if (e.Prefix().size() > kMax && e.Nick().size() > kMax) return true;
  return command.size() == 4 && SameName(command, "NICK") && e.Param(1).size() > kMax;
}

// An account name as extended-join and account-notify give it: "*" is none.
// One longer than any nick is no account a services package makes, and is
// not kept.
std::string AccountName(std::string_view word) {
  if (word == "*" || word.size() > TIRCDispatcher::kMaxNickLength) return {};
  return std::string(word);
}

}  // namespace

void TIRCDispatcher::Dispatch(TIRCEvent& e) {
  // A line that says when it was sent is shown and logged with that time,
  // whatever it gives rise to.
  std::optional<TScopedLineTime> sent;
  if (!e.Tags().empty()) sent.emplace(e.Time());
  // The command is looked at by every test below: read it once.
  const std::string_view command = e.Command();
  if (NickOutOfBounds(e, command)) {
    link_.Routing().ShowInServerWindow(mcError, kNickTooLong);
    return;
  }
  // ZNC stamps its welcome with the time of its own first connection, so
  // what it plays back may look newer than the welcome: a playback is
  // history by what it is, not by its times.
  if (!e.Replayed() && batches_.InPlayback(e)) e.MarkReplayed();
  // What the server calls the user, before a waiter takes the line.
  if (!e.SelfGenerated()) link_.LearnOwnAddress(e);
  TWaiterList& waiters = link_.Waiters();
  if (waiters.Count() > 0) {
    waiters.Expire(platform::NowUnix());
    if (waiters.Offer(e)) return;
  }

  auto is = [command](const char* c) { return SameName(command, c); };
  auto isAnyOf = [&](std::initializer_list<const char*> commands) {
    for (const char* c : commands)
      if (is(c)) return true;
    return false;
  };
  // The pipeline's own words are taken only on the events it derived; a
  // server line that carries one goes on to the server window as unknown.
  auto derived = [&](const char* c) { return e.Derived() && is(c); };
  auto derivedAnyOf = [&](std::initializer_list<const char*> commands) { return e.Derived() && isAnyOf(commands); };
  auto toMe = [&](const char* c) { return is(c) && MatchMask(link_.CurrentNick() + " *", e.Params()); };

  if (is("PING")) return Ping(e);
  // The answer to the link's own PING on a silent line says only that the
  // server is there; the receive step has taken note of it already.
  if (is("PONG") && e.Param(e.ParamCount()) == TIRCServerLink::kSilencePingToken) return;
  if (is("ERROR")) return Error(e);
  if (is("WALLOPS")) return Wallops(e);
  if (is("TOPIC") && ChannelParams(link_.Features(), e.Params(), false)) return ChannelTopic(e);
  if (derived("CTCP")) return Ctcp(e);
  if (derived("CTCPREPLY")) return CtcpReply(e);
  if (is("PRIVMSG")) return ChannelParams(link_.Features(), e.Params(), true) ? ChannelMessage(e) : PrivateMessage(e);
  if (is("JOIN")) return Join(e);
  if (is("PART")) return Part(e);
  if (is("QUIT")) return Quit(e);
  if (e.Derived() && toMe("UMODE")) return UserMode(e);
  if (isAnyOf({"221", "346", "347", "348", "349", "367", "368", "301"})) {
    if (!OwnModesAndLists(e)) FallThrough(e);
    return;
  }
  if (toMe("INVITE")) return Invite(e);
  if (is("INVITE") && InviteOfOthers(e)) return;
  if (is("341")) {
    if (!InviteReply(e)) FallThrough(e);
    return;
  }
  if (is("NOTICE") && MatchMask("* *", e.Params())) return Notice(e);
  if (is("NICK")) return Nick(e);
  if (is("AWAY") && !e.Nick().empty()) return Away(e);
  if (is("ACCOUNT") && !e.Nick().empty()) return Account(e);
  if (is("CHGHOST") && !e.Nick().empty()) return ChangeHost(e);
  if (is("BATCH")) return Batch(e);
  if (is("352")) WhoFlags(e);  // shown as before, below
  if (isAnyOf({"331", "332", "333"})) {
    if (!TopicReplies(e)) FallThrough(e);
    return;
  }
  if (derivedAnyOf({"OP", "DEOP", "VOICE", "DEVOICE"})) return MemberModes(e);
  if (derived("RANK")) return MemberRank(e);
  if (derivedAnyOf({"BAN", "UNBAN", "EXCEPTBAN", "UNEXCEPTBAN", "PERMINVITE", "UNPERMINVITE"})) return MaskModes(e);
  if (derivedAnyOf({"CLIMIT", "CUNLIMIT", "CKEY", "CUNKEY", "CMODE"})) return ChannelModeEvent(e);
  if (is("KICK")) return Kick(e);
  Numeric(e);
}

void TIRCDispatcher::Ping(TIRCEvent& e) {
  std::string reply = "PONG";
  for (int i = 1, n = e.ParamCount(); i <= n; ++i) reply += " " + std::string(e.Param(i));
  std::string peer = Trim(e.Prefix());
  if (peer.empty()) peer = link_.ServerAddress();
  link_.Routing().ShowInServerWindow(mcInfo, Text(etPingFrom, {peer}));
  link_.SendLine(reply);
  link_.Routing().ShowInServerWindow(mcInfo, Text(etPongTo, {peer}));
}

void TIRCDispatcher::Error(TIRCEvent& e) {
  link_.Routing().ShowRouted(mcError, FormatMessage(mcError, {std::string(e.Param(1))}), true, true);
}

void TIRCDispatcher::Wallops(TIRCEvent& e) {
  link_.Routing().ShowRouted(mcWallops, FormatMessage(mcWallops, {std::string(e.Prefix()), std::string(e.Param(1))}), true, true);
}

void TIRCDispatcher::ChannelTopic(TIRCEvent& e) {
  const std::string channel = std::string(e.Param(1)), topic = std::string(e.Param(2));
  link_.Targets().SetTargetText(channel, topic);
  link_.Targets().ShowInTarget(channel, mcTopic, FormatMessage(mcTopic, {std::string(e.Nick()), channel, topic}));
}

void TIRCDispatcher::Join(TIRCEvent& e) {
  std::string channel = std::string(e.Param(1));
  bool serverOp = false, serverVoice = false;
  // IRCNet servers append byte 7 and a mode letter to the channel of a JOIN
  // that comes with op or voice.
  if (channel.size() > 3 && channel[channel.size() - 2] == '\x07') {
    const char mark = channel.back();
    serverOp = mark == 'o' || mark == 'O';
    serverVoice = mark == 'v' || mark == 'V';
    if (serverOp || serverVoice) channel.resize(channel.size() - 2);
  }
  const std::string nick = std::string(e.Nick()), userHost = std::string(e.UserHost()), prefix = std::string(e.Prefix());
  TIRCCommList& targets = link_.Targets();
  const TGlobalData& g = GlobalData();
  // Only the user's own join opens a channel window. A join the user typed
  // was taken by its waiter before it got here; this one nobody asked for.
  const bool own = SameName(nick, link_.CurrentNick());
  if (own) {
    targets.EnsureTarget(channel);
    targets.SetJoinedIn(channel, true);
    targets.ClearUsersOf(channel);
    RegisterNamesWaiter(link_, channel);
  }

  // Someone back from a netsplit: the netjoin's one line says so, at its end.
  TBatches::Batch* netjoin = own ? nullptr : batches_.Holding(e, TBatches::Kind::Netjoin);
  if (g.Read(settings::ShowJoinPartQuit)) {
    if (netjoin && targets.TargetWindow(channel)) TBatches::Hold(*netjoin, channel, nick);
    else targets.ShowInTarget(channel, mcJoin, FormatMessage(mcJoin, {nick, userHost, channel}));
  }
  if (netjoin) TBatches::LineHeld(*netjoin);
  // The user is listed by the names reply that follows, with any status.
  if (!own) targets.AddUserTo(channel, nick, userHost, false, false);
  // extended-join: "JOIN #channel account :real name", "*" for no account.
  if (!own && e.ParamCount() >= 3) targets.SetUserAccountIn(channel, nick, AccountName(e.Param(2)));
  if (serverOp) {
    targets.SetUserOpIn(channel, nick, true);
    targets.ShowInTarget(channel, mcOp, FormatMessage(mcOp, {link_.ServerAddress(), nick, channel}));
  } else if (serverVoice) {
    targets.SetUserVoiceIn(channel, nick, true);
    targets.ShowInTarget(channel, mcVoice, FormatMessage(mcVoice, {link_.ServerAddress(), nick, channel}));
  }

  // A join replayed from before the session is long over: nobody to greet
  // or give modes to.
  if (e.Replayed()) return;
  const TUserRules& rules = UserRules();
  if (auto greeting = rules.Greeting(prefix, channel))
    ExecuteCommand(link_, "", "/SAY " + channel + " " + FormatPositional(*greeting, {nick}));

  // The user's rules act in a channel the user has open and is an op of.
  TConversationWindow* window = targets.ChannelWindow(channel);
  const TChannelState* state = targets.ChannelState(channel);
  if (window && state && state->HasOwnModes("o")) {
    const bool noEnforce = g.Read(settings::AutoOpNoEnforce);
    if (auto reason = rules.AutoBanReason(prefix, channel)) {
      window->AddLine(mcInfo, Text(etAutoBan, {prefix}));
      const std::string mask = BuildMask(prefix, static_cast<std::uint8_t>(g.Read(settings::DefaultBanMask)));
      ExecuteCommand(link_, "", "/MODE " + channel + " -o+b " + nick + " " + mask);
      ExecuteCommand(link_, "", "/KICK " + channel + " " + nick + (reason->empty() ? "" : " :" + *reason));
    } else if (rules.AutoOp(prefix, channel)) {
      if (!(noEnforce && targets.IsUserOpIn(channel, nick))) {
        window->AddLine(mcInfo, Text(etAutoOp, {prefix}));
        ExecuteCommand(link_, "", "/MODE " + channel + " +o " + nick);
      }
    } else if (rules.AutoVoice(prefix, channel) && state->HasChannelModes("m")) {
      if (!(noEnforce && targets.IsUserVoicedIn(channel, nick))) {
        window->AddLine(mcInfo, Text(etAutoVoice, {prefix}));
        ExecuteCommand(link_, "", "/MODE " + channel + " +v " + nick);
      }
    }
  }
  link_.Presence().NotifyOnline(nick, userHost);
}

void TIRCDispatcher::Part(TIRCEvent& e) {
  const std::string channel = std::string(e.Param(1)), nick = std::string(e.Nick());
  std::string text = FormatMessage(mcPart, {nick, std::string(e.UserHost()), channel});
  if (e.ParamCount() >= 2) text += Text(etPartReason, {e.Param(2)});
  TIRCCommList& targets = link_.Targets();
  if (GlobalData().Read(settings::ShowJoinPartQuit)) targets.ShowInTarget(channel, mcPart, text);
  targets.RemoveUserFrom(channel, nick);
  if (SameName(nick, link_.CurrentNick())) targets.RemoveTarget(channel);
}

// A quit concerns every conversation window of this link that knows the
// nick. The same nick on another connection is somebody else.
void TIRCDispatcher::Quit(TIRCEvent& e) {
  const std::string nick = std::string(e.Nick());
  const std::string text = FormatMessage(mcQuit, {nick, std::string(e.Param(1))});
  const bool showInChannels = GlobalData().Read(settings::ShowJoinPartQuit);
  // Gone in a netsplit: the windows show it in the netsplit's one line.
  TBatches::Batch* netsplit = batches_.Holding(e, TBatches::Kind::Netsplit);
  TIRCCommList& targets = link_.Targets();
  // Gathered first: a line shown may change the list.
  std::vector<TIRCCommChanUser*> knowing;
  for (int i = 0; i < targets.Count(); ++i)
    if (targets.Item(i).Window() && targets.Item(i).Knows(nick)) knowing.push_back(&targets.Item(i));
  for (TIRCCommChanUser* target : knowing) {
    TConversationWindow* chat = target->Window();
    if (!chat->IsChannelWindow() || showInChannels) {
      if (netsplit) TBatches::Hold(*netsplit, target->Name(), nick);
      else chat->AddLine(mcQuit, text);
    }
    // Query windows stay; a channel goes on without the member.
    if (TChannelState* state = target->State()) state->Members().Remove(nick);
  }
  if (netsplit) TBatches::LineHeld(*netsplit);
  targets.RemoveUserFromUnshownChannels(nick);
  link_.Presence().NotifyOffline(nick);
}

void TIRCDispatcher::UserMode(TIRCEvent& e) {
  const std::string modeString = std::string(e.ParamsFrom(2));
  std::string modes = link_.UserModes();
  bool adding = false;  // letters before the first sign count as removing
  for (char c : modeString) {
    if (c == '+' || c == '-') {
      adding = c == '+';
      continue;
    }
    if (c == ' ') continue;
    const std::size_t at = modes.find(c);
    if (adding && at == std::string::npos) modes += c;
    if (!adding && at != std::string::npos) modes.erase(at, 1);
  }
  link_.SetUserModes(modes);
  link_.UpdateCaption();
  link_.Routing().ShowInServerWindow(mcMode, FormatMessage(mcMode, {link_.CurrentNick(), modeString, link_.ServerAddress()}));
}

void TIRCDispatcher::Invite(TIRCEvent& e) {
  const TGlobalData& g = GlobalData();
  const std::string channel = std::string(e.Param(2));
  link_.Routing().ShowRouted(mcInvite, FormatMessage(mcInvite, {std::string(e.Nick()), channel}), g.Read(settings::InviteInActiveWnd),
                   true);
  if (g.Read(settings::InviteInDialogWnd)) QueueInviteRequest(link_, channel, std::string(e.Nick()));
  if (TLinkListener* listener = link_.Listener())
    listener->News(link_, {TNoticeKind::Invitation, std::string(e.Nick()), channel, "", false, e.Replayed()}, "");
}

void TIRCDispatcher::Nick(TIRCEvent& e) {
  const std::string oldNick = std::string(e.Nick()), newNick = std::string(e.Param(1));
  int category;
  std::string text;
  if (SameName(oldNick, link_.CurrentNick())) {
    category = mcOwnNick;
    text = FormatMessage(mcOwnNick, {newNick});
    link_.OwnNickChanged(newNick);
  } else {
    category = mcNick;
    text = FormatMessage(mcNick, {oldNick, newNick});
  }
  link_.Targets().RenameUserEverywhere(oldNick, newNick, text);
  link_.Routing().ShowInServerWindow(category, text);
}

// away-notify: a user who shares a channel went away (with the message) or
// came back (without one). The nick list greys the nick; no window says so,
// since a busy channel would fill with these.
void TIRCDispatcher::Away(TIRCEvent& e) {
  const bool away = e.ParamCount() >= 1 && !e.Param(1).empty();
  link_.Targets().SetUserAwayIn("", std::string(e.Nick()), away);
}

// account-notify: a member logged in to an account ("ACCOUNT name") or out
// ("ACCOUNT *"). Like away-notify it only changes what the nick list knows.
void TIRCDispatcher::Account(TIRCEvent& e) {
  if (e.ParamCount() < 1) return;
  link_.Targets().SetUserAccountIn("", std::string(e.Nick()), AccountName(e.Param(1)));
}

// chghost: ":nick!old@host CHGHOST user host". The member's address changes
// in every channel and in a private conversation with it, and no window
// shows a line: to the user the person is the same, and services that hand
// out hosts at login would fill busy channels with these.
void TIRCDispatcher::ChangeHost(TIRCEvent& e) {
  constexpr std::size_t kMostAddressBytes = 256;
  const std::string_view user = e.Param(1), host = e.Param(2);
  if (e.ParamCount() < 2 || user.empty() || host.empty() || user.size() + host.size() >= kMostAddressBytes) return;
  const std::string nick(e.Nick()), address = std::string(user) + "@" + std::string(host);
  TIRCCommList& targets = link_.Targets();
  targets.SetUserAddressIn("", nick, address);
  const TIRCCommChanUser* query = targets.Find(nick);
  if (query && !query->IsChannel()) targets.SetTargetText(nick, address);
}

// invite-notify: someone invited another member into a channel the user is
// in. Shown there; an invitation of the user is Invite's, as it always was.
bool TIRCDispatcher::InviteOfOthers(TIRCEvent& e) {
  if (e.ParamCount() < 2) return false;
  const std::string invited(e.Param(1)), channel(e.Param(2));
  TIRCCommList& targets = link_.Targets();
  if (!targets.ChannelState(channel)) return false;
  targets.ShowInTarget(channel, mcInvite, Text(etInvitedSomeone, {e.Nick(), invited, channel}));
  return true;
}

// The lines of a batch are handled one by one as they come; a netsplit or
// netjoin shows its one line when it ends. The BATCH lines themselves say
// nothing to the user.
void TIRCDispatcher::Batch(TIRCEvent& e) {
  if (std::optional<TBatches::Batch> closed = batches_.Take(e)) ShowBatchEnd(*closed);
}

void TIRCDispatcher::ShowBatchEnd(const TBatches::Batch& batch) {
  if (batch.kind != TBatches::Kind::Netsplit && batch.kind != TBatches::Kind::Netjoin) return;
  const bool split = batch.kind == TBatches::Kind::Netsplit;
  const int category = split ? mcQuit : mcJoin;
  const std::string from = batch.from.empty() ? kUnnamedServer : batch.from;
  const std::string to = batch.to.empty() ? kUnnamedServer : batch.to;
  for (const auto& [window, nicks] : batch.windows) {
    // A window the user closed meanwhile is not opened again for this.
    TConversationWindow* chat = link_.Targets().TargetWindow(window);
    if (!chat || nicks.empty()) continue;
    std::string named;
    const std::size_t shown = std::min(nicks.size(), kMostNamedInBatchLine);
    for (std::size_t i = 0; i < shown; ++i) named += (i ? ", " : "") + nicks[i];
    if (shown < nicks.size()) named = Text(etNicksAndOthers, {named, std::to_string(nicks.size() - shown)});
    const TEngineText text = nicks.size() == 1 ? (split ? etNetsplitOne : etNetjoinOne)
                                               : (split ? etNetsplitMany : etNetjoinMany);
    chat->AddLine(category, Text(text, {from, to, named}));
  }
}

// A who reply's flags begin with "G" (gone) or "H" (here): the same news as
// away-notify brings, for the channel it names (or every channel for "*").
void TIRCDispatcher::WhoFlags(TIRCEvent& e) {
  if (e.ParamCount() < 7) return;
  const std::string_view flags = e.Param(7);
  if (flags.empty() || (flags[0] != 'G' && flags[0] != 'H')) return;
  const std::string_view channel = e.Param(2);
  link_.Targets().SetUserAwayIn(ChannelParams(link_.Features(), channel, false) ? std::string(channel) : std::string(),
                                std::string(e.Param(6)), flags[0] == 'G');
}

void TIRCDispatcher::MemberModes(TIRCEvent& e) {
  struct Kind {
    const char* keyword;
    const char* ownModes;
    int category;
    TEngineText hint;  // when it concerns the user
  };
  static const Kind kKinds[] = {{"OP", "+o", mcOp, etOppedBy},
                                {"DEOP", "-o", mcDeop, etDeoppedBy},
                                {"VOICE", "+v", mcVoice, etGaveVoice},
                                {"DEVOICE", "-v", mcDevoice, etTookVoice}};
  const Kind* kind = kKinds;
  while (!e.Is(kind->keyword)) ++kind;
  const std::string channel = std::string(e.Param(1)), by = std::string(e.Nick());
  TIRCCommList& targets = link_.Targets();
  for (int i = 2, n = e.ParamCount(); i <= n; ++i) {
    const std::string nick = std::string(e.Param(i));
    if (SameName(nick, link_.CurrentNick())) {
      targets.ApplyOwnModesTo(channel, kind->ownModes);
      targets.ShowHintInTarget(channel, Text(kind->hint, {by}));
    }
    const bool on = kind->ownModes[0] == '+';
    if (kind->ownModes[1] == 'o') targets.SetUserOpIn(channel, nick, on);
    else targets.SetUserVoiceIn(channel, nick, on);
  }
  targets.ShowInTarget(channel, kind->category, FormatMessage(kind->category, {by, std::string(e.ParamsFrom(2)), channel}));
}

// "RANK #chan +h bob": a member mode beyond op and voice (founder, admin,
// half-op), as the server's marks name them. Founders and admins can do
// what ops do: the user's own op follows.
void TIRCDispatcher::MemberRank(TIRCEvent& e) {
  const std::string channel(e.Param(1)), change(e.Param(2)), nick(e.Param(3));
  if (change.size() != 2) return;
  TIRCCommList& targets = link_.Targets();
  targets.SetUserRankIn(channel, nick, change[1], change[0] == '+');
  if (SameName(nick, link_.CurrentNick()))
    targets.ApplyOwnModesTo(channel, targets.IsUserOpIn(channel, nick) ? "+o" : "-o");
  targets.ShowInTarget(channel, mcMode, Text(etChangesMode, {e.Nick(), change + " " + nick, channel}));
}

void TIRCDispatcher::MaskModes(TIRCEvent& e) {
  struct Kind {
    const char* keyword;
    const char* ownModes;
    int category;
    TEngineText hint;  // when a mask matches the user
  };
  static const Kind kKinds[] = {{"BAN", "+b", mcBan, etBannedBy},
                                {"UNBAN", "-b", mcUnban, etUnbannedBy},
                                {"EXCEPTBAN", "+e", mcBanException, etExceptedBy},
                                {"UNEXCEPTBAN", "-e", mcBanExceptionRemoved, etUnexceptedBy},
                                {"PERMINVITE", "+I", mcPermInvite, etInvitedBy},
                                {"UNPERMINVITE", "-I", mcPermInviteRemoved, etUninvitedBy}};
  const Kind* kind = kKinds;
  while (!e.Is(kind->keyword)) ++kind;
  const std::string channel = std::string(e.Param(1)), by = std::string(e.Nick());
  const std::string ownAddress = link_.CurrentNick() + "!" + link_.UserName() + "@" + link_.LocalAddress();
  TIRCCommList& targets = link_.Targets();
  for (int i = 2, n = e.ParamCount(); i <= n; ++i) {
    if (!MatchMask(e.Param(i), ownAddress)) continue;
    targets.ApplyOwnModesTo(channel, kind->ownModes);
    targets.ShowHintInTarget(channel, Text(kind->hint, {by}));
  }
  targets.ShowInTarget(channel, kind->category, FormatMessage(kind->category, {by, std::string(e.ParamsFrom(2)), channel}));
}

void TIRCDispatcher::ChannelModeEvent(TIRCEvent& e) {
  const std::string channel = std::string(e.Param(1));
  TIRCCommList& targets = link_.Targets();
  if (e.Is("CLIMIT")) return targets.ApplyChannelModesTo(channel, "+l", {std::string(e.Param(2))});
  if (e.Is("CUNLIMIT")) return targets.ApplyChannelModesTo(channel, "-l");
  if (e.Is("CKEY")) return targets.ApplyChannelModesTo(channel, "+k", {std::string(e.Param(2))});
  if (e.Is("CUNKEY")) return targets.ApplyChannelModesTo(channel, "-k");
  // "+ntf 3:5": the letters, then the parameters of the server's other modes.
  const std::string modes = std::string(e.Param(2));
  targets.ApplyChannelModesTo(channel, modes);
  targets.ShowInTarget(channel, mcMode, Text(etChangesMode, {e.Nick(), std::string(e.ParamsFrom(2)), channel}));
}

void TIRCDispatcher::Kick(TIRCEvent& e) {
  const std::string channel = std::string(e.Param(1)), victim = std::string(e.Param(2)), reason = std::string(e.Param(3)), by = std::string(e.Nick());
  TIRCCommList& targets = link_.Targets();
  targets.RemoveUserFrom(channel, victim);
  const std::string text = FormatMessage(mcKick, {victim, by, channel, reason});
  targets.ShowInTarget(channel, mcKick, text);
  link_.Routing().ShowInServerWindow(mcKick, text);
  if (!SameName(victim, link_.CurrentNick())) return;
  targets.ApplyOwnModesTo(channel, "-o-v");
  targets.ShowHintInTarget(channel, Text(etKickedBy, {by, reason}));
  if (GlobalData().Read(settings::RejoinWhenKicked)) {
    targets.ShowInTarget(channel, mcInfo, Text(etRejoining, {channel}));
    ExecuteCommand(link_, "", "/JOIN " + channel);
  } else {
    // The window stays, with the conversation and the reason, marked as
    // left: the user rejoins from it or closes it.
    targets.ShowInTarget(channel, mcInfo, Text(etKickedOut, {by, reason}));
    targets.SetJoinedIn(channel, false);
  }
}
