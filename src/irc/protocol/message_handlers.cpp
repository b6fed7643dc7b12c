// What other users say to the user: channel and private messages and
// notices (CTCP requests and replies are in ctcp_handlers.cpp).
#include "config/global_data.h"
#include "config/names.h"
#include "config/user_rules.h"
#include "irc/protocol/dispatcher.h"
#include "irc/protocol/ignored_traffic.h"
#include "irc/protocol/irc_event.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/link_listener.h"
#include "irc/protocol/op_voice_requests.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "platform/beep.h"
#include "text/highlight.h"
#include "text/message_categories.h"

using namespace irc_texts;

void TIRCDispatcher::ChannelMessage(TIRCEvent& e) {
  const std::string channel(e.Param(1)), sender(e.Nick());
  const TIgnoreAnswer ignore = UserRules().IgnoreOnChannel(std::string(e.Prefix()), channel);
  if (ignore.ignored) return ShowIgnored(link_, ignore, Text(etIgnoredChannelMessage, {sender, channel}));
  // The user's own line names the user only when quoting somebody.
  const std::string_view ownNick = SameName(sender, link_.CurrentNick()) ? std::string_view() : link_.CurrentNick();
  const int category =
      IsHighlighted(e.Param(2), ownNick, CaseFolder(link_.Features().CaseMapping())) ? mcHighlight : mcMessage;
  if (!e.Replayed()) link_.Targets().NoteSpeakerIn(channel, sender);
  link_.Targets().ShowInTarget(channel, category, FormatMessage(category, {sender, e.Param(2)}));
  if (category == mcHighlight)
    if (TLinkListener* listener = link_.Listener())
      listener->News(link_, {TNoticeKind::Highlight, sender, channel, std::string(e.Param(2)), ownNick.empty(), e.Replayed()},
                     channel);
}

void TIRCDispatcher::PrivateMessage(TIRCEvent& e) {
  const std::string sender(e.Nick()), prefix(e.Prefix()), text(e.Param(2));
  TIRCCommList& targets = link_.Targets();
  // A line naming the same nick as sender and receiver, posted by the
  // program itself, is the user's own (whoever the partner may be, ignored
  // or not): it opens a conversation, or shows the user's own text in it.
  // The same line from the server is a stranger's like any other.
  if (e.SelfGenerated() && SameName(e.Param(1), sender)) {
    // The user asked for this conversation: its window comes to the front.
    const bool opening = !targets.HasTarget(sender);
    targets.EnsureTarget(sender);
    if (!text.empty()) targets.ShowInTarget(sender, mcMessage, FormatMessage(mcMessage, {link_.CurrentNick(), text}));
    if (text.empty() || opening) targets.RestoreTargetWindow(sender);
    return;
  }
  const TIgnoreAnswer ignore = UserRules().IgnoreQuery(prefix);
  if (ignore.ignored) {
    ShowIgnored(link_, ignore, Text(etIgnoredPrivateMessage, {sender}) + (ignore.reply ? Text(etReplySent) : ""));
    SendAutoReply(link_, ignore, sender);
    return;
  }
  if (!e.Replayed() && HandleOpVoiceRequest(link_, prefix, text)) return;
  const int category =
      IsHighlighted(text, link_.CurrentNick(), CaseFolder(link_.Features().CaseMapping())) ? mcHighlight : mcMessage;
  // Strangers may open only so many windows in a while: a storm of private
  // messages from thousands of nicks goes to the server window instead.
  if (!targets.AdmitQuery(sender)) {
    link_.Routing().ShowInServerWindow(category, FormatMessage(category, {sender + "!" + std::string(e.UserHost()), text}));
    return;
  }
  // Somebody talks to the user privately: the taskbar says so while the
  // program is in the background.
  TLinkListener* listener = link_.Listener();
  if (listener) listener->PrivateMessageArrived(link_);
  targets.SetTargetTextIfEmpty(sender, std::string(e.UserHost()));
  targets.ShowInTarget(sender, category, FormatMessage(category, {sender, text}));
  // A copy of what the user said from another program on the same nick is
  // no news to the user.
  if (listener)
    listener->News(link_, {TNoticeKind::PrivateMessage, sender, "", text, SameName(sender, link_.CurrentNick()), e.Replayed()},
                   sender);
}

void TIRCDispatcher::Notice(TIRCEvent& e) {
  const std::string target = std::string(e.Param(1)), sender = std::string(e.Nick());
  const bool toChannel = link_.Features().IsChannel(target) || IsChannelName(target);
  const std::string text = FormatMessage(mcNotice, {toChannel ? sender + ":" + target : sender, std::string(e.Param(2))});
  const TGlobalData& g = GlobalData();
  link_.Routing().ShowRouted(mcNotice, text, g.Read(settings::NoticeInActiveWnd), g.Read(settings::NoticeInServerWnd));
  TConversationWindow* window = link_.Targets().TargetWindow(toChannel ? target : sender);
  if (window && !window->IsActive()) window->AddLine(mcNotice, text);
  if (g.Read(settings::NoticeMakeBeep)) platform::Beep();
}
