/*
 * Opens web links with the desktop and channel links on the window's link, doing nothing for
 * channels when there is no link.
 */
#include "irc/windows/follow_link.h"

#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/link_context.h"

void FollowTextLink(const TTextLink& link, TLinkContext* windowLink) {
  switch (link.kind) {
    case TLinkKind::Web: UIServices().OpenWithDesktop(link.target); break;
    case TLinkKind::Channel:
      if (windowLink) windowLink->OpenChannel(link.target);
      break;
  }
}
