// The server's numeric replies: own modes and lists, topic and channel,
// who-is and presence, the message of the day and statistics, links and the
// channel list, errors, and the fall-through line for everything else.
#include <cstdlib>
#include <limits>

#include "config/global_data.h"
#include "config/names.h"
#include "irc/comm_list.h"
#include "irc/deferred_commands.h"
#include "irc/dispatcher.h"
#include "irc/irc_event.h"
#include "irc/irc_texts.h"
#include "irc/masked_mode_performers.h"
#include "irc/network_numbers.h"
#include "irc/server_link.h"
#include "net/sockets.h"
#include "text/message_categories.h"
#include "text/time_texts.h"

using namespace irc_texts;

namespace {

std::string S(std::string_view v) { return std::string(v); }

// A date or a count of seconds sent by the server.
std::int64_t Seconds(std::string_view text) {
  // A server time or duration, read through NetworkNumber with the bounds 0 and the largest int64
  // value.
  return NetworkNumber(text, 0, std::numeric_limits<std::int64_t>::max(), 0);
}

// True only for a non-empty run of ASCII digits, so a sign such as in "-1" or an empty text fails.
bool IsNumber(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string IsonLine(const std::string& nicks, const std::string& network) {
  // Picks the verb by whether the list has a space: "alice" takes kIsOnOne, while "alice bob"
  // takes kAreOnMany.
  const char* verb = nicks.find(' ') == std::string::npos ? kIsOnOne : kAreOnMany;
  return "- " + kBold + Color(2) + nicks + kPlain + " " + verb + " su" + Color(10) + " " + network;
}

bool TIRCDispatcher::OwnModesAndLists(TIRCEvent& e) {
  // The patterns handed to Matches below put the current nick first and a wildcard after it, so
  // replies meant for another nick are not taken here.
  const std::string me = link_.CurrentNick() + " *";
  if (e.Is("221")) {
    if (!e.Matches("221", me)) return false;
    std::string modes = S(e.ParamsFrom(2));
    // Drops the first character, the sign the server sends, because the shown line adds " +"
    // itself; for example "+iw" is stored and shown as "iw".
    if (!modes.empty()) modes.erase(0, 1);
    link_.SetUserModes(modes);
    link_.UpdateCaption();
    link_.ShowInServerWindow(mcMode, kOwnServerModes + Color(2) + " +" + modes);
    return true;
  }
  // Entries of the invite, exception and ban lists show their channel in bold, followed by the
  // rest of the reply.
  if (e.Is("346") || e.Is("348") || e.Is("367")) {
    link_.ShowInServerWindow(mcReply, kBold + S(e.Param(2)) + kBold + " " + S(e.ParamsFrom(3)));
    return true;
  }
  // The three end-of-list replies show the channel and only their closing text.
  if (e.Is("347") || e.Is("349") || e.Is("368")) {
    link_.ShowInServerWindow(mcReply, kBold + S(e.Param(2)) + kBold + " " + S(e.Param(3)));
    return true;
  }
  if (!e.Matches("301", me)) return false;
  link_.ShowRouted(mcInfo, Color(3) + "*** " + Color(2) + S(e.Param(2)) + Color(3) + " is away: " + kPlain +
                               S(e.Param(3)),
                   true, true);
  return true;
}

bool TIRCDispatcher::InviteReply(TIRCEvent& e) {
  // The invited nick is the third parameter and the channel is the second, so the line shows them
  // in that swapped order.
  if (!e.Matches("341", link_.CurrentNick() + " *")) return false;
  const std::string text = "*** " + Color(2) + S(e.Param(3)) + kPlain + kWasInvitedTo + Color(2) +
                           S(e.Param(2));
  link_.ShowRouted(mcReply, text, GlobalData().Read(settings::InviteInActiveWnd), true);
  return true;
}

bool TIRCDispatcher::TopicReplies(TIRCEvent& e) {
  if (e.Is("331")) {
    link_.ShowInServerWindow(mcReply, "- " + S(e.Param(2)) + ": " + S(e.Param(3)));
    return true;
  }
  // Every numeric that reaches this point other than 331 and 332 is formatted as the line that
  // says who set the topic, with Param(4) read as a time in seconds.
  const std::string channel = S(e.Param(2));
  std::string text;
  if (e.Is("332")) {
    text = Color(2) + " " + channel + kPlain + " topic: \"" + S(e.ParamsFrom(3)) + "\"";
  } else {
    text = Color(2) + " " + channel + kPlain + " topic set by" + Color(2) + " " + S(e.Param(3)) + kPlain + " " +
           DateTimeText(Seconds(e.Param(4)));
  }
  // Shown in the channel window only while one exists, and always in the server window; the two
  // copies use different leading marks.
  if (link_.Targets().HasTarget(channel)) link_.Targets().ShowInTarget(channel, mcTopic, "***" + text);
  link_.ShowInServerWindow(mcTopic, "-" + text);
  return true;
}

void TIRCDispatcher::Numeric(TIRCEvent& e) {
  // The handlers are tried in this order and the first one that answers true stops the chain; a
  // numeric that none of them claims goes to FallThrough.
  if (ChannelReplies(e) || WhoisReplies(e) || PresenceReplies(e) || MotdAndStatistics(e) || LinksAndList(e) ||
      ErrorReplies(e))
    return;
  FallThrough(e);
}

bool TIRCDispatcher::ChannelReplies(TIRCEvent& e) {
  TIRCCommList& targets = link_.Targets();
  if (e.Is("324")) {
    // The channel's mode string goes to the channel's target so that its state follows it.
    targets.ApplyChannelModesTo(S(e.Param(2)), S(e.Param(3)));
    return true;
  }
  if (e.Is("329")) {
    const std::string channel = S(e.Param(2));
    targets.ShowInTarget(channel, mcTopic, "*** Channel" + Color(2) + " " + channel + kPlain + " created " +
                                               DateTimeText(Seconds(e.Param(3))));
    return true;
  }
  if (e.Is("353")) {
    // Names replies are only echoed in the server window here; the channel name is the third
    // parameter, after the channel type.
    link_.ShowInServerWindow(mcReply, "- " + kBold + S(e.Param(3)) + kPlain + ": " + S(e.ParamsFrom(4)));
    return true;
  }
  if (e.Is("366")) {
    link_.ShowInServerWindow(mcReply, "- " + kBold + S(e.Param(2)) + kPlain + ": " + S(e.ParamsFrom(3)));
    return true;
  }
  return false;
}

bool TIRCDispatcher::WhoisReplies(TIRCEvent& e) {
  const std::string n = link_.CurrentNick();
  const bool toActive = GlobalData().Read(settings::WhoIsInActiveWnd);
  const std::string head = "- " + kBold + Color(2) + S(e.Param(2)) + kPlain;
  auto show = [&](const std::string& rest) { link_.ShowRouted(mcReply, head + rest, toActive, true); };
  // Each pattern also fixes how many parameters follow the current nick; for 311 and 314 that is
  // five, which puts the user at 3, the host at 4 and the real name at 6.
  if (e.Matches("311", n + " * * * * *")) {
    show(kWhoisIs + Color(10) + S(e.Param(3)) + "@" + S(e.Param(4)) + " (" + Color(3) + S(e.Param(6)) + kPlain + ")");
  } else if (e.Matches("314", n + " * * * * *")) {
    show(kWhowasWas + Color(10) + S(e.Param(3)) + "@" + S(e.Param(4)) + " (" + Color(3) + S(e.Param(6)) + kPlain +
         ")");
  } else if (e.Matches("313", n + " * *")) {
    show(": " + Color(10) + S(e.Param(3)));
  } else if (e.Matches("312", n + " * * *")) {
    show(kWhoisServer + Color(10) + S(e.Param(3)) + " (" + Color(3) + S(e.Param(4)) + kPlain + ")");
  } else if (e.Matches("317", n + " * * *")) {
    show(kWhoisIdle + Color(10) + DurationText(SecondsToMilliseconds(Seconds(e.Param(3))), false));
    // The sign-on time is shown only when the server sends it after the idle seconds.
    if (e.ParamCount() > 4) show(kWhoisSignOn + Color(10) + DateTimeText(Seconds(e.Param(4))));
  } else if (e.Matches("319", n + " * *")) {
    show(kWhoisChannels + Color(10) + S(e.Param(3)));
  } else if (e.Matches("318", n + " * *") || e.Matches("369", n + " * *")) {
    show(": " + S(e.Param(3)));
    link_.ShowRouted(mcReply, "-", toActive, true);
  } else {
    return false;
  }
  return true;
}

bool TIRCDispatcher::PresenceReplies(TIRCEvent& e) {
  if (e.Is("303")) {
    const std::string nicks = Trim(e.Param(2));
    // An empty list, once trimmed, shows nothing, but the reply still counts as handled.
    if (!nicks.empty()) link_.ShowRouted(mcReply, IsonLine(nicks, link_.NetworkName()), true, true);
    return true;
  }
  if (!e.Is("302")) return false;
  // For each user@host entry, the address is shown, recorded through the targets and reported to
  // the notify handling.
  for (const TUserHostEntry& entry : ParseUserHostReply(e.ParamsFrom(2))) {
    link_.ShowInServerWindow(mcReply, "*** " + Color(2) + entry.nick + kPlain + " is " + Color(10) + entry.userHost);
    link_.Targets().SetUserAddressIn("", entry.nick, entry.userHost);
    link_.NotifyOnline(entry.nick, entry.userHost);
  }
  return true;
}

bool TIRCDispatcher::MotdAndStatistics(TIRCEvent& e) {
  const std::string me = link_.CurrentNick() + " *";
  if (e.Matches("375", me) || e.Matches("372", me) || e.Matches("377", me)) {
    link_.ShowInServerWindow(mcReply, "- " + S(e.ParamsFrom(2)));
    return true;
  }
  if (e.Matches("376", me)) {
    link_.ShowInServerWindow(mcReply, "- " + S(e.ParamsFrom(2)));
    link_.ShowInServerWindow(mcReply, "-");
    // The channel list is queued only after the message of the day that comes unasked with the
    // login; the flag is then reset and the timers are queued either way.
    if (!link_.UserAskedForMotd()) QueueChannelList(link_);
    link_.SetUserAskedForMotd(false);
    QueueStartTimers(link_);
    return true;
  }
  for (const char* numeric : {"251", "255", "257", "258", "265", "266", "259"}) {
    if (!e.Matches(numeric, me)) continue;
    link_.ShowInServerWindow(mcInfo, "- " + S(e.ParamsFrom(2)));
    // Only 259 adds a separator line after its text.
    if (e.Is("259")) link_.ShowInServerWindow(mcInfo, "-");
    return true;
  }
  // These three replies carry a count before their text, so the pattern requires a trailing text
  // parameter, and the count and the text are shown side by side.
  if (e.Matches("252", link_.CurrentNick() + " * :*") || e.Matches("253", link_.CurrentNick() + " * :*") ||
      e.Matches("254", link_.CurrentNick() + " * :*") || e.Matches("256", me)) {
    link_.ShowInServerWindow(mcInfo, "- " + S(e.Param(2)) + " " + S(e.ParamsFrom(3)));
    return true;
  }
  return false;
}

bool TIRCDispatcher::LinksAndList(TIRCEvent& e) {
  const std::string me = link_.CurrentNick() + " *";
  if (e.Matches("364", me)) {
    const std::string header = Color(4) + "[" + Color(2) + S(e.Param(2)) + kPlain + ":" + Color(2) + S(e.Param(3)) +
                               Color(4) + "] ";
    const std::string p4 = S(e.Param(4));
    // Param(4) reads as "hops description". With no space in it, both hopText and description are
    // the whole parameter.
    const std::size_t space = p4.find(' ');
    std::string hopText = space == std::string::npos ? p4 : p4.substr(0, space);
    std::string description = space == std::string::npos ? p4 : p4.substr(space + 1);
    int hops = 0;
    // The hop count is taken only when it is all digits and shorter than six characters; otherwise
    // hops stays 0 and the whole parameter is the description.
    if (IsNumber(hopText) && hopText.size() < 6) hops = std::atoi(hopText.c_str());
    else description = p4;
    // The indent is two characters per hop: 3 hops give width 6, the loop yields "| | ", and the
    // tail makes it "| | |-". One hop gives just "|-", and 0 hops give no indent.
    const std::size_t width = 2 * static_cast<std::size_t>(hops);
    std::string indent;
    while (indent.size() + 2 < width) indent += "| ";
    if (indent.size() < width) indent += "|-";
    link_.ShowInServerWindow(mcInfo, "- " + indent + header + kPlain + description);
    return true;
  }
  if (e.Matches("365", me) || e.Matches("323", me)) {
    link_.ShowInServerWindow(mcInfo, "- " + S(e.ParamsFrom(2)));
    link_.ShowInServerWindow(mcInfo, "-");
    return true;
  }
  // The list header is swallowed and shows nothing.
  if (e.Matches("321", me)) return true;
  if (e.Matches("322", me)) {
    std::string users = S(e.Param(3));
    // Right-aligns the user count in four columns, so "12" becomes "  12"; longer counts stay as
    // they are.
    if (users.size() < 4) users.insert(0, 4 - users.size(), ' ');
    std::string line = kListChannel + Color(5) + users + kPlain + "]: " + kBold + Color(2) + S(e.Param(2));
    const std::string topic = S(e.ParamsFrom(4));
    if (!topic.empty()) line += kPlain + " Topic: " + Color(3) + kBold + topic;
    link_.ShowInServerWindow(mcInfo, line);
    return true;
  }
  return false;
}

bool TIRCDispatcher::ErrorReplies(TIRCEvent& e) {
  const std::string n = link_.CurrentNick();
  // The nick is Param(2), the channel Param(3) and the text Param(4); the line shows the nick,
  // then the text, then the channel.
  if (e.Matches("443", n + " * * :*")) {
    link_.ShowInServerWindow(mcErrorReply, kBold + Color(2) + S(e.Param(2)) + kPlain + " " + S(e.Param(4)) + " " +
                                               S(e.Param(3)));
    return true;
  }
  // The shared pattern is the current nick, one parameter and a trailing text; the line built from
  // it serves every branch below.
  const std::string pattern = n + " * :*";
  const std::string line = kBold + Color(2) + S(e.Param(2)) + kPlain + ": " + S(e.Param(3));
  if (e.Matches("401", pattern) || e.Matches("406", pattern)) {
    link_.ShowInServerWindow(mcErrorReply, line);
    return true;
  }
  for (const char* numeric : {"403", "407", "471", "473", "474", "475"}) {
    if (!e.Matches(numeric, pattern)) continue;
    link_.ShowInServerWindow(mcErrorReply, line);
    link_.Targets().RemoveTarget(S(e.Param(2)));  // a failed join leaves no empty window
    return true;
  }
  // Besides the server window, these errors put a hint in the channel's window. When the reply did
  // not come from the link's own server, a desynch note naming the sender is added to both.
  for (const char* numeric : {"404", "442", "482"}) {
    if (!e.Matches(numeric, pattern)) continue;
    std::string text = line;
    if (!FromOwnServer(e))
      text += kBold + Color(3) + " (DESYNCH from " + Color(1) + S(e.Prefix()) + Color(3) + ")";
    link_.ShowInServerWindow(mcErrorReply, text);
    // For 482 the hint starts in bold and then ends all formatting before the repeated text.
    const std::string hint = e.Is("482") ? kBold + Color(4) + kErrorHint + kPlain + text : Color(4) + kErrorHint + text;
    link_.Targets().ShowHintInTarget(S(e.Param(2)), hint);
    return true;
  }
  return false;
}

// Whether a reply comes from the server the link is connected to; a desynch
// between servers shows as errors from another one.
bool TIRCDispatcher::FromOwnServer(const TIRCEvent& e) const {
  std::string prefix = S(e.Prefix());
  if (IsDottedAddress(link_.ServerAddress())) {
    prefix = TSockets::ResolveAddress(prefix);
    if (prefix == "0.0.0.0") prefix = "127.0.0.1";
  }
  // The comparison uses SameName rather than plain equality.
  return SameName(prefix, link_.ServerAddress());
}

void TIRCDispatcher::FallThrough(TIRCEvent& e) {
  // Shows any numeric that no handler claims in the server window, tagged with its command and
  // followed by its parameters from the second on.
  link_.ShowInServerWindow(mcInfo, "[" + Color(4) + "RUD:" + Color(2) + S(e.Command()) + kPlain + "] " +
                                       S(e.ParamsFrom(2)));
}
