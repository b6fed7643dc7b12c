#pragma once
// A Qt popup menu made from the items a behaviour class describes: hidden
// items left out, separators, submenus, the default item in bold, the check
// marks; picking an item runs its action.
#include <QMenu>
#include <functional>
#include <vector>

#include "irc/windows/popup_items.h"

// The menu belongs to `parent`; the caller shows it (exec or popup).
// `alive` answers whether what the actions act on is still there: the
// window may lose its behaviour class while the menu is open.
QMenu* BuildPopupMenu(const std::vector<TPopupItem>& items, QWidget* parent, std::function<bool()> alive);
