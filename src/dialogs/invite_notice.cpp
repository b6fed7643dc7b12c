/*
 * Allows one invitation notice at a time; a guard clears the open flag when show returns or
 * throws.
 */
#include "dialogs/invite_notice.h"

bool TInviteNotice::open_ = false;

bool TInviteNotice::AskInviteJoin(const std::string& nick, const std::string& channel, const TShow& show) {
  if (open_ || !show) return false;
  struct TOpen {
    TOpen() { open_ = true; }
    ~TOpen() { open_ = false; }
  } open;
  return show(nick, channel);
}
