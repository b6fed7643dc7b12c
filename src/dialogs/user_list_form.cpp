#include "dialogs/user_list_form.h"

#include <algorithm>

#include "config/ini_file.h"
#include "config/users_list.h"

namespace {

// Nobody keeps more preset messages than the input line remembers; a count
// that says otherwise is a damaged file, not a reason to read for ever.
constexpr std::int64_t kMaxStoredMessages = 1000;

// What the controls show without a selection.
TIRCUser BlankPerson() {
  TIRCUser blank;
  blank.Name.clear();
  blank.OpRequest.Password.clear();
  blank.VoiceRequest.Password.clear();
  blank.QUERY_UserIgnoredAdvise = false;
  blank.DCC_Chat_UserIgnoredAdvise = false;
  return blank;
}

}  // namespace

TUserListForm::TUserListForm(TIRCUsersList& users) : users_(users) {}

void TUserListForm::Show() {
  selected_ = users_.Count() > 0 ? 0 : -1;
  selectedMask_ = -1;
  Changed();
}

void TUserListForm::Hide() { users_.Save(); }

bool TUserListForm::AddPerson(const std::string& name, const std::string& mask) {
  if (!askName) return false;
  const std::optional<std::string> chosen = askName(name, false);
  if (!chosen) return false;
  auto person = std::make_unique<TIRCUser>();
  person->SetName(*chosen);
  person->Masks.push_back(mask);
  users_.Add(std::move(person));
  return true;
}

int TUserListForm::Count() const { return users_.Count(); }

std::string TUserListForm::RowName(int row) const {
  const TIRCUser* user = users_.At(row);
  return user ? user->Name : std::string();
}

bool TUserListForm::RowChecked(int row) const {
  const TIRCUser* user = users_.At(row);
  return user && user->Active;
}

void TUserListForm::SetRowChecked(int row, bool on) {
  if (TIRCUser* user = users_.At(row)) user->Active = on;
}

void TUserListForm::Select(int row) {
  selected_ = users_.At(row) ? row : -1;
  selectedMask_ = -1;
  Changed();
}

TIRCUser* TUserListForm::Person() const { return users_.At(selected_); }

const TIRCUser& TUserListForm::Shown() const {
  static const TIRCUser blank = BlankPerson();
  const TIRCUser* person = Person();
  return person ? *person : blank;
}

void TUserListForm::Edit(const std::function<void(TIRCUser&)>& change) {
  if (TIRCUser* person = Person()) change(*person);
}

void TUserListForm::SelectMask(int index) {
  const TIRCUser* person = Person();
  selectedMask_ = person && index >= 0 && index < static_cast<int>(person->Masks.size()) ? index : -1;
  Changed();
}

void TUserListForm::NewUser() {
  if (!AddPerson("", "*!*@*")) return;
  selected_ = users_.Count() - 1;
  selectedMask_ = -1;
  Changed();
}

void TUserListForm::DeleteUser() {
  if (!Person()) return;
  users_.RemoveAt(selected_);
  selected_ = selectedMask_ = -1;
  Changed();
}

void TUserListForm::RenameUser() {
  TIRCUser* person = Person();
  if (!person || !askName) return;
  if (const std::optional<std::string> name = askName(person->Name, true)) person->SetName(*name);
  Changed();
}

void TUserListForm::MoveUp() {
  if (!UpEnabled()) return;
  users_.Move(selected_, selected_ - 1);
  --selected_;
  Changed();
}

void TUserListForm::MoveDown() {
  if (!DownEnabled()) return;
  users_.Move(selected_, selected_ + 1);
  ++selected_;
  Changed();
}

void TUserListForm::NewMask() {
  TIRCUser* person = Person();
  if (!person || !askMask) return;
  if (const std::optional<std::string> mask = askMask(TMaskEdit())) {
    person->Masks.push_back(*mask);
    Changed();
  }
}

void TUserListForm::EditMask() {
  TIRCUser* person = Person();
  if (!person || selectedMask_ < 0 || !askMask) return;
  std::string& mask = person->Masks[static_cast<std::size_t>(selectedMask_)];
  if (const std::optional<std::string> edited = askMask(TMaskEdit::FromMask(mask))) {
    mask = *edited;
    Changed();
  }
}

void TUserListForm::DeleteMask() {
  TIRCUser* person = Person();
  if (!person || selectedMask_ < 0) return;
  person->Masks.erase(person->Masks.begin() + selectedMask_);
  selectedMask_ = -1;
  Changed();
}

std::vector<std::string> TUserListForm::StoredMessages(const std::string& section) {
  const TIniManager storics(ilApplication, "storics.ini");
  const std::int64_t count = std::clamp<std::int64_t>(storics.ReadInteger(section, "Count", 0), 0, kMaxStoredMessages);
  std::vector<std::string> messages;
  for (std::int64_t i = 1; i <= count; ++i) {
    std::string message = storics.ReadString(section, std::to_string(i), "");
    if (!message.empty()) messages.push_back(std::move(message));
  }
  return messages;
}

void TUserListForm::Changed() {
  if (OnChanged) OnChanged();
}
