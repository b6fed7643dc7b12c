#pragma once
// The one way the engine tells the desktop about news while the user is in
// another program: the settings and whether the program is active are read
// here, the notice is formed by the text layer's rules, and the desktop's
// services show it.
#include <functional>
#include <string>

#include "irc/protocol/link_listener.h"
#include "text/desktop_notice.h"

class TIRCServerLink;

// What a link's news does on the desktop: a notice whose click brings up
// the conversation (or the server window), and a private message makes the
// taskbar flash while the program is in the background. The main window
// listens to its links with it.
class TDesktopAttention : public TLinkListener {
 public:
  void News(TIRCServerLink& link, const TNoticeEvent& event, const std::string& window) override;
  void PrivateMessageArrived(TIRCServerLink& link) override;
  // The main window's taskbar flashing.
  std::function<void()> OnPrivateMessage;
};

// Whether the user is looking at the program: then its own windows say it
// all and the desktop is told nothing. The main window keeps it; without
// one, no window of the program can be the active one.
void SetApplicationActive(bool active);
bool ApplicationIsActive();

// Tells the desktop when the rules say so; `bringUp` (may be empty) is what
// a click on the notification does.
void TellDesktop(const TNoticeEvent& event, std::function<bool()> bringUp = nullptr);

// A click on a notice about a conversation brings its window back; false
// when the link or the window has gone since.
std::function<bool()> BringUpConversation(TIRCServerLink& link, const std::string& name);
// A click on an invitation brings up the link's server window, where the
// invitation was shown.
std::function<bool()> BringUpServerWindow(TIRCServerLink& link);
