/*
 * Judges the typed name against the user list after trimming it. Status and StatusText feed the
 * status line, while MayAccept decides whether OK may close.
 */
#include "dialogs/new_user_form.h"

#include "config/names.h"
#include "config/users_list.h"
#include "dialogs/dialog_texts.h"

TNewUserForm::TNewUserForm(const TIRCUsersList& users, std::string initial, bool renaming)
    : text(initial), users_(users), original_(renaming ? std::move(initial) : std::string()) {}

TNameStatus TNewUserForm::Status() const {
  const std::string name = Trim(text);
  if (name.empty()) return TNameStatus::Invalid;
  // A name SameName finds equal to the one being renamed is not reported as existing, though
  // MayAccept still refuses it.
  if (users_.NameExists(name) && !(!original_.empty() && SameName(name, original_))) return TNameStatus::Exists;
  return TNameStatus::Correct;
}

std::string TNewUserForm::StatusText() const {
  switch (Status()) {
    case TNameStatus::Invalid: return dialog_texts::kNameInvalid;
    case TNameStatus::Exists: return dialog_texts::kNameExists;
    case TNameStatus::Correct: break;
  }
  return dialog_texts::kNameCorrect;
}

bool TNewUserForm::MayAccept() const {
  const std::string name = Trim(text);
  return !name.empty() && !users_.NameExists(name);
}
