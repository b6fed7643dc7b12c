// CTCP requests of other users and the replies to the user's own: answered
// through the link's flood gate, reported in the server window, DCC offers
// handed to the idle queue.
#include "config/global_data.h"
#include "config/mask.h"
#include "config/names.h"
#include "config/user_rules.h"
#include "irc/commands/deferred_commands.h"
#include "irc/protocol/dispatcher.h"
#include "irc/protocol/ignored_traffic.h"
#include "irc/protocol/irc_event.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/link_listener.h"
#include "irc/protocol/network_numbers.h"
#include "irc/protocol/presence.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "platform/clock.h"
#include "text/invisible_chars.h"
#include "text/message_categories.h"
#include "text/time_texts.h"

using namespace irc_texts;

namespace {

std::string CtcpText(const std::string& body) { return "\x01" + body + "\x01"; }

// The words of a file offer after "DCC SEND": the name, then address, port
// and size. Clients that keep spaces in names send the name in double
// quotes; the rest are single words.
TIncomingDcc SendOfferWords(std::string_view words) {
  TIncomingDcc offer;
  offer.kind = "send";
  auto nextWord = [&] {
    const std::size_t start = words.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::string();
    words.remove_prefix(start);
    const std::size_t end = std::min(words.find(' '), words.size());
    std::string word(words.substr(0, end));
    words.remove_prefix(end);
    return word;
  };
  const std::size_t start = words.find_first_not_of(' ');
  if (start != std::string_view::npos && words[start] == '"' && words.find('"', start + 1) != std::string_view::npos) {
    const std::size_t close = words.find('"', start + 1);
    offer.file = std::string(words.substr(start + 1, close - start - 1));
    words.remove_prefix(close + 1);
  } else {
    offer.file = nextWord();
  }
  offer.address = nextWord();
  offer.port = nextWord();
  offer.size = nextWord();
  return offer;
}

}  // namespace

void TIRCDispatcher::Ctcp(TIRCEvent& e) {
  const std::string target(e.Param(1)), sender(e.Nick()), keyword(e.Param(2));
  auto report = [&](const std::string& what) {
    link_.Routing().ShowInServerWindow(mcCtcpRequest, FormatMessage(mcCtcpRequest, {sender, what}));
  };
  // Answers go to the nick that asked, never to a channel the request came through.
  auto reply = [&](const std::string& body, bool isPing = false) {
    if (link_.Limits().AllowCtcpReply(isPing)) link_.SendLine("NOTICE " + sender + " :" + CtcpText(body));
  };
  auto is = [&](const char* word) { return SameName(keyword, word); };
  const TGlobalData& g = GlobalData();

  if (is("ACTION")) return Action(e);
  // A request replayed from before the session gets no answer, and an old
  // DCC offer no question: the asker is long gone. It is still shown.
  if (e.Replayed()) return report(keyword);
  if (is("DCC")) return DccOffer(e);
  if (is("PING")) {
    // The link's own lag probe is answered without a word; other users
    // are answered when the gate allows, the user always.
    const bool ownProbe = SameName(sender, target) && link_.Presence().LagTimerRunning();
    if (!ownProbe) report(keyword);
    const std::string body = "PING " + std::string(e.Param(3));
    if (link_.Limits().AllowCtcpReply(true) || SameName(sender, link_.CurrentNick()))
      link_.SendLine("NOTICE " + sender + " :" + CtcpText(body));
    return;
  }
  if (is("VERSION")) {
    report(keyword);
    return reply(Text(etCtcpVersionReply));
  }
  if (is("FINGER")) {
    report(keyword);
    return reply("FINGER " + g.Read(settings::Finger));
  }
  if (is("TIME")) {
    report(keyword);
    return reply("TIME " + DateTimeText(platform::NowUnix()));
  }
  if (is("USERINFO")) {
    report(keyword);
    return reply(Text(etCtcpUserInfoReply, {link_.RealName(), g.Read(settings::UserEMail)}));
  }
  if (is("CLIENTINFO")) {
    report(keyword);
    return reply(kClientInfoReply);
  }
  link_.Routing().ShowInServerWindow(mcCtcpRequest, FormatMessage(mcCtcpRequest, {sender, keyword}) + Text(etCtcpUnknown));
}

void TIRCDispatcher::Action(TIRCEvent& e) {
  const std::string target(e.Param(1)), sender(e.Nick()), prefix(e.Prefix());
  const std::string text(e.ParamsFrom(3));
  const bool toChannel = link_.Features().IsChannel(target) || IsChannelName(target);
  const TUserRules& rules = UserRules();
  // The user's own action, echoed with the partner as sender and receiver,
  // is never taken for the partner's.
  const bool own = e.SelfGenerated() && SameName(target, sender);
  const TIgnoreAnswer answer = own         ? TIgnoreAnswer{}
                               : toChannel ? rules.IgnoreOnChannel(prefix, target)
                                           : rules.IgnoreQuery(prefix);
  if (answer.ignored) {
    const bool replied = answer.reply && link_.Limits().AllowCtcpReply(false);
    ShowIgnored(link_, answer, Text(etIgnoredAction, {sender}) + (replied ? Text(etReplySent) : ""));
    if (replied) SendAutoReply(link_, answer, sender);
    return;
  }
  TIRCCommList& targets = link_.Targets();
  if (own && !toChannel) targets.EnsureTarget(target);  // the user's /ME never counts against the bound
  // A stranger's action opens a window only within the link's bound, as a
  // message does; past it, it is shown in the server window with its sender.
  if (!own && !toChannel && !targets.AdmitQuery(sender)) {
    link_.Routing().ShowInServerWindow(mcAction, FormatMessage(mcAction, {sender + "!" + std::string(e.UserHost()), text}));
    return;
  }
  const std::string shown = own ? link_.CurrentNick() : sender;
  const std::string window = (own || toChannel) ? target : sender;
  targets.ShowInTarget(window, mcAction, FormatMessage(mcAction, {shown, text}));
  if (TLinkListener* listener = link_.Listener(); listener && !toChannel)
    listener->News(link_, {TNoticeKind::PrivateAction, sender, "", text, own || SameName(sender, link_.CurrentNick()), e.Replayed()},
                   window);
}

void TIRCDispatcher::DccOffer(TIRCEvent& e) {
  const std::string sender(e.Nick()), prefix(e.Prefix()), kind(e.Param(3));
  const TUserRules& rules = UserRules();
  if (SameName(kind, "SEND")) {
    TIncomingDcc offer = SendOfferWords(e.ParamsFrom(4));
    // Judged and shown as it looks: invisible characters could make
    // "foto.exe" pass for a picture, or slip past "*.exe".
    const std::string file = WithoutInvisibleFormatChars(offer.file);
    if (MatchesAnyInList(GlobalData().Read(settings::IgnoreFiles), file)) {
      link_.Routing().ShowRouted(mcNotice, Text(etIgnoredFile, {file, sender}), true, true);
      return;
    }
    const TIgnoreAnswer answer = rules.IgnoreDCCFiles(prefix);
    if (answer.ignored) return ShowIgnored(link_, answer, Text(etIgnoredFile, {file, sender}));
    offer.prefix = prefix;
    QueueDccOffer(link_, std::move(offer));
    return;
  }
  if (SameName(kind, "CHAT")) {
    const std::string protocol(e.Param(4));
    link_.Routing().ShowInServerWindow(mcCtcpRequest, FormatMessage(mcCtcpRequest, {sender, "DCC " + protocol}));
    const TIgnoreAnswer answer = rules.IgnoreDCCChat(prefix);
    if (answer.ignored) return ShowIgnored(link_, answer, Text(etIgnoredChat, {sender}));
    const bool conference = SameName(protocol, "conference");
    // A chat offer would open a window of its own: it passes the same bound
    // as a stranger's first message.
    if (!link_.Limits().MayOpenQueryWindow()) {
      link_.Routing().ShowInServerWindow(
          mcNotice, Text(etChatOfferTooManyWindows, {sender, conference ? kConferenceWords : kPrivateChatWords}));
      return;
    }
    if (conference)
      QueueDccOffer(link_, {"conference", prefix, std::string(e.Param(5)), "", "", ""});
    else
      QueueDccOffer(link_, {"chat", prefix, std::string(e.Param(5)), std::string(e.Param(6)), "", ""});
    return;
  }
  link_.Routing().ShowInServerWindow(mcCtcpRequest, FormatMessage(mcCtcpRequest, {sender, "DCC"}));
  if (link_.Limits().AllowCtcpReply(false)) link_.SendLine("NOTICE " + sender + " :" + CtcpText(Text(etDccNotImplemented)));
}

void TIRCDispatcher::CtcpReply(TIRCEvent& e) {
  const std::string sender(e.Nick()), keyword(e.Param(2));
  std::string text = FormatMessage(mcCtcpReply, {sender, keyword, ""});
  if (SameName(keyword, "PING")) {
    // The link's own probe carries the moment it left, in milliseconds of
    // the program's clock: the lag is measured to the millisecond.
    if (link_.Presence().LagTimerRunning() && SameName(e.Param(1), sender)) {
      if (SameName(sender, link_.CurrentNick())) link_.Presence().LagProbeAnswered(std::string(e.Param(3)));
      return;
    }
    // Other clients stamp whole seconds: anything outside [0, now] is not ours.
    const std::int64_t now = platform::NowUnix();
    const std::int64_t sent = NetworkNumber(e.Param(3), 0, now, now);
    text += Text(etPingReplyTime, {DurationText(SecondsToMilliseconds(now - sent), false)});
  } else if (SameName(keyword, "VERSION") || SameName(keyword, "TIME") || SameName(keyword, "FINGER") ||
             SameName(keyword, "USERINFO") || SameName(keyword, "CLIENTINFO")) {
    text += std::string(e.ParamsFrom(3));
  } else {
    text += Text(etCtcpReplyUnknown);
  }
  link_.Routing().ShowRouted(mcCtcpReply, text, true, true);
}
