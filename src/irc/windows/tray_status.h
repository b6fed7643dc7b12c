#pragma once
// The tray icon's behaviour: what is unread since the user last looked at
// the program, the tooltip that says so, and whether the user put the
// program's windows away with a click on the icon. The Qt tray paints it.
#include <string>

#include "text/desktop_notice.h"

class TTrayStatus {
 public:
  // News while the program was in the background.
  void Unread(const TDesktopNotice& notice);
  // The user came back to the program: everything counts as seen.
  void Seen();
  int UnreadCount() const { return unread_; }
  bool HasUnread() const { return unread_ > 0; }
  // "Murmel", or "Murmel - 3 novità" and the latest news on a second line.
  std::string ToolTip() const;

  // A click on the icon: the windows go away, or come back.
  void Toggle() { windowsHidden_ = !windowsHidden_; }
  void WindowsShown() { windowsHidden_ = false; }
  bool WindowsHidden() const { return windowsHidden_; }
  // The menu's first item.
  static const char* ShowHideCaption() { return "Mostra/Nascondi"; }
  static const char* ExitCaption() { return "Esci"; }

 private:
  int unread_ = 0;
  std::string latest_;
  bool windowsHidden_ = false;
};
