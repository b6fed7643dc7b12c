/*
 * Holds the process-wide flag of whether the program is active, false until set, and turns news
 * into desktop notices whose click action checks that the link is still alive before using it.
 */
#include "irc/windows/desktop_notices.h"

#include <memory>

#include "config/global_data.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"

namespace {

bool applicationActive = false;

}  // namespace

void SetApplicationActive(bool active) { applicationActive = active; }
bool ApplicationIsActive() { return applicationActive; }

void TellDesktop(const TNoticeEvent& event, std::function<bool()> bringUp) {
  const TGlobalData& g = GlobalData();
  TNoticeCircumstances now;
  now.notificationsOn = g.Read(settings::DesktopNotifications);
  now.trayOn = g.Read(settings::TrayIcon);
  now.applicationActive = ApplicationIsActive();
  // Settings and activity are read per event, so a changed preference applies to the next notice.
  if (!ShouldNotify(event, now)) return;
  TDesktopNotice notice = FormDesktopNotice(event, now);
  notice.bringUp = std::move(bringUp);
  UIServices().Notify(notice);
}

void TDesktopAttention::News(TIRCServerLink& link, const TNoticeEvent& event, const std::string& window) {
  TellDesktop(event, window.empty() ? BringUpServerWindow(link) : BringUpConversation(link, window));
}

void TDesktopAttention::PrivateMessageArrived(TIRCServerLink&) {
  if (OnPrivateMessage) OnPrivateMessage();
}

std::function<bool()> BringUpConversation(TIRCServerLink& link, const std::string& name) {
  // The alive token is checked first because the captured link reference may no longer be valid
  // when the notice is clicked.
  return [alive = link.AliveToken(), &link, name] {
    if (alive.expired()) return false;
    TIRCCommChanUser* target = link.Targets().Find(name);
    // A conversation whose window has closed since gives false, and nothing is restored.
    if (!target || !target->Window()) return false;
    target->RestoreWindow();
    return true;
  };
}

std::function<bool()> BringUpServerWindow(TIRCServerLink& link) {
  return [alive = link.AliveToken(), &link] {
    if (alive.expired()) return false;
    Desktop().MainWindow().ShowServerWindow(link);
    return true;
  };
}
