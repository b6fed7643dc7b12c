// The server's numeric replies. Most only show a line built from their
// parameters: those are rows of one table. The few that change state (own
// modes, topic, channel modes, presence, the end of the message of the day)
// or need more than a line have handlers of their own below.
#include <cstdlib>
#include <limits>
#include <utility>

#include "config/global_data.h"
#include "config/names.h"
#include "irc/commands/deferred_commands.h"
#include "irc/commands/masked_mode_performers.h"
#include "irc/protocol/dispatcher.h"
#include "irc/protocol/irc_event.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/network_numbers.h"
#include "irc/protocol/presence.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "net/sockets.h"
#include "text/message_categories.h"
#include "text/time_texts.h"

using namespace irc_texts;

namespace {

// A date or a count of seconds sent by the server.
std::int64_t Seconds(std::string_view text) {
  return NetworkNumber(text, 0, std::numeric_limits<std::int64_t>::max(), 0);
}

bool IsNumber(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

// A reply of one shape. The pattern, after the current nick, is matched
// against the parameters; none means any parameters. Parts name parameters:
// n is parameter n, -n everything from parameter n on, 0 ends the list.
struct TReplyRow {
  // What a row does besides showing its line in the server window.
  enum class After {
    kNothing,
    kBlankLine,      // a "-" line closes the block
    kWhois,          // shown in the active window too, when the settings say so
    kWhoisEnd,       // the same, followed by a "-" line
    kFailedJoin,     // the channel's empty window goes
    kChannelError,   // a hint in the channel, and a note when another server answered
  };

  const char* numeric;
  const char* pattern;
  int category;
  TEngineText text;
  int parts[4];
  After after;
};

namespace {

using After = TReplyRow::After;

constexpr TReplyRow kReplyRows[] = {
    // Lists of the channel: bans, exceptions, invitations and their ends.
    {"346", nullptr, mcReply, etBoldPair, {2, -3}, After::kNothing},
    {"348", nullptr, mcReply, etBoldPair, {2, -3}, After::kNothing},
    {"367", nullptr, mcReply, etBoldPair, {2, -3}, After::kNothing},
    {"347", nullptr, mcReply, etBoldPair, {2, 3}, After::kNothing},
    {"349", nullptr, mcReply, etBoldPair, {2, 3}, After::kNothing},
    {"368", nullptr, mcReply, etBoldPair, {2, 3}, After::kNothing},
    // Topic and names.
    {"331", nullptr, mcReply, etDashColon, {2, 3}, After::kNothing},
    {"353", nullptr, mcReply, etDashBoldColon, {3, -4}, After::kNothing},
    {"366", nullptr, mcReply, etDashBoldColon, {2, -3}, After::kNothing},
    // Who-is and who-was.
    {"311", " * * * * *", mcReply, etWhoisIs, {2, 3, 4, 6}, After::kWhois},
    {"314", " * * * * *", mcReply, etWhowasWas, {2, 3, 4, 6}, After::kWhois},
    {"313", " * *", mcReply, etWhoisText, {2, 3}, After::kWhois},
    {"312", " * * *", mcReply, etWhoisServer, {2, 3, 4}, After::kWhois},
    {"319", " * *", mcReply, etWhoisChannels, {2, 3}, After::kWhois},
    {"318", " * *", mcReply, etWhoisEnd, {2, 3}, After::kWhoisEnd},
    {"369", " * *", mcReply, etWhoisEnd, {2, 3}, After::kWhoisEnd},
    // Message of the day and statistics.
    {"375", " *", mcReply, etDashText, {-2}, After::kNothing},
    {"372", " *", mcReply, etDashText, {-2}, After::kNothing},
    {"377", " *", mcReply, etDashText, {-2}, After::kNothing},
    {"251", " *", mcInfo, etDashText, {-2}, After::kNothing},
    {"255", " *", mcInfo, etDashText, {-2}, After::kNothing},
    {"257", " *", mcInfo, etDashText, {-2}, After::kNothing},
    {"258", " *", mcInfo, etDashText, {-2}, After::kNothing},
    {"265", " *", mcInfo, etDashText, {-2}, After::kNothing},
    {"266", " *", mcInfo, etDashText, {-2}, After::kNothing},
    {"259", " *", mcInfo, etDashText, {-2}, After::kBlankLine},
    {"252", " * :*", mcInfo, etDashPair, {2, -3}, After::kNothing},
    {"253", " * :*", mcInfo, etDashPair, {2, -3}, After::kNothing},
    {"254", " * :*", mcInfo, etDashPair, {2, -3}, After::kNothing},
    {"256", " *", mcInfo, etDashPair, {2, -3}, After::kNothing},
    // Ends of the links and of the channel list.
    {"365", " *", mcInfo, etDashText, {-2}, After::kBlankLine},
    {"323", " *", mcInfo, etDashText, {-2}, After::kBlankLine},
    // Errors.
    {"443", " * * :*", mcErrorReply, etErrorTriple, {2, 4, 3}, After::kNothing},
    {"401", " * :*", mcErrorReply, etErrorPair, {2, 3}, After::kNothing},
    {"406", " * :*", mcErrorReply, etErrorPair, {2, 3}, After::kNothing},
    {"403", " * :*", mcErrorReply, etErrorPair, {2, 3}, After::kFailedJoin},
    {"407", " * :*", mcErrorReply, etErrorPair, {2, 3}, After::kFailedJoin},
    {"471", " * :*", mcErrorReply, etErrorPair, {2, 3}, After::kFailedJoin},
    {"473", " * :*", mcErrorReply, etErrorPair, {2, 3}, After::kFailedJoin},
    {"474", " * :*", mcErrorReply, etErrorPair, {2, 3}, After::kFailedJoin},
    {"475", " * :*", mcErrorReply, etErrorPair, {2, 3}, After::kFailedJoin},
    {"404", " * :*", mcErrorReply, etErrorPair, {2, 3}, After::kChannelError},
    {"442", " * :*", mcErrorReply, etErrorPair, {2, 3}, After::kChannelError},
    {"482", " * :*", mcErrorReply, etErrorPair, {2, 3}, After::kChannelError},
};

const TReplyRow* FindRow(const TIRCEvent& e) {
  for (const TReplyRow& row : kReplyRows)
    if (e.Is(row.numeric)) return &row;
  return nullptr;
}

std::string RowText(const TReplyRow& row, const TIRCEvent& e) {
  std::string_view parts[4];
  for (std::size_t i = 0; i < 4 && row.parts[i] != 0; ++i)
    parts[i] = row.parts[i] > 0 ? e.Param(row.parts[i]) : e.ParamsFrom(-row.parts[i]);
  // Parts a template does not name are left out of the line.
  return Text(row.text, {parts[0], parts[1], parts[2], parts[3]});
}

}  // namespace

std::string IsonLine(const std::string& nicks, const std::string& network) {
  return Text(nicks.find(' ') == std::string::npos ? etIsOnOne : etAreOnMany, {nicks, network});
}

// Answers false when the row's pattern does not fit: the reply then falls
// through like one nobody knows.
bool TIRCDispatcher::ShowReplyRow(const TReplyRow& row, TIRCEvent& e) {
  if (row.pattern && !e.Matches(row.numeric, link_.CurrentNick() + row.pattern)) return false;
  if (e.Is("311")) whoisNick_ = std::string(e.Param(2));
  else if (row.after == After::kWhoisEnd) whoisNick_.clear();
  std::string text = RowText(row, e);
  if (row.after == After::kChannelError && !FromOwnServer(e)) text += Text(etDesynch, {e.Prefix()});
  const bool whois = row.after == After::kWhois || row.after == After::kWhoisEnd;
  const bool whoisToActive = whois && GlobalData().Read(settings::WhoIsInActiveWnd);
  link_.Routing().ShowRouted(row.category, text, whoisToActive, true);
  switch (row.after) {
    case After::kNothing:
    case After::kWhois: break;
    case After::kBlankLine: link_.Routing().ShowInServerWindow(row.category, kBlockEnd); break;
    case After::kWhoisEnd: link_.Routing().ShowRouted(row.category, kBlockEnd, whoisToActive, true); break;
    case After::kFailedJoin: link_.Targets().RemoveTarget(std::string(e.Param(2))); break;
    case After::kChannelError:
      link_.Targets().ShowHintInTarget(std::string(e.Param(2)), Text(e.Is("482") ? etStrongErrorHint : etErrorHint, {text}));
      break;
  }
  return true;
}

bool TIRCDispatcher::OwnModesAndLists(TIRCEvent& e) {
  if (e.Is("221")) {
    if (!e.Matches("221", link_.CurrentNick() + " *")) return false;
    std::string modes(e.ParamsFrom(2));
    if (!modes.empty()) modes.erase(0, 1);
    link_.SetUserModes(modes);
    link_.UpdateCaption();
    link_.Routing().ShowInServerWindow(mcMode, Text(etOwnServerModes, {modes}));
    return true;
  }
  if (e.Is("301")) {
    if (!e.Matches("301", link_.CurrentNick() + " *")) return false;
    const std::string nick(e.Param(2)), message(e.Param(3));
    const bool asked = !whoisNick_.empty() && SameName(nick, whoisNick_);
    if (AwayMessageIsNew(nick, message) || asked) link_.Routing().ShowRouted(mcInfo, Text(etAway, {nick, message}), true, true);
    return true;
  }
  const TReplyRow* row = FindRow(e);
  return row && ShowReplyRow(*row, e);
}

bool TIRCDispatcher::AwayMessageIsNew(const std::string& nick, const std::string& message) {
  std::string key = IRCUpperCase(nick);
  auto it = awayMessages_.find(key);
  if (it != awayMessages_.end()) {
    if (it->second == message) return false;
    it->second = message;
    return true;
  }
  // A server that names ever new nicks must not make the memory grow
  // without end.
  if (awayMessages_.size() >= kMaxAwayMessages) awayMessages_.clear();
  awayMessages_.emplace(std::move(key), message);
  return true;
}

void TIRCDispatcher::NewSession() {
  awayMessages_.clear();
  whoisNick_.clear();
  for (const TBatches::Batch& batch : batches_.TakeAll()) ShowBatchEnd(batch);
}

// Servers send "341 me nick channel"; the older order "341 me channel nick"
// is read too, so the line never says a channel was invited to a nick.
bool TIRCDispatcher::InviteReply(TIRCEvent& e) {
  if (!e.Matches("341", link_.CurrentNick() + " *")) return false;
  std::string_view nick = e.Param(2), channel = e.Param(3);
  if (IsChannelName(nick) && !IsChannelName(channel)) std::swap(nick, channel);
  link_.Routing().ShowRouted(mcReply, Text(etWasInvited, {nick, channel}), GlobalData().Read(settings::InviteInActiveWnd),
                   true);
  return true;
}

bool TIRCDispatcher::TopicReplies(TIRCEvent& e) {
  if (e.Is("331")) return ShowReplyRow(*FindRow(e), e);
  const std::string channel(e.Param(2));
  // The same line in the channel ("***") and in the server window ("-").
  auto text = [&](std::string_view mark) {
    if (e.Is("332")) return Text(etTopicReply, {mark, channel, e.ParamsFrom(3)});
    return Text(etTopicSetBy, {mark, channel, e.Param(3), DateTimeText(Seconds(e.Param(4)))});
  };
  if (link_.Targets().HasTarget(channel)) link_.Targets().ShowInTarget(channel, mcTopic, text("***"));
  link_.Routing().ShowInServerWindow(mcTopic, text("-"));
  return true;
}

void TIRCDispatcher::Numeric(TIRCEvent& e) {
  if (ChannelReplies(e) || WhoisIdle(e) || PresenceReplies(e) || EndOfMotd(e) || LinksAndList(e)) return;
  const TReplyRow* row = FindRow(e);
  if (row && ShowReplyRow(*row, e)) return;
  FallThrough(e);
}

bool TIRCDispatcher::ChannelReplies(TIRCEvent& e) {
  if (e.Is("324")) {
    // "324 me #c +tnlk 10 key": the limit and key follow the letters.
    std::vector<std::string> arguments;
    for (int i = 4, n = e.ParamCount(); i <= n; ++i) arguments.emplace_back(e.Param(i));
    link_.Targets().ApplyChannelModesTo(std::string(e.Param(2)), std::string(e.Param(3)), arguments);
    return true;
  }
  if (e.Is("329")) {
    const std::string channel(e.Param(2));
    link_.Targets().ShowInTarget(channel, mcTopic,
                                 Text(etChannelCreated, {channel, DateTimeText(Seconds(e.Param(3)))}));
    return true;
  }
  return false;
}

// The idle time comes in seconds and the sign-on time as a date: numbers
// that are read into range before they are shown.
bool TIRCDispatcher::WhoisIdle(TIRCEvent& e) {
  if (!e.Matches("317", link_.CurrentNick() + " * * *")) return false;
  const bool toActive = GlobalData().Read(settings::WhoIsInActiveWnd);
  const std::string idle = DurationText(SecondsToMilliseconds(Seconds(e.Param(3))), false);
  link_.Routing().ShowRouted(mcReply, Text(etWhoisIdle, {e.Param(2), idle}), toActive, true);
  if (e.ParamCount() > 4)
    link_.Routing().ShowRouted(mcReply, Text(etWhoisSignOn, {e.Param(2), DateTimeText(Seconds(e.Param(4)))}), toActive, true);
  return true;
}

bool TIRCDispatcher::PresenceReplies(TIRCEvent& e) {
  if (link_.Presence().TakeMonitorReply(e)) return true;
  if (e.Is("303")) {
    const std::string nicks = Trim(e.Param(2));
    if (!nicks.empty()) link_.Routing().ShowRouted(mcReply, IsonLine(nicks, link_.NetworkName()), true, true);
    return true;
  }
  if (!e.Is("302")) return false;
  for (const TUserHostEntry& entry : ParseUserHostReply(e.ParamsFrom(2))) {
    link_.Routing().ShowInServerWindow(mcReply, Text(etUserHost, {entry.nick, entry.userHost}));
    link_.Targets().SetUserAddressIn("", entry.nick, entry.userHost);
    link_.Presence().NotifyOnline(entry.nick, entry.userHost);
  }
  return true;
}

// The end of the message of the day, or (422) the word that there is none:
// the session starts with the network's commands and channels, once per
// connection. A network that joins channels on its own does not ask which
// channel to join.
bool TIRCDispatcher::EndOfMotd(TIRCEvent& e) {
  if (e.Matches("422", link_.CurrentNick() + " *")) {
    FallThrough(e);
    if (link_.TakeSessionStart()) QueueSessionStart(link_);
    QueueStartTimers(link_);
    return true;
  }
  if (!e.Matches("376", link_.CurrentNick() + " *")) return false;
  link_.Routing().ShowInServerWindow(mcReply, Text(etDashText, {e.ParamsFrom(2)}));
  link_.Routing().ShowInServerWindow(mcReply, kBlockEnd);
  if (link_.TakeSessionStart()) QueueSessionStart(link_);
  if (!link_.UserAskedForMotd()) {
    const TNetInfo* net = GlobalData().Networks().FindNetwork(link_.NetworkName());
    if (net && !net->autoJoin.empty()) QueueProviderMessage();
    else QueueChannelList(link_);
  }
  link_.SetUserAskedForMotd(false);
  QueueStartTimers(link_);
  return true;
}

bool TIRCDispatcher::LinksAndList(TIRCEvent& e) {
  const std::string me = link_.CurrentNick() + " *";
  if (e.Matches("364", me)) {
    // "hops description": the hop count draws the tree.
    const std::string_view p4 = e.Param(4);
    const std::size_t space = p4.find(' ');
    const std::string_view hopText = space == std::string_view::npos ? p4 : p4.substr(0, space);
    std::string_view description = space == std::string_view::npos ? p4 : p4.substr(space + 1);
    int hops = 0;
    if (IsNumber(hopText) && hopText.size() < 6) hops = std::atoi(std::string(hopText).c_str());
    else description = p4;
    const std::size_t width = 2 * static_cast<std::size_t>(hops);
    std::string indent;
    while (indent.size() + 2 < width) indent += "| ";
    if (indent.size() < width) indent += "|-";
    link_.Routing().ShowInServerWindow(mcInfo, Text(etLinksLine, {indent, e.Param(2), e.Param(3), description}));
    return true;
  }
  if (e.Matches("321", me)) return true;
  if (e.Matches("322", me)) {
    std::string users(e.Param(3));
    if (users.size() < 4) users.insert(0, 4 - users.size(), ' ');
    std::string line = Text(etListChannel, {users, e.Param(2)});
    const std::string_view topic = e.ParamsFrom(4);
    if (!topic.empty()) line += Text(etListTopic, {topic});
    link_.Routing().ShowInServerWindow(mcInfo, line);
    return true;
  }
  return false;
}

// Whether a reply comes from the server the link is connected to; a desynch
// between servers shows as errors from another one. The server is known by
// the address the link was given and by the name it gave itself in its
// welcome: no name is looked up here, so error replies never make the
// windows wait for a lookup.
bool TIRCDispatcher::FromOwnServer(const TIRCEvent& e) const {
  const std::string_view prefix = e.Prefix();
  if (SameName(prefix, link_.ServerAddress())) return true;
  return !link_.WelcomingServer().empty() && SameName(prefix, link_.WelcomingServer());
}

void TIRCDispatcher::FallThrough(TIRCEvent& e) {
  link_.Routing().ShowInServerWindow(mcInfo, Text(etUnhandled, {e.Command(), e.ParamsFrom(2)}));
}
