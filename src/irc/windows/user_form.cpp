/*
 * A private-conversation window: the settings decide auto-logging and the background beep, and
 * plain typed lines go to the partner as /QUERY.
 */
#include "irc/windows/user_form.h"

#include "config/global_data.h"
#include "config/names.h"
#include "platform/beep.h"
#include "text/message_categories.h"

TUserForm::TUserForm(TLinkContext& link) : TChatForm(link) {}

bool TUserForm::AutoLogWanted() const { return GlobalData().Read(settings::AutoPrivate); }

void TUserForm::LineArrived(bool active, bool) {
  if (!active && GlobalData().Read(settings::BeepOnQueryMessages)) platform::Beep();
}

std::string TUserForm::PrepareText(const std::string& text) {
  std::string prepared = TChatForm::PrepareText(text);
  // Empty text and slash commands pass unchanged; "hi" typed to Target() "bob" becomes "/QUERY bob
  // :hi".
  if (prepared.empty() || prepared[0] == '/') return prepared;
  return "/QUERY " + Target() + " :" + prepared;
}
