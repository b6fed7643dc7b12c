// What other users say to the user: channel and private messages, notices,
// CTCP requests and replies.
#include "config/global_data.h"
#include "config/names.h"
#include "irc/comm_list.h"
#include "irc/dispatcher.h"
#include "irc/irc_event.h"
#include "irc/irc_texts.h"
#include "irc/network_numbers.h"
#include "irc/server_link.h"
#include <cstdlib>

#include "platform/beep.h"
#include "platform/clock.h"
#include "text/time_texts.h"
#include "text/highlight.h"
#include "text/message_categories.h"

namespace {

// The CTCP keyword is the first word of the text after the target.
std::string CtcpKeyword(const TIRCEvent& e) { return std::string(e.Param(2)); }

}  // namespace

void TIRCDispatcher::ChannelMessage(TIRCEvent& e) {
  const int category = IsHighlighted(e.Param(2)) ? mcHighlight : mcMessage;
  link_.Targets().ShowInTarget(std::string(e.Param(1)), category, FormatMessage(category, {e.Nick(), e.Param(2)}));
}

void TIRCDispatcher::PrivateMessage(TIRCEvent& e) {
  const std::string sender = std::string(e.Nick()), text = std::string(e.Param(2));
  TIRCCommList& targets = link_.Targets();
  // A line naming the same nick as sender and receiver is the program's own:
  // it opens a conversation, or shows the user's own text in it.
  if (SameName(e.Param(1), sender)) {
    if (text.empty()) targets.EnsureTarget(sender);
    else targets.ShowInTarget(sender, mcMessage, FormatMessage(mcMessage, {link_.CurrentNick(), text}));
    return;
  }
  const int category = IsHighlighted(text) ? mcHighlight : mcMessage;
  targets.EnsureTarget(sender);
  targets.SetTargetTextIfEmpty(sender, std::string(e.UserHost()));
  targets.ShowInTarget(sender, category, FormatMessage(category, {sender, text}));
}

void TIRCDispatcher::Notice(TIRCEvent& e) {
  const std::string target = std::string(e.Param(1)), sender = std::string(e.Nick());
  const bool toChannel = IsChannelName(target);
  const std::string text = FormatMessage(mcNotice, {toChannel ? sender + ":" + target : sender, std::string(e.Param(2))});
  const TGlobalData& g = GlobalData();
  link_.ShowRouted(mcNotice, text, g.Read(settings::NoticeInActiveWnd), g.Read(settings::NoticeInServerWnd));
  TConversationWindow* window = link_.Targets().TargetWindow(toChannel ? target : sender);
  if (window && !window->IsActive()) window->AddLine(mcNotice, text);
  if (g.Read(settings::NoticeMakeBeep)) platform::Beep();
}

void TIRCDispatcher::Ctcp(TIRCEvent& e) {
  const std::string target = std::string(e.Param(1)), sender = std::string(e.Nick()), keyword = CtcpKeyword(e);
  if (SameName(keyword, "ACTION")) {
    const std::string text = std::string(e.ParamsFrom(3));
    const bool own = SameName(target, sender);
    const std::string shown = own ? link_.CurrentNick() : sender;
    const std::string window = (own || IsChannelName(target)) ? target : sender;
    link_.Targets().ShowInTarget(window, mcAction, FormatMessage(mcAction, {shown, text}));
    return;
  }
  if (SameName(keyword, "PING")) {
    // The link's own lag probe: answered, never reported. Answers to other
    // users wait for the reply gate that guards against CTCP floods.
    const bool ownProbe = SameName(sender, target) && SameName(sender, link_.CurrentNick());
    if (!(ownProbe && link_.LagTimerRunning()))
      link_.ShowInServerWindow(mcCtcpRequest, FormatMessage(mcCtcpRequest, {sender, keyword}));
    if (ownProbe) link_.SendLine("NOTICE " + sender + " :\x01PING " + std::string(e.Param(3)) + "\x01");
    return;
  }
  link_.ShowInServerWindow(mcCtcpRequest, FormatMessage(mcCtcpRequest, {sender, keyword}));
}

void TIRCDispatcher::CtcpReply(TIRCEvent& e) {
  const std::string keyword = CtcpKeyword(e);
  if (SameName(keyword, "PING")) {
    // The time our request carried: anything outside [0, now] is not ours.
    const std::int64_t now = platform::NowUnix();
    const std::int64_t sent = NetworkNumber(e.Param(3), 0, now, now);
    const std::int64_t ms = SecondsToMilliseconds(now - sent);
    if (link_.LagTimerRunning() && SameName(e.Param(1), e.Nick())) return link_.SetLag(ms);
    link_.ShowRouted(mcCtcpReply,
                     FormatMessage(mcCtcpReply, {std::string(e.Nick()), keyword, ""}) +
                         irc_texts::Text(irc_texts::etPingReplyTime, {DurationText(ms, false)}),
                     true, true);
    return;
  }
  std::string text = FormatMessage(mcCtcpReply, {std::string(e.Nick()), keyword, ""});
  text += std::string(e.ParamsFrom(3));
  link_.ShowRouted(mcCtcpReply, text, true, true);
}
