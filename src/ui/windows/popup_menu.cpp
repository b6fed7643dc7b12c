/*
 * Turns a TPopupItem tree into a Qt menu by recursion. Hidden items are dropped, and an empty
 * caption becomes a separator. An item with children becomes a submenu filled the same way with
 * the same `alive`, and any other item becomes an action.
 */
#include "ui/windows/popup_menu.h"

#include "ui/desktop/qt_text.h"

namespace {

void Fill(QMenu* menu, const std::vector<TPopupItem>& items, const std::function<bool()>& alive) {
  for (const TPopupItem& item : items) {
    if (!item.visible) continue;
    if (item.caption.empty()) {
      menu->addSeparator();
      continue;
    }
    if (!item.items.empty()) {
      QMenu* sub = menu->addMenu(ToQString(item.caption));
      sub->setObjectName(ToQString(item.name));
      sub->setEnabled(item.enabled);
      Fill(sub, item.items, alive);
      continue;
    }
    QAction* action = menu->addAction(ToQString(item.caption));
    action->setObjectName(ToQString(item.name));
    action->setEnabled(item.enabled);
    action->setCheckable(item.checkable);
    action->setChecked(item.checked);
    if (item.isDefault) {
      QFont bold = action->font();
      bold.setBold(true);
      action->setFont(bold);
    }
    const std::function<void()> run = item.action;
    // The menu is the connection's context, so the connection ends with the menu. `alive` is asked
    // at each trigger, so an action never runs once what it acts on is gone.
    QObject::connect(action, &QAction::triggered, menu, [run, alive] {
      if (run && alive()) run();
    });
  }
}

}  // namespace

QMenu* BuildPopupMenu(const std::vector<TPopupItem>& items, QWidget* parent, std::function<bool()> alive) {
  auto* menu = new QMenu(parent);
  Fill(menu, items, alive);
  return menu;
}
