#pragma once
// A Qt popup menu made from the items a behaviour class describes: its
// submenus in the order they first appear, the default item in bold, the
// check marks; picking an item hands its name back.
#include <QMenu>
#include <functional>
#include <string>
#include <vector>

#include "irc/popup_items.h"

// The menu belongs to `parent`; the caller shows it (exec or popup).
QMenu* BuildPopupMenu(const std::vector<TPopupItem>& items, std::function<void(const std::string& name)> run,
                      QWidget* parent);
