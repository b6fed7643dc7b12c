#pragma once
// One item of a window's popup menu as the behaviour class describes it: the
// view builds its menu from a list of these, and hands the name of the item
// the user picked back to the behaviour class.
#include <string>

struct TPopupItem {
  std::string name;
  std::string caption;
  std::string submenu;  // the caption of the submenu holding it; "" at the top
  bool visible = true;
  bool enabled = true;
  bool checkable = false;
  bool checked = false;
  bool isDefault = false;  // shown in bold; a double click does the same
};
