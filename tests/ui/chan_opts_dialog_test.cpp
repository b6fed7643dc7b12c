// The view of "Proprietà del canale" and of "Modifica maschera": what the
// server's replies look like in the widgets, the enabling an op and a non-op
// see, and the buttons that send MODE lines.
#include "ui/dialogs/chan_opts_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <cstdlib>

#include "support/link_fixture.h"
#include "support/view/dialog_driving.h"
#include "ui/dialogs/mask_edit_dialog.h"

namespace {



}  // namespace

// LinkFixture supplies the joined channel, Recv for server lines and SentMark/SentSince for what
// the client sent; each test calls Open first, then Fill, then drives the view.
class ChanOptsDialogTest : public LinkFixture {
 protected:
  // The flag decides whether the channel is joined as an operator, which later decides what the
  // view enables.
  void Open(bool op) {
    TChannelForm* window = JoinChannel("#prova", op);
    ASSERT_NE(window, nullptr);
    options.Open(*window);
    view = std::make_unique<TChanOptsDialog>(options);
    view->show();
  }
  // The replies of a channel with a topic, two bans, an exception and an invitation.
  void Fill(const std::string& modes) {
    // The lines are the standard numeric replies: 324 modes, 329 creation time, 332 and 333 topic
    // and its setter, 367/368 bans, 348/349 exceptions, 346/347 invitations. The second ban
    // carries no setter or time.
    for (const std::string& line :
         {":srv 324 me #prova " + modes, std::string(":srv 329 me #prova 1700000000"),
          std::string(":srv 332 me #prova :Benvenuti: qui si parla di perché e però"),
          std::string(":srv 333 me #prova Alfa!alfa@casa.it 1700000000"),
          std::string(":srv 367 me #prova spammone!*@* Alfa!alfa@casa.it 1700000100"),
          std::string(":srv 367 me #prova *!*@*.spam.example"), std::string(":srv 368 me #prova :End"),
          std::string(":srv 348 me #prova amico!*@casa.it Alfa!alfa@casa.it 1700000200"),
          std::string(":srv 349 me #prova :End"), std::string(":srv 346 me #prova ospite!*@* Alfa 1700000300"),
          std::string(":srv 347 me #prova :End")})
      Recv(line);
  }

  // Declared before view, so it is destroyed after the dialog built over it.
  TChanOpts options;
  std::unique_ptr<TChanOptsDialog> view;
};

TEST_F(ChanOptsDialogTest, AnOpSeesTheRepliesAndMayEditEverything) {
  Open(true);
  EXPECT_EQ(view->windowTitle(), QString::fromUtf8("Proprietà del canale"));
  // Until the replies arrive, the label and topic show a waiting text and the mode boxes stay
  // disabled.
  EXPECT_EQ(view->UserModeLabel()->text(), "Attendere...");
  EXPECT_FALSE(view->ModeBox('t')->isEnabled());
  EXPECT_EQ(view->TopicField()->text(), "Attendere...");
  SaveShot(*view, "chanopts-waiting");

  // The parameters follow the letters that take one: l gets 10 and k gets "chiave".
  Fill("+tnlk 10 chiave");
  for (char letter : std::string("tnlk")) EXPECT_TRUE(view->ModeBox(letter)->isChecked()) << letter;
  for (char letter : std::string("aimprs")) EXPECT_FALSE(view->ModeBox(letter)->isChecked()) << letter;
  EXPECT_EQ(view->findChild<QLineEdit*>("LimitNum")->text(), "10");
  EXPECT_EQ(view->findChild<QLineEdit*>("Key")->text(), "chiave");
  EXPECT_EQ(view->UserModeLabel()->text(), "Sei un operatore di canale");
  EXPECT_TRUE(view->UserModeLabel()->font().bold());
  EXPECT_TRUE(view->ModeBox('t')->isEnabled());
  EXPECT_TRUE(view->TopicField()->isEnabled());
  EXPECT_EQ(view->TopicField()->text(), QString::fromUtf8("Benvenuti: qui si parla di perché e però"));
  EXPECT_EQ(view->findChild<QLabel*>("WhoTopic")->text(), "Alfa!alfa@casa.it");
  EXPECT_EQ(view->MaskList(TMaskList::Ban)->count(), 2);
  EXPECT_TRUE(view->AddButton(TMaskList::Invite)->isEnabled());
  SaveShot(*view, "chanopts-1-opzioni");

  // The user's editing reaches what OK hands over.
  view->ModeBox('m')->click();
  // k was on from the reply, so this click turns key access off, while the click on m turns
  // moderated on.
  view->ModeBox('k')->click();
  TypeKeys(view->TopicField(), " !");
  // topicAtOpening keeps the server's topic beside the edited one, so the two can be compared.
  const TChannelOptionsResult r = options.Result();
  EXPECT_TRUE(r.moderated);
  EXPECT_FALSE(r.keyAccess);
  EXPECT_EQ(r.topic, "Benvenuti: qui si parla di perché e però !");
  EXPECT_EQ(r.topicAtOpening, "Benvenuti: qui si parla di perché e però");
}

TEST_F(ChanOptsDialogTest, ANonOpSeesEveryModeBoxDisabledAndTheTopicToo) {
  Open(false);
  Fill("+nt");
  EXPECT_EQ(view->UserModeLabel()->text(), "Non sei un operatore di canale");
  // The non-op text is also told apart by a yellow colour.
  EXPECT_EQ(view->UserModeLabel()->palette().color(QPalette::WindowText), QColor(Qt::yellow));
  for (char letter : std::string(TChanOpts::kModeLetters)) EXPECT_FALSE(view->ModeBox(letter)->isEnabled()) << letter;
  EXPECT_FALSE(view->findChild<QLineEdit*>("LimitNum")->isEnabled());
  EXPECT_FALSE(view->TopicField()->isEnabled());
  for (TMaskList list : {TMaskList::Ban, TMaskList::Exception, TMaskList::Invite}) {
    EXPECT_FALSE(view->AddButton(list)->isEnabled());
    EXPECT_FALSE(view->DeleteButton(list)->isEnabled());
  }
}

TEST_F(ChanOptsDialogTest, PagesListsAndTheirButtons) {
  Open(true);
  Fill("+n");
  EXPECT_EQ(view->Page(), 0);
  const char* shots[] = {"chanopts-1-opzioni", "chanopts-2-bannati", "chanopts-3-eccezioni", "chanopts-4-inviti"};
  // Going from the last page down makes every click change the page; page n above 0 shows list
  // n-1, that is ban, exception, invitation.
  for (int page = 3; page >= 0; --page) {
    view->PageButton(page)->click();
    EXPECT_EQ(view->Page(), page);
    for (int other = 0; other < 4; ++other) EXPECT_EQ(view->PageButton(other)->isChecked(), other == page);
    if (page > 0) {
      // A selected entry shows who set it.
      const TMaskList list = static_cast<TMaskList>(page - 1);
      view->MaskList(list)->setCurrentRow(0);
      SaveShot(*view, shots[page]);
    }
  }
  // Row 0 of the bans is still selected from the loop, so its setter shows; row 1 has none, and
  // its time reads "Non conosciuto".
  EXPECT_EQ(view->SetByLabel(TMaskList::Ban)->text(), "Alfa!alfa@casa.it");
  view->MaskList(TMaskList::Ban)->setCurrentRow(1);
  EXPECT_EQ(view->SetByLabel(TMaskList::Ban)->text(), "");
  EXPECT_EQ(view->SetTimeLabel(TMaskList::Ban)->text(), "Non conosciuto");

  // Showing again starts on "Opzioni".
  view->hide();
  // Hiding and showing again puts the view back on page 0.
  view->show();
  EXPECT_EQ(view->Page(), 0);
}

TEST_F(ChanOptsDialogTest, AddAndDeleteSendModeLinesAndTheListFollowsTheEcho) {
  Open(true);
  Fill("+n");
  // askMask answers in place of the mask dialog; nullopt acts as a cancel, so the later Add on
  // bans sends nothing.
  view->askMask = [] { return std::optional<std::string>("nuovo!*@*"); };
  const std::size_t from = SentMark();
  view->AddButton(TMaskList::Exception)->click();
  view->MaskList(TMaskList::Ban)->setCurrentRow(0);
  view->DeleteButton(TMaskList::Ban)->click();
  view->askMask = [] { return std::nullopt; };
  view->AddButton(TMaskList::Ban)->click();
  EXPECT_EQ(SentSince(from), (std::vector<std::string>{"MODE #prova +e nuovo!*@*", "MODE #prova -b spammone!*@*"}));
  // The lists change only when the server echoes the MODE line, not when it is sent.
  EXPECT_EQ(view->MaskList(TMaskList::Ban)->count(), 2);
  Recv(":me!user@127.0.0.1 MODE #prova -b+e spammone!*@* nuovo!*@*");
  EXPECT_EQ(view->MaskList(TMaskList::Ban)->count(), 1);
  // The new exception goes after the existing one, at row 1, and the ban selection is cleared.
  EXPECT_EQ(view->MaskList(TMaskList::Exception)->item(1)->text(), "nuovo!*@*");
  EXPECT_EQ(view->MaskList(TMaskList::Ban)->currentRow(), -1);
}

TEST(MaskEditDialog, TheResultFollowsTheFields) {
  // The fields are filled from the parts of nick!user@host.
  TMaskEditDialog dialog(TMaskEdit::FromMask("anna!~a@casa.it"));
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Modifica maschera");
  EXPECT_EQ(dialog.ResultLabel()->text(), "anna!~a@casa.it");
  dialog.UserField()->clear();
  // A user field of only spaces yields "*" in the mask, while the host keeps its text with ".it"
  // added.
  TypeKeys(dialog.UserField(), "  ");
  TypeKeys(dialog.HostField(), ".it");
  EXPECT_EQ(dialog.ResultLabel()->text(), "anna!*@casa.it.it");
  EXPECT_EQ(dialog.Result(), "anna!*@casa.it.it");
  // A default mask has every field set to "*".
  TMaskEditDialog fresh{TMaskEdit()};
  fresh.show();
  EXPECT_EQ(fresh.findChild<QLineEdit*>("MNick")->text(), "*");
  EXPECT_EQ(fresh.ResultLabel()->text(), "*!*@*");
  SaveShot(fresh, "chanopts-maschera");
}
