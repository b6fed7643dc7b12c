/*
 * Keeps a registry of every IRC window, added on construction and removed on destruction, plus the
 * active one, and manages the news level and flashing each window reports to its view.
 */
#include "irc/windows/irc_form_base.h"

#include <algorithm>

namespace {

struct FormRegistry {
  std::vector<TIRCFormBase*> forms;
  TIRCFormBase* active = nullptr;
};

FormRegistry& Registry() {
  static FormRegistry registry;
  return registry;
}

}  // namespace

TIRCFormBase* ActiveIRCForm() { return Registry().active; }
const std::vector<TIRCFormBase*>& AllIRCForms() { return Registry().forms; }

TIRCFormBase::TIRCFormBase() { Registry().forms.push_back(this); }

TIRCFormBase::~TIRCFormBase() {
  FormRegistry& r = Registry();
  // A destroyed active window also clears the active pointer, so ActiveIRCForm never returns a
  // freed window.
  r.forms.erase(std::remove(r.forms.begin(), r.forms.end(), this), r.forms.end());
  if (r.active == this) r.active = nullptr;
}

bool TIRCFormBase::IsActive() const { return Registry().active == this; }

void TIRCFormBase::SetNewsLevel(int level) {
  // Levels 1 then 3 give 3; a later 1 is ignored; 5 is clamped to 3; 0 resets it and stops
  // flashing.
  level = std::clamp(level, 0, 3);
  if (level > newsLevel_ || (level == 0 && newsLevel_ != 0)) {
    newsLevel_ = level;
    SetFlashing(level > 0);
  }
}

std::function<void(TIRCFormBase&)>& TIRCFormBase::ActivationListener() {
  static std::function<void(TIRCFormBase&)> listener;
  return listener;
}

void TIRCFormBase::SetActive(bool active) {
  FormRegistry& r = Registry();
  if (active) {
    r.active = this;
    SetFlashing(false);
    if (ActivationListener()) ActivationListener()(*this);
  } else if (r.active == this) {
    r.active = nullptr;
  }
}

void TIRCFormBase::SetFlashing(bool on) {
  if (on == flashing_) return;
  flashing_ = on;
  if (OnFlashChanged) OnFlashChanged(on);
}
