// "Lista persone" and "Nome utente" without a display: the rows, the
// enabling, the buttons, the name checks and the saving on close.
#include "dialogs/user_list_form.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "config/users_list.h"
#include "dialogs/new_user_form.h"
#include "support/test_app.h"

namespace {

class UserListFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    users.Load(home.Path() + "Murmel.usr");
    for (const char* name : {"Anna", "Bruno", "Carla"}) {
      TIRCUser& u = users.Add(std::make_unique<TIRCUser>());
      u.SetName(name);
      u.Masks = {std::string(name) + "!*@*"};
    }
    // The name dialog as the user would answer it: OK is refused while the
    // name is not acceptable, so a refused answer means the dialog stays
    // open and the next answer is typed; running out of answers is Cancel.
    form.askName = [this](const std::string& initial, bool renaming) -> std::optional<std::string> {
      TNewUserForm dialog(users, initial, renaming);
      asked.push_back(initial);
      while (!names.empty()) {
        dialog.text = names.front();
        names.pop_front();
        if (dialog.MayAccept()) return dialog.text;
        refused.push_back(dialog.text);
      }
      return std::nullopt;
    };
    form.askMask = [this](const TMaskEdit& initial) -> std::optional<std::string> {
      maskAsked = initial;
      return maskAnswer;
    };
  }
  std::string Rows() const {
    std::string rows;
    for (int i = 0; i < form.Count(); ++i) rows += (i ? " " : "") + form.RowName(i);
    return rows;
  }

  TempHome home;
  TIRCUsersList users;
  TUserListForm form{users};
  std::deque<std::string> names;
  std::vector<std::string> asked, refused;
  std::optional<std::string> maskAnswer;
  TMaskEdit maskAsked;
};

}  // namespace

TEST_F(UserListFormTest, ShowingSelectsTheFirstPersonAndEnablesByPosition) {
  form.Show();
  EXPECT_EQ(Rows(), "Anna Bruno Carla");
  EXPECT_EQ(form.Selected(), 0);
  EXPECT_EQ(form.Shown().Name, "Anna");
  EXPECT_TRUE(form.EditingEnabled());
  EXPECT_FALSE(form.UpEnabled());
  EXPECT_TRUE(form.DownEnabled());
  EXPECT_FALSE(form.MaskButtonsEnabled());
  form.SelectMask(0);
  EXPECT_TRUE(form.MaskButtonsEnabled());
  form.Select(2);
  EXPECT_TRUE(form.UpEnabled());
  EXPECT_FALSE(form.DownEnabled());
  EXPECT_FALSE(form.MaskButtonsEnabled()) << "a new person has no mask selected";

  // Without a selection the controls show a blank person and nothing edits.
  form.Select(-1);
  EXPECT_FALSE(form.EditingEnabled());
  const TIRCUser& blank = form.Shown();
  EXPECT_EQ(blank.Name, "");
  EXPECT_TRUE(blank.Masks.empty());
  EXPECT_TRUE(blank.OpRequest.PasswordNeeded && blank.VoiceRequest.PasswordNeeded);
  EXPECT_TRUE(blank.OpRequest.OnChannels && blank.VoiceRequest.OnChannels);
  EXPECT_FALSE(blank.QUERY_UserIgnoredAdvise || blank.DCC_Chat_UserIgnoredAdvise || blank.Active);
  EXPECT_EQ(blank.OpRequest.Password, "");
  form.Edit([](TIRCUser& u) { u.Description = "perso"; });
  for (const auto& u : users.Entries()) EXPECT_EQ(u->Description, "");
}

TEST_F(UserListFormTest, EditsGoIntoTheSelectedPersonAtOnce) {
  form.Show();
  form.Select(1);
  form.Edit([](TIRCUser& u) {
    u.AutoOp = true;
    u.AutoOpChannels = "#uno,#due";
  });
  form.SetRowChecked(2, true);
  EXPECT_TRUE(users.At(1)->AutoOp);
  EXPECT_EQ(users.At(1)->AutoOpChannels, "#uno,#due");
  EXPECT_TRUE(users.At(2)->Active);
  EXPECT_FALSE(users.At(0)->AutoOp);
}

TEST_F(UserListFormTest, DownAndUpMoveThePersonAndKeepItSelected) {
  form.Show();
  form.MoveDown();
  EXPECT_EQ(Rows(), "Bruno Anna Carla");
  EXPECT_EQ(form.Selected(), 1);
  form.MoveUp();
  form.MoveUp();  // already first
  EXPECT_EQ(Rows(), "Anna Bruno Carla");
  EXPECT_EQ(form.Selected(), 0);

  // "Giù" on the last row, or with nobody selected, changes nothing.
  for (int row : {2, -1}) {
    form.Select(row);
    form.MoveDown();
    EXPECT_EQ(Rows(), "Anna Bruno Carla") << row;
    EXPECT_EQ(form.Selected(), row);
  }
}

TEST_F(UserListFormTest, RenamingChecksTheNameAndRefusesTheSameName) {
  form.Show();
  form.Select(1);
  struct Case {
    std::vector<std::string> typed;
    const char* name;  // Bruno's name afterwards
    std::vector<std::string> refused;
  };
  const Case cases[] = {
      {{"Bruno"}, "Bruno", {"Bruno"}},        // its own name
      {{"BRUNO", "bRuNo"}, "Bruno", {"BRUNO", "bRuNo"}},
      {{"anna", "   "}, "Bruno", {"anna", "   "}},  // another's name, or none: Cancel at last
      {{"anna", "  Bruno Rossi "}, "Bruno Rossi", {"anna"}},
  };
  for (const Case& c : cases) {
    names.assign(c.typed.begin(), c.typed.end());
    refused.clear();
    form.RenameUser();
    EXPECT_EQ(users.At(1)->Name, c.name);
    EXPECT_EQ(refused, c.refused);
  }
  EXPECT_EQ(asked.front(), "Bruno");
  EXPECT_EQ(form.RowName(1), "Bruno Rossi");
}

TEST_F(UserListFormTest, TheNameDialogsStatusLine) {
  struct Case {
    const char* initial;
    bool renaming;
    const char* text;
    const char* status;
    bool ok;
  };
  const Case cases[] = {
      {"", false, "", "Nome non valido", false},
      {"", false, "  ", "Nome non valido", false},
      {"", false, "Dario", "Nome corretto", true},
      {"", false, "carla", "Nome già esistente", false},
      {"carla", false, "carla", "Nome già esistente", false},  // a member's nick that is taken
      {"Carla", true, "CARLA", "Nome corretto", false},       // its own name: no clash, but no rename
      {"Carla", true, "anna", "Nome già esistente", false},
  };
  for (const Case& c : cases) {
    TNewUserForm dialog(users, c.initial, c.renaming);
    dialog.text = c.text;
    EXPECT_EQ(dialog.StatusText(), c.status) << c.text;
    EXPECT_EQ(dialog.MayAccept(), c.ok) << c.text;
  }
  TNewUserForm fresh(users, "Emma", false);
  EXPECT_EQ(fresh.text, "Emma");
}

TEST_F(UserListFormTest, AddingAMemberWhoseNameExistsKeepsAskingUntilItIsChanged) {
  names = {"Carla", "carla", "Carla 2"};
  EXPECT_TRUE(form.AddPerson("Carla", "Carla!*@casa.it"));
  EXPECT_EQ(asked, std::vector<std::string>{"Carla"});
  EXPECT_EQ(refused, (std::vector<std::string>{"Carla", "carla"}));
  EXPECT_EQ(Rows(), "Anna Bruno Carla Carla 2");
  EXPECT_EQ(users.At(3)->Masks, std::vector<std::string>{"Carla!*@casa.it"});

  // Cancelled: nobody is added.
  names = {"Carla"};
  EXPECT_FALSE(form.AddPerson("Carla", "Carla!*@*"));
  EXPECT_EQ(form.Count(), 4);
}

TEST_F(UserListFormTest, InsertAndDeletePeople) {
  form.Show();
  names = {"Dario"};
  form.NewUser();
  EXPECT_EQ(Rows(), "Anna Bruno Carla Dario");
  EXPECT_EQ(form.Selected(), 3);
  // Recognised by the name's nick, not by everybody's address, and active:
  // the rules ticked next apply at once.
  EXPECT_EQ(form.Shown().Masks, std::vector<std::string>{"Dario!*@*"});
  EXPECT_TRUE(form.Shown().Active);
  EXPECT_TRUE(form.RowChecked(3));
  form.NewUser();  // cancelled
  EXPECT_EQ(form.Count(), 4);
  EXPECT_EQ(form.Selected(), 3);

  form.Select(1);
  form.DeleteUser();
  EXPECT_EQ(Rows(), "Anna Carla Dario");
  EXPECT_EQ(form.Selected(), -1);
  EXPECT_FALSE(form.EditingEnabled());
  form.DeleteUser();  // nobody selected
  EXPECT_EQ(form.Count(), 3);
}

TEST_F(UserListFormTest, NewPeopleGetTheNicksMaskNeverOneThatMatchesEveryone) {
  const struct {
    const char* prefill;  // "" for "Inserisci"
    const char* mask;     // what the caller offers
    const char* name;     // typed in the name dialog
    std::vector<std::string> masks;
  } cases[] = {
      {"", "", "Anna Rossi", {"AnnaRossi!*@*"}},
      {"", "", "***", {}},  // nothing of the name makes a nick: no mask rather than everybody
      {"dario", "*!*@*", "Dario", {"dario!*@*"}},  // a member added with the mask type of everybody
      {"dario", " * ", "Dario 2", {"dario!*@*"}},
      {"elena", "*!*@*.casa.it", "Elena", {"*!*@*.casa.it"}},
      {"fabio", "fabio!~f@host.it", "Fabio", {"fabio!~f@host.it"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    names = {c.name};
    if (*c.prefill) {
      ASSERT_TRUE(form.AddPerson(c.prefill, c.mask));
    } else {
      form.NewUser();
    }
    const TIRCUser& added = *users.At(users.Count() - 1);
    EXPECT_EQ(added.Name, c.name);
    EXPECT_EQ(added.Masks, c.masks);
    EXPECT_TRUE(added.Active);
  }
}

// Op, voice or a greeting for a mask that matches everyone would reach every
// member of every channel: ticking one of them, or adding such a mask while
// one is ticked, is refused with the reason.
TEST_F(UserListFormTest, RulesForEveryoneAreRefusedWithTheReason) {
  std::vector<std::string> told;
  form.tell = [&told](const std::string& text) { told.push_back(text); };
  int changes = 0;
  form.OnChanged = [&changes] { ++changes; };
  users.At(1)->Masks = {"bruno!*@*", "*!*@*"};  // as an older list may hold it
  form.Show();
  form.Select(1);
  const struct {
    const char* rule;
    bool TIRCUser::*flag;
  } rules[] = {{"AutoOp", &TIRCUser::AutoOp}, {"AutoVoice", &TIRCUser::AutoVoice}, {"AutoHi", &TIRCUser::AutoHi}};
  for (const auto& r : rules) {
    SCOPED_TRACE(r.rule);
    told.clear();
    const int before = changes;
    form.Edit([&r](TIRCUser& u) { u.*r.flag = true; });
    EXPECT_FALSE(users.At(1)->*r.flag);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], TUserListForm::EveryoneRefusal("*!*@*"));
    EXPECT_GT(changes, before) << "the box is shown unticked again";
  }
  EXPECT_NE(TUserListForm::EveryoneRefusal("*!*@*").find("corrisponde a chiunque"), std::string::npos);
  // Anything else of that person is edited as usual, a ban included.
  told.clear();
  form.Edit([](TIRCUser& u) {
    u.Description = "tutti";
    u.AutoBan = true;
  });
  EXPECT_EQ(users.At(1)->Description, "tutti");
  EXPECT_TRUE(users.At(1)->AutoBan);
  EXPECT_TRUE(told.empty());

  // With op on, a mask for everyone cannot be added or made by editing.
  form.Select(0);
  form.Edit([](TIRCUser& u) { u.AutoOp = true; });
  ASSERT_TRUE(users.At(0)->AutoOp);
  for (const char* everyone : {"*!*@*", "*", "*@*"}) {
    SCOPED_TRACE(everyone);
    maskAnswer = everyone;
    form.NewMask();
    EXPECT_EQ(users.At(0)->Masks, std::vector<std::string>{"Anna!*@*"});
    form.SelectMask(0);
    form.EditMask();
    EXPECT_EQ(users.At(0)->Masks, std::vector<std::string>{"Anna!*@*"});
  }
  EXPECT_EQ(told.size(), 6u);
  maskAnswer = "anna_!*@*";
  form.NewMask();
  EXPECT_EQ(users.At(0)->Masks, (std::vector<std::string>{"Anna!*@*", "anna_!*@*"}));
  // Without any of the three rules such a mask is the user's business.
  form.Select(2);
  maskAnswer = "*!*@*";
  form.NewMask();
  EXPECT_EQ(users.At(2)->Masks, (std::vector<std::string>{"Carla!*@*", "*!*@*"}));
  EXPECT_EQ(told.size(), 6u);
}

TEST_F(UserListFormTest, MasksAreAddedEditedFromTheirPartsAndDeleted) {
  form.Show();
  maskAnswer = "anna!*@*.it";
  form.NewMask();
  EXPECT_EQ(users.At(0)->Masks, (std::vector<std::string>{"Anna!*@*", "anna!*@*.it"}));
  EXPECT_EQ(maskAsked.Result(), "*!*@*");

  form.SelectMask(1);
  maskAnswer = "anna!~a@casa.it";
  form.EditMask();
  EXPECT_EQ(maskAsked.nick, "anna");
  EXPECT_EQ(maskAsked.host, "*.it");
  EXPECT_EQ(users.At(0)->Masks[1], "anna!~a@casa.it");

  maskAnswer.reset();  // cancelled
  form.EditMask();
  form.NewMask();
  EXPECT_EQ(users.At(0)->Masks.size(), 2u);

  form.DeleteMask();
  EXPECT_EQ(users.At(0)->Masks, std::vector<std::string>{"Anna!*@*"});
  EXPECT_FALSE(form.MaskButtonsEnabled());
  form.DeleteMask();  // no mask selected
  EXPECT_EQ(users.At(0)->Masks.size(), 1u);
}

TEST_F(UserListFormTest, ClosingWritesTheDatabaseEvenWhenNothingChanged) {
  const std::string path = home.Path() + "Murmel.usr";
  form.Show();
  form.Hide();
  ASSERT_TRUE(std::filesystem::exists(path));
  const std::string written = ReadWholeFile(path);
  EXPECT_NE(written.find("Bruno"), std::string::npos);

  // Whatever is in the file now is replaced by the list at the next close.
  home.WriteFile("Murmel.usr", "");
  form.Show();
  form.Hide();
  EXPECT_EQ(ReadWholeFile(path), written);
}

TEST(UserListStoredMessages, ReadFromTheHistoryFile) {
  TempHome home;
  home.WriteFile("storics.ini",
                 "[BanMessages]\nCount=4\n1=Fuori di qui!\n2=\n3=Flood\n5=oltre\n"
                 "[HiMessages]\nCount=999999999999\n1=Ciao %s, benvenuto!\n"
                 "[Rotto]\nCount=-3\n1=niente\n");
  EXPECT_EQ(TUserListForm::StoredMessages("BanMessages"), (std::vector<std::string>{"Fuori di qui!", "Flood"}));
  EXPECT_EQ(TUserListForm::StoredMessages("HiMessages"), std::vector<std::string>{"Ciao %s, benvenuto!"});
  EXPECT_TRUE(TUserListForm::StoredMessages("Rotto").empty());
  EXPECT_TRUE(TUserListForm::StoredMessages("Manca").empty());
}
