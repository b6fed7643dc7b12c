#pragma once
// The view of "Lista persone": the people with their check boxes and the
// buttons that order them on the left, the selected person's masks,
// description and notify on top, and the pages of rules ("Automatismi sul
// Join", "Ignora", "Richieste Op e Voice") chosen by the buttons beside
// them. Every control edits the selected person through TUserListForm.
#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/user_list_form.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TIRCEdit;

class TUserListDialog : public QDialog {
  Q_OBJECT
 public:
  TUserListDialog(TUserListForm& form, QWidget* parent = nullptr);
  ~TUserListDialog() override;

  void ShowPage(int page);
  int Page() const;
  QAbstractButton* PageButton(int page) const { return pageButtons_[static_cast<std::size_t>(page)]; }
  QListWidget* UsersListBox() const { return users_; }
  QListWidget* MasksListBox() const { return masks_; }
  TIRCEdit* AutoBanMessage() const { return banMessage_; }
  TIRCEdit* AutoHiMessage() const { return hiMessage_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QWidget* BuildJoinPage();
  QWidget* BuildIgnorePage();
  QWidget* BuildRequestsPage();
  QWidget* BuildRequestGroup(const char* title, const char* prefix, const char* explanation,
                             TOpVoiceRequestFlags TIRCUser::*flags);
  QCheckBox* Box(QWidget* parent, const char* name, const char* caption, const std::function<bool&(TIRCUser&)>& field);
  template <typename Edit>
  Edit* Field(QWidget* parent, const char* name, const char* hint, const std::function<std::string&(TIRCUser&)>& field);
  // Repaints the rows, the selection and every control from the form.
  void Refresh();

  TUserListForm& form_;
  QListWidget* users_;
  QListWidget* masks_;
  QStackedWidget* stack_;
  std::vector<QAbstractButton*> pageButtons_;
  TIRCEdit* banMessage_ = nullptr;
  TIRCEdit* hiMessage_ = nullptr;
  // Every control that edits the person, and how each reads it back.
  std::vector<QWidget*> editors_;
  std::vector<std::function<void(TIRCUser&)>> loaders_;
  QPushButton* delUser_;
  QPushButton* renUser_;
  QPushButton* moveUp_;
  QPushButton* moveDown_;
  QToolButton* newMask_;
  QToolButton* editMask_;
  QToolButton* delMask_;
  // Set while the controls are painted, so that painting is no editing.
  bool loading_ = false;
};

// Shows the dialog modally over the program's user database; with a nick,
// first asks for a new person's name and adds it under the mask (nothing is
// shown when that is cancelled).
void RunUserList(const std::string& nick, const std::string& mask, QWidget* parent);
