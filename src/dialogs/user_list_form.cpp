#include "dialogs/user_list_form.h"

#include <algorithm>
#include <string_view>

#include "config/ini_file.h"
#include "config/mask.h"
#include "config/names.h"
#include "config/users_list.h"
#include "dialogs/dialog_texts.h"
#include "text/positional_format.h"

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

// The rules that act on whoever the masks match when they join: op, voice
// and the greeting. With a mask that matches everyone they would act on
// every member of every channel.
struct TReach {
  unsigned rules = 0;  // one bit per rule that is on
  int everyoneMasks = 0;
};

TReach ReachOf(const TIRCUser& u) {
  TReach reach;
  reach.rules = (u.AutoOp ? 1u : 0u) | (u.AutoVoice ? 2u : 0u) | (u.AutoHi ? 4u : 0u);
  for (const std::string& mask : u.Masks)
    if (MatchesEveryone(mask)) ++reach.everyoneMasks;
  return reach;
}

std::string FirstEveryoneMask(const TIRCUser& u) {
  for (const std::string& mask : u.Masks)
    if (MatchesEveryone(mask)) return mask;
  return {};
}

}  // namespace

std::string TUserListForm::ProposedMask(const std::string& name) {
  std::string nick;
  for (const char c : name)
    if (static_cast<unsigned char>(c) > 32 && std::string_view("*?!@,").find(c) == std::string_view::npos) nick += c;
  return nick.empty() ? std::string() : nick + "!*@*";
}

std::string TUserListForm::EveryoneRefusal(const std::string& mask) {
  return FormatPositional(dialog_texts::kMaskMatchesEveryone, {mask});
}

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
  // Added here, the person is meant to be recognised: the rules ticked for
  // them apply at once.
  person->Active = true;
  const std::string given =
      Trim(mask).empty() || MatchesEveryone(mask) ? ProposedMask(name.empty() ? *chosen : name) : mask;
  if (!given.empty()) person->Masks.push_back(given);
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
  TIRCUser* user = users_.At(row);
  if (!user || user->Active == on) return;
  user->Active = on;
  Changed();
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
  TIRCUser* person = Person();
  if (!person) return;
  TIRCUser edited = *person;
  change(edited);
  if (!Apply(*person, std::move(edited))) Changed();  // the controls show the person as it stayed
}

bool TUserListForm::Apply(TIRCUser& person, TIRCUser edited) {
  const TReach before = ReachOf(person), after = ReachOf(edited);
  // A person stored so before is left alone; what is refused is a change
  // that switches a rule on, or adds such a mask, while the other is there.
  const bool widens = (after.rules & ~before.rules) != 0 || after.everyoneMasks > before.everyoneMasks;
  if (after.rules != 0 && after.everyoneMasks > 0 && widens) {
    if (tell) tell(EveryoneRefusal(FirstEveryoneMask(edited)));
    return false;
  }
  person = std::move(edited);
  return true;
}

void TUserListForm::SelectMask(int index) {
  const TIRCUser* person = Person();
  selectedMask_ = person && index >= 0 && index < static_cast<int>(person->Masks.size()) ? index : -1;
  Changed();
}

void TUserListForm::NewUser() {
  if (!AddPerson("", "")) return;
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
    TIRCUser edited = *person;
    edited.Masks.push_back(*mask);
    Apply(*person, std::move(edited));
    Changed();
  }
}

void TUserListForm::EditMask() {
  TIRCUser* person = Person();
  if (!person || selectedMask_ < 0 || !askMask) return;
  const auto index = static_cast<std::size_t>(selectedMask_);
  if (const std::optional<std::string> mask = askMask(TMaskEdit::FromMask(person->Masks[index]))) {
    TIRCUser edited = *person;
    edited.Masks[index] = *mask;
    Apply(*person, std::move(edited));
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
