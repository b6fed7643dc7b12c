#pragma once
// The "Finestre" menu of the main bar: every open IRC window, grouped by the
// connection it belongs to (its server window first, then its channels and
// private conversations in the order they opened), DCC chats in a group of
// their own; Alt+1..9 and Ctrl+Tab walk the same order.
#include <string>
#include <vector>

class TIRCFormBase;

struct TWindowGroup {
  // The connection's network, with the user's nick when another connection
  // has the same network; "DCC" for the chats.
  std::string caption;
  std::vector<TIRCFormBase*> windows;
};

// The groups of the given windows (oldest first, as AllIRCForms has them).
std::vector<TWindowGroup> WindowGroups(const std::vector<TIRCFormBase*>& forms);
// The windows of the groups one after the other.
std::vector<TIRCFormBase*> WindowOrder(const std::vector<TWindowGroup>& groups);
// What a window's news level looks like in front of its name: nothing, "*"
// for new lines, "**" for something about the user, "!" for a line naming
// the user.
std::string NewsMark(int level);
