#include "irc/windows/desktop_notices.h"

#include <memory>

#include "config/global_data.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/main_form.h"

void TellDesktop(const TNoticeEvent& event, std::function<bool()> bringUp) {
  const TGlobalData& g = GlobalData();
  TNoticeCircumstances now;
  now.notificationsOn = g.Read(settings::DesktopNotifications);
  now.trayOn = g.Read(settings::TrayIcon);
  // Without a main window no window of the program can be the active one.
  const TMainForm* main = MainForm();
  now.applicationActive = main && main->ApplicationActive();
  if (!ShouldNotify(event, now)) return;
  TDesktopNotice notice = FormDesktopNotice(event, now);
  notice.bringUp = std::move(bringUp);
  UIServices().Notify(notice);
}

std::function<bool()> BringUpConversation(TIRCServerLink& link, const std::string& name) {
  return [alive = link.AliveToken(), &link, name] {
    if (alive.expired()) return false;
    TIRCCommChanUser* target = link.Targets().Find(name);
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
