#pragma once
// What a link tells whoever watches it from above. The protocol layer calls
// nothing of the windows': news the user would want to know while busy in
// another program, and a private message, go to the link's listener, which
// the main window puts on every link it makes (tests put their own).
#include <string>

#include "text/desktop_notice.h"

class TIRCServerLink;

class TLinkListener {
 public:
  virtual ~TLinkListener() = default;
  // News for the desktop; `window` is the conversation it belongs to, empty
  // for the server window (an invitation).
  virtual void News(TIRCServerLink& link, const TNoticeEvent& event, const std::string& window) = 0;
  // Somebody wrote to the user privately.
  virtual void PrivateMessageArrived(TIRCServerLink& link) = 0;
};
