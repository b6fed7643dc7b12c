// The views of "Lista persone" and "Nome utente": the rows and their check
// boxes, controls that edit the selected person, the enabling, the message
// histories, saving on close, and the name dialog's refusals.
#include "ui/dialogs/user_list_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>

#include "config/users_list.h"
#include "support/test_app.h"
#include "support/view/dialog_driving.h"
#include "ui/windows/irc_edit.h"
#include "ui/dialogs/new_user_dialog.h"
#include "ui/desktop/qt_text.h"

namespace {


// Builds a temporary home with preset ban and greeting messages, two people and a shown dialog.
// Anna is active, with two masks and rules on each page. Bruno is inactive, ignores queries and
// asks for op on all channels rather than on listed ones. The users file is loaded from the
// temporary home and is only written when the dialog closes.
class UserListDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home.WriteFile("storics.ini", "[BanMessages]\nCount=2\n1=Fuori di qui!\n2=Flood\n[HiMessages]\nCount=1\n1=Ciao %s, benvenuto!\n");
    users.Load(home.Path() + "Murmel.usr");
    TIRCUser& anna = users.Add(std::make_unique<TIRCUser>());
    anna.SetName("Anna");
    anna.Active = true;
    anna.Masks = {"anna!*@*.casa.it", "anna_!*@*"};
    anna.Description = "Amica di università";
    anna.AutoOp = true;
    anna.AutoOpChannels = "#prova";
    anna.AutoHi = true;
    anna.AutoHiMessage = "Ciao %s, benvenuta!";
    anna.OpRequest.Active = true;
    anna.OpRequest.Password = "segreta";
    TIRCUser& bruno = users.Add(std::make_unique<TIRCUser>());
    bruno.SetName("Bruno");
    bruno.Masks = {"bruno!*@*"};
    bruno.IgnoreQuery = true;
    bruno.OpRequest.OnChannels = false;
    view = std::make_unique<TUserListDialog>(form);
    view->show();
  }
  template <typename T>
  T* Find(const char* name) {
    T* widget = view->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  // Members are built in this order: the home folder before the list, the list before the form
  // made on it, and the form before the view that SetUp builds on it.
  TempHome home;
  TIRCUsersList users;
  TUserListForm form{users};
  std::unique_ptr<TUserListDialog> view;
};

}  // namespace

TEST_F(UserListDialogTest, ShowsThePeopleAndTheFirstPersonsRules) {
  QListWidget* rows = view->UsersListBox();
  ASSERT_EQ(rows->count(), 2);
  EXPECT_EQ(rows->item(0)->text(), "Anna");
  EXPECT_EQ(rows->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(rows->item(1)->checkState(), Qt::Unchecked);
  // Anna's row is current when the dialog opens, so every control shows her rules.
  EXPECT_EQ(rows->currentRow(), 0);
  EXPECT_EQ(view->MasksListBox()->count(), 2);
  EXPECT_EQ(Find<QLineEdit>("Description")->text(), QString::fromUtf8("Amica di università"));
  EXPECT_TRUE(Find<QCheckBox>("AutoOp")->isChecked());
  EXPECT_EQ(Find<QLineEdit>("AutoOpChannels")->text(), "#prova");
  EXPECT_EQ(view->AutoHiMessage()->text(), "Ciao %s, benvenuta!");
  EXPECT_FALSE(Find<QWidget>("GroupAutoDeOp")->isVisible());
  // All three pages can be reached: the op and voice requests are rules
  // like the others.
  EXPECT_TRUE(view->PageButton(2)->isVisible());
  // Anna is the first row, so she cannot move up. The mask buttons wait for a mask to be selected.
  EXPECT_FALSE(Find<QPushButton>("MoveUp")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("MoveDown")->isEnabled());
  EXPECT_FALSE(Find<QToolButton>("EditMask")->isEnabled());
  view->MasksListBox()->setCurrentRow(1);
  EXPECT_TRUE(Find<QToolButton>("EditMask")->isEnabled());
  EXPECT_TRUE(Find<QToolButton>("DelMask")->isEnabled());

  // The preset messages are in the two message fields' histories.
  EXPECT_EQ(view->AutoBanMessage()->Model().History(), (std::vector<std::string>{"Fuori di qui!", "Flood"}));
  EXPECT_EQ(view->AutoHiMessage()->Model().History(), std::vector<std::string>{"Ciao %s, benvenuto!"});
  SaveShot(*view, "userlist-1-automatismi");

  view->PageButton(1)->click();
  EXPECT_EQ(view->Page(), 1);
  rows->setCurrentRow(1);
  EXPECT_TRUE(Find<QCheckBox>("IgnoreQuery")->isChecked());
  // Bruno, the last row, can move up but not down.
  EXPECT_TRUE(Find<QPushButton>("MoveUp")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("MoveDown")->isEnabled());
  SaveShot(*view, "userlist-2-ignora");
  view->PageButton(2)->click();
  EXPECT_EQ(view->Page(), 2);
  // Bruno's op request has OnChannels false, so the all-channels choice is ticked; Anna has the
  // listed-channels choice.
  EXPECT_TRUE(Find<QRadioButton>("OpAllChannels")->isChecked());
  rows->setCurrentRow(0);
  EXPECT_TRUE(Find<QRadioButton>("OpOnChannels")->isChecked());
  EXPECT_EQ(Find<QLineEdit>("OpPassword")->text(), "segreta");
  SaveShot(*view, "userlist-3-richieste");
}

TEST_F(UserListDialogTest, ControlsEditTheSelectedPersonInPlace) {
  view->UsersListBox()->setCurrentRow(1);
  Find<QCheckBox>("AutoVoice")->click();
  Find<QLineEdit>("NotifyNicks")->setText("bruno,bruno_");
  Find<QRadioButton>("VoiceAllChannels")->click();
  // Ticking the row's check box switches Bruno on.
  view->UsersListBox()->item(1)->setCheckState(Qt::Checked);
  const TIRCUser& bruno = *users.At(1);
  EXPECT_TRUE(bruno.AutoVoice);
  EXPECT_EQ(bruno.NotifyNicks, "bruno,bruno_");
  EXPECT_FALSE(bruno.VoiceRequest.OnChannels);
  EXPECT_TRUE(bruno.Active);
  // Each control writes to the selected person at once, with no apply step, and Anna stays as she
  // was.
  EXPECT_FALSE(users.At(0)->AutoVoice);
  // Changing the selection paints the other person without editing anybody.
  view->UsersListBox()->setCurrentRow(0);
  EXPECT_EQ(Find<QLineEdit>("NotifyNicks")->text(), "");
  EXPECT_EQ(bruno.NotifyNicks, "bruno,bruno_");
  // Showing Anna's rules must not write anything back, as her untouched op request shows.
  EXPECT_TRUE(users.At(0)->OpRequest.OnChannels);

  // Without a selection nothing edits, and the controls say so.
  Find<QPushButton>("DelUser")->click();
  // DelUser removes the current person, Anna. The checks after it show the controls disabled and
  // back at their defaults.
  EXPECT_EQ(users.Count(), 1);
  EXPECT_FALSE(Find<QLineEdit>("Description")->isEnabled());
  EXPECT_TRUE(Find<QCheckBox>("OpPasswordNeeded")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>("VoiceOnChannels")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("QUERY_UserIgnoredAdvise")->isChecked());
  EXPECT_FALSE(Find<QPushButton>("MoveDown")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("NewUser")->isEnabled());
}

TEST_F(UserListDialogTest, ClosingSavesTheDatabase) {
  const std::string path = home.Path() + "Murmel.usr";
  ASSERT_FALSE(std::filesystem::exists(path));
  view->hide();
  // Hiding the dialog writes the users file, and reading it back gives a first person equal to
  // Anna.
  ASSERT_TRUE(std::filesystem::exists(path));
  TIRCUsersList reread;
  ASSERT_TRUE(reread.Load(path));
  ASSERT_EQ(reread.Count(), 2);
  EXPECT_EQ(*reread.At(0), *users.At(0));
}

// The row's check box has a named twin, "Attivo", beside the person: either
// switches the person on and off, and the other follows.
TEST_F(UserListDialogTest, AttivoIsTheRowsCheckBoxWithAName) {
  auto* active = Find<QCheckBox>("Active");
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->text(), "Attivo");
  EXPECT_TRUE(active->isChecked());  // Anna
  view->UsersListBox()->setCurrentRow(1);
  EXPECT_FALSE(active->isChecked());  // Bruno
  // A click on Attivo sets Active and ticks the row; unticking the row clears both.
  active->click();
  EXPECT_TRUE(users.At(1)->Active);
  EXPECT_EQ(view->UsersListBox()->item(1)->checkState(), Qt::Checked);
  view->UsersListBox()->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(users.At(1)->Active);
  EXPECT_FALSE(active->isChecked());
  EXPECT_TRUE(users.At(0)->Active);
}

// Ticking "Op automatico" for a person recognised by "*!*@*" is refused: a
// box says why, and the tick does not stay.
TEST_F(UserListDialogTest, AutoOpForAMaskOfEveryoneIsRefusedWithTheReason) {
  // The mask is changed in the model, and the refusal depends on the masks the person has when the
  // click comes.
  users.At(1)->Masks = {"*!*@*"};
  view->UsersListBox()->setCurrentRow(1);
  QString told;
  // The refusal box is modal, so the timer reads and accepts it from inside the box's loop while
  // the click waits.
  QTimer::singleShot(0, [&told] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      told = box->text();
      box->accept();
    }
  });
  auto* autoOp = Find<QCheckBox>("AutoOp");
  autoOp->click();
  // The box text is the form's refusal message for that mask.
  EXPECT_EQ(FromQString(told), TUserListForm::EveryoneRefusal("*!*@*"));
  EXPECT_FALSE(autoOp->isChecked());
  EXPECT_FALSE(users.At(1)->AutoOp);
  // Once the mask names someone, op is given.
  users.At(1)->Masks = {"bruno!*@*"};
  autoOp->click();
  EXPECT_TRUE(users.At(1)->AutoOp);
}

TEST(NewUserDialog, TheStatusLineFollowsTheTextAndOkIsRefusedUntilTheNameWillDo) {
  TempHome home;
  TIRCUsersList users;
  users.Add(std::make_unique<TIRCUser>()).SetName("Anna");
  // The starting name "anna" clashes with the existing "Anna", so names are compared without
  // regard to case, and the status line says so at once.
  TNewUserDialog dialog(users, "anna", false);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Nome utente");
  EXPECT_EQ(dialog.ErrorMsg()->text(), QString::fromUtf8("Nome già esistente"));
  SaveShot(dialog, "userlist-nome");
  // accept is refused, and the dialog stays visible, while the name is taken or blank.
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  dialog.Field()->setText("  ");
  // A name made only of spaces is invalid.
  EXPECT_EQ(dialog.ErrorMsg()->text(), "Nome non valido");
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  dialog.Field()->setText("Anna Maria");
  EXPECT_EQ(dialog.ErrorMsg()->text(), "Nome corretto");
  // With a valid name, accept closes the dialog and Name returns the text.
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Name(), "Anna Maria");
}
