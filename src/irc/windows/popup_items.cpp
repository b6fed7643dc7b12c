/*
 * Small builders for TPopupItem. A submenu is an item with a null action and a non-empty `items`
 * list. A separator is a default item with an empty caption and no name.
 */
#include "irc/windows/popup_items.h"

TPopupItem PopupItem(std::string name, std::string caption, std::function<void()> action, bool enabled) {
  TPopupItem item;
  item.name = std::move(name);
  item.caption = std::move(caption);
  item.enabled = enabled;
  item.action = std::move(action);
  return item;
}

TPopupItem PopupSubmenu(std::string name, std::string caption, std::vector<TPopupItem> items, bool enabled) {
  TPopupItem menu = PopupItem(std::move(name), std::move(caption), nullptr, enabled);
  menu.items = std::move(items);
  return menu;
}

TPopupItem PopupSeparator() { return TPopupItem{}; }

// The search is depth-first, and an item is tested before the contents of its submenu. The first
// match wins, and hidden or disabled items match too.
const TPopupItem* FindPopupItem(const std::vector<TPopupItem>& items, std::string_view name) {
  for (const TPopupItem& item : items) {
    if (item.name == name) return &item;
    if (const TPopupItem* inner = FindPopupItem(item.items, name)) return inner;
  }
  return nullptr;
}
