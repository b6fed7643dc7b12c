/*
 * Builds a QMenu from the given items, placing each under its named submenu if it has one. The
 * std::map creates each submenu once, on its first item, so submenus appear in the order they are
 * first named. Each action hands its own item name back to run when triggered.
 */
#include "ui/popup_menu.h"

#include <map>

#include "ui/qt_text.h"

QMenu* BuildPopupMenu(const std::vector<TPopupItem>& items, std::function<void(const std::string& name)> run,
                      QWidget* parent) {
  auto* menu = new QMenu(parent);
  std::map<std::string, QMenu*> submenus;
  for (const TPopupItem& item : items) {
    QMenu* into = menu;
    if (!item.submenu.empty()) {
      // The reference is null the first time a submenu name is seen, so the submenu is added then;
      // later items with the same name reuse it.
      QMenu*& sub = submenus[item.submenu];
      if (!sub) sub = menu->addMenu(ToQString(item.submenu));
      into = sub;
    }
    QAction* action = into->addAction(ToQString(item.caption));
    action->setObjectName(QString::fromStdString(item.name));
    action->setVisible(item.visible);
    action->setEnabled(item.enabled);
    action->setCheckable(item.checkable);
    action->setChecked(item.checked);
    if (item.isDefault) {
      QFont bold = action->font();
      bold.setBold(true);
      action->setFont(bold);
    }
    const std::string name = item.name;
    // The name is copied into the lambda so it does not depend on the items vector. The menu as
    // context ends the connection when the menu is deleted.
    QObject::connect(action, &QAction::triggered, menu, [run, name] { run(name); });
  }
  return menu;
}
