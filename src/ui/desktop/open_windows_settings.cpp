#include "ui/desktop/open_windows_settings.h"

#include <QApplication>
#include <QWidget>

#include "irc/windows/chat_form.h"
#include "text/spelling.h"
#include "ui/windows/chat_window_view.h"
#include "ui/windows/server_window_view.h"

void ApplySettingsToOpenWindows(QWidget* mainWindow) {
  // Hidden windows too: a minimised or not yet shown window must not come
  // back in the old colours.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* server = qobject_cast<TServerWindowView*>(window)) server->ApplyColors();
    else if (auto* chat = qobject_cast<TChatWindowView*>(window)) chat->ApplyColors();
    else window->update();
  }
  if (mainWindow) mainWindow->update();
  // Logging switched on for channels or conversations starts in the windows
  // already open, not only in those opened later.
  ApplyLogSettingsToOpenWindows();
  // The input lines mark again, or stop marking, once the dictionary asked
  // for is there.
  Spelling().ApplySettings();
}
