/*
 * SetNewsLevel and SetActive both go through SetFlashing, which calls OnFlashChanged only when
 * flashing actually changes.
 */
#include "irc/irc_form_base.h"

#include <algorithm>

void TIRCFormBase::SetNewsLevel(int level) {
  level = std::clamp(level, 0, 3);
  // For example, at level 2 a 1 is ignored and a 3 is taken, while a 0 clears the level and stops
  // the flashing.
  if (level > newsLevel_ || (level == 0 && newsLevel_ != 0)) {
    newsLevel_ = level;
    SetFlashing(level > 0);
  }
}

void TIRCFormBase::SetActive(bool active) {
  active_ = active;
  if (active) SetFlashing(false);
}

void TIRCFormBase::SetFlashing(bool on) {
  if (on == flashing_) return;
  flashing_ = on;
  if (OnFlashChanged) OnFlashChanged(on);
}
