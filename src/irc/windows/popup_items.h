#pragma once
// One item of a window's popup menu as the behaviour class describes it: its
// caption, whether it is enabled, shown, ticked or the default, the submenu
// it opens, and what it does. The popups are built afresh each time one
// opens, so enabling and check marks reflect that moment; the view turns the
// list into a menu and runs the action of the item the user picks.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TPopupItem {
  std::string name;     // USER_Op, MENU_WhoIs, SetAway...
  std::string caption;  // "" for a separator
  bool enabled = true;
  bool visible = true;  // hidden items are left out of the menu
  bool checkable = false;
  bool checked = false;
  bool isDefault = false;  // shown in bold; a double click does the same
  std::vector<TPopupItem> items;  // a submenu when not empty
  std::function<void()> action;
};

TPopupItem PopupItem(std::string name, std::string caption, std::function<void()> action, bool enabled = true);
TPopupItem PopupSubmenu(std::string name, std::string caption, std::vector<TPopupItem> items, bool enabled = true);
TPopupItem PopupSeparator();

// The item of that name, also inside submenus; null when there is none.
const TPopupItem* FindPopupItem(const std::vector<TPopupItem>& items, std::string_view name);
