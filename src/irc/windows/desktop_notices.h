#pragma once
// The one way the engine tells the desktop about news while the user is in
// another program: the settings and whether the program is active are read
// here, the notice is formed by the text layer's rules, and the desktop's
// services show it.
#include <functional>
#include <string>

#include "text/desktop_notice.h"

class TIRCServerLink;

// Tells the desktop when the rules say so; `bringUp` (may be empty) is what
// a click on the notification does.
void TellDesktop(const TNoticeEvent& event, std::function<bool()> bringUp = nullptr);

// A click on a notice about a conversation brings its window back; false
// when the link or the window has gone since.
std::function<bool()> BringUpConversation(TIRCServerLink& link, const std::string& name);
// A click on an invitation brings up the link's server window, where the
// invitation was shown.
std::function<bool()> BringUpServerWindow(TIRCServerLink& link);
