// What other users say to the user: channel and private messages and
// notices (CTCP requests and replies are in ctcp_handlers.cpp).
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
