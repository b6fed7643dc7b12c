#pragma once
// "Lista persone": the user database edited in place. The selected row is
// the person every control edits; each change goes into that person at once,
// and the whole database is written when the dialog hides.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/irc_user.h"
#include "dialogs/mask_edit.h"

class TIRCUsersList;

class TUserListForm {
 public:
  explicit TUserListForm(TIRCUsersList& users);

  // The questions the buttons ask, answered by the view's dialogs (or a
  // test): the name dialog (field text, renaming: the person's own name)
  // and the mask editor. None is a cancel.
  std::function<std::optional<std::string>(const std::string& initial, bool renaming)> askName;
  std::function<std::optional<std::string>(const TMaskEdit& initial)> askMask;

  // Refills the rows from the database and selects the first person.
  void Show();
  // Saves the database to its file; a failure to write is not the user's
  // problem here.
  void Hide();
  // Asks for the new person's name (suggesting `name`); on OK appends the
  // person, active, with the mask. A mask that matches everyone (or none)
  // is never given: the person gets `nick!*@*` instead, from `name` or, when
  // that is empty, from the name chosen. Answers whether one was added.
  bool AddPerson(const std::string& name, const std::string& mask);

  // The rows: one per person, in database order.
  int Count() const;
  std::string RowName(int row) const;
  bool RowChecked(int row) const;
  // The row's check box and the box "Attivo": the person's enabled flag.
  void SetRowChecked(int row, bool on);
  int Selected() const { return selected_; }
  void Select(int row);

  // The person the controls show: the selected one, or a blank one whose
  // boxes are all clear except the two password boxes, with "Solo sui
  // canali" chosen.
  const TIRCUser& Shown() const;
  // Applies a control's change to the selected person; nothing without one.
  // A change that would give op, voice or a greeting to everybody (one of
  // those rules on, and a mask that matches everyone) is refused: the
  // person stays as it was and `tell` explains why.
  void Edit(const std::function<void(TIRCUser&)>& change);

  // The mask proposed for a person called `name`: `name!*@*`, without the
  // characters a nick cannot hold; "" when nothing of the name is left.
  static std::string ProposedMask(const std::string& name);
  // Why a mask that matches everyone was refused.
  static std::string EveryoneRefusal(const std::string& mask);

  int SelectedMask() const { return selectedMask_; }
  void SelectMask(int index);

  // Enabling.
  bool EditingEnabled() const { return selected_ >= 0; }
  bool MaskButtonsEnabled() const { return selectedMask_ >= 0; }  // EditMask, DelMask
  bool UpEnabled() const { return selected_ > 0; }
  bool DownEnabled() const { return selected_ >= 0 && selected_ < Count() - 1; }

  // The buttons.
  void NewUser();     // "Inserisci"
  void DeleteUser();  // "&Elimina"
  void RenameUser();  // "Rinomina", a double click on a row
  void MoveUp();      // "Su"
  void MoveDown();    // "Giù"
  void NewMask();
  void EditMask();
  void DeleteMask();

  // The preset kick and greeting messages of "storics.ini", for the
  // histories of the two message fields.
  static std::vector<std::string> StoredMessages(const std::string& section);

  // The rows or the selection changed: the view repaints everything.
  std::function<void()> OnChanged;
  // An explanation for the user (a refused change), shown in a message box.
  std::function<void(const std::string&)> tell;

 private:
  TIRCUser* Person() const;
  void Changed();
  // Replaces the selected person by `edited` unless that gives a rule to
  // everybody; answers whether it did.
  bool Apply(TIRCUser& person, TIRCUser edited);

  TIRCUsersList& users_;
  int selected_ = -1;
  int selectedMask_ = -1;
};
