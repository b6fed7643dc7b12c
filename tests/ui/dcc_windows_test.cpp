// The DCC dialogs and windows driven offscreen: the file confirmation's
// clock and folder, the chat and conference questions, the file-and-nick
// dialog, and what the transfer and chat windows show of their state.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "dcc/dcc_chat_form.h"
#include "dcc/dcc_negotiation.h"
#include "dcc/dcc_send_form.h"
#include "irc/commands/command_interpreter.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/byte_peer.h"
#include "support/link_fixture.h"
#include "support/recording_desktop.h"
#include "support/scripted_dcc_dialogs.h"
#include "support/test_app.h"
#include "support/view/dialog_driving.h"
#include "ui/dcc/dcc_chat_window_view.h"
#include "ui/dcc/dcc_confirm_dialogs.h"
#include "ui/dcc/dcc_send_open_dialog.h"
#include "ui/dcc/dcc_transfer_window_view.h"
#include "ui/windows/irc_edit.h"
#include "ui/dcc/qt_dcc_window_factory.h"

namespace {

// Drives the DCC confirmation dialogs, the file-and-nick chooser and the transfer and chat windows
// offscreen, checking their labels, buttons and exit codes. Each confirmation test runs exec() and
// ends it in one of two ways: a single-shot timer clicks a button, or the dialog's own countdown
// rejects it. The elapsed-time checks therefore measure the countdown. The window tests run inside
// LinkFixture, where a command or an incoming CTCP offer opens a DCC window through the Qt factory
// and a BytePeer plays the remote side over a socket. Question builds a file question with the
// clock flag on and the given number of seconds.
TDccFileQuestion Question(int seconds) {
  return {{"bob", "bob@example.org", "127.0.0.1"}, "foto.jpg", 2, "/tmp/ricevuti/", true, seconds};
}

// Looks through every QLabel under the widget at any depth and needs an exact match, so a label
// with extra words around the text does not count.
bool ShowsText(QWidget* window, const QString& text) {
  for (QLabel* label : window->findChildren<QLabel*>())
    if (label->text() == text) return true;
  return false;
}

TEST(DccConfirmDialogTest, DeclinesByItselfWhenTheTimeIsUp) {
  TAcceptDCCSendForm dialog(Question(1));
  EXPECT_EQ(dialog.windowTitle(), QString("Conferma DCC file"));
  // The size field of 2 is shown with its unit label.
  EXPECT_TRUE(ShowsText(&dialog, "2 Kbytes"));
  EXPECT_TRUE(ShowsText(&dialog, "/tmp/ricevuti/"));
  EXPECT_TRUE(ShowsText(&dialog, QString::fromUtf8("ti vuole spedire il file")));
  QElapsedTimer clock;
  clock.start();
  // No button is pressed, so exec() can only return when the one-second countdown rejects the
  // dialog. The 900 ms floor allows for timer slack while proving it did not close at once.
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_GE(clock.elapsed(), 900);
}

TEST(DccConfirmDialogTest, BrowsingStopsTheClockAndChangesTheFolder) {
  TAcceptDCCSendForm dialog(Question(60));
  int leftWhileBrowsing = -1;
  bool runningWhileBrowsing = true;
  // The folder chooser is swapped for a lambda that records the countdown while Browse is calling
  // it, so the test can see the clock paused and still at its full 60 seconds.
  dialog.chooseFolder = [&](const QString& start) {
    EXPECT_EQ(start, QString("/tmp/ricevuti/"));
    leftWhileBrowsing = dialog.Countdown().SecondsLeft();
    runningWhileBrowsing = dialog.Countdown().Running();
    return QString("/home/anna/Scaricati");
  };
  dialog.Browse();
  EXPECT_FALSE(runningWhileBrowsing);
  EXPECT_EQ(leftWhileBrowsing, 60);
  // The chosen folder comes back without a trailing slash, and the dialog stores and shows it with
  // one added.
  EXPECT_EQ(dialog.Folder(), "/home/anna/Scaricati/");
  EXPECT_EQ(dialog.FolderLabel()->text(), QString("/home/anna/Scaricati/"));
  // The clock runs again after browsing. The accept click is queued with zero delay so it lands
  // inside exec() long before the 60 seconds run out.
  EXPECT_TRUE(dialog.Countdown().Running());
  QTimer::singleShot(0, dialog.AcceptButton(), &QPushButton::click);
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);

  // The clock flag is off here with one second set. A decline at 1.5 s can only happen if the
  // dialog waited past that second.
  TAcceptDCCSendForm untimed({{"bob", "b@h", "127.0.0.1"}, "a", 1, "/tmp/", false, 1});
  EXPECT_FALSE(untimed.Countdown().Running());
  QTimer::singleShot(1500, untimed.DeclineButton(), &QPushButton::click);  // well past the second
  EXPECT_EQ(untimed.exec(), QDialog::Rejected);
}

TEST(DccConfirmDialogTest, ChatAndConferenceQuestions) {
  const TDccPeer peer{"bob", "bob@example.org", "127.0.0.1"};
  TAcceptDCCChatForm chat(peer);
  EXPECT_EQ(chat.windowTitle(), QString("Conferma DCC chat"));
  EXPECT_TRUE(ShowsText(&chat, "vuole parlare con te in una sessione DCC"));
  // The peer's address is shown in parentheses with a space on each side, and is matched exactly.
  EXPECT_TRUE(ShowsText(&chat, " ( bob@example.org )"));
  // The zero-delay timer fires the click once exec() has started its own event loop.
  QTimer::singleShot(0, chat.AcceptButton(), &QPushButton::click);
  EXPECT_EQ(chat.exec(), QDialog::Accepted);
  TAcceptDCCConferenceForm conference(peer);
  EXPECT_EQ(conference.windowTitle(), QString("Conferma chat audio/video"));
  EXPECT_TRUE(ShowsText(&conference, "vuole iniziare con te in una chat audio/video"));
  QTimer::singleShot(0, conference.DeclineButton(), &QPushButton::click);
  EXPECT_EQ(conference.exec(), QDialog::Rejected);
}

// The chat and conference questions keep the file question's clock: an
// unanswered one declines by itself, one without the clock waits.
TEST(DccConfirmDialogTest, ChatAndConferenceQuestionsDeclineByThemselves) {
  const TDccPeer peer{"bob", "bob@example.org", "127.0.0.1"};
  using Make = std::unique_ptr<TAcceptDCCPeerForm> (*)(const TDccPeer&);
  // Both kinds are made through a plain function pointer, which captureless lambdas convert to.
  // This lets one loop check the shared TAcceptDCCPeerForm countdown for each.
  const Make kinds[] = {
      [](const TDccPeer& p) -> std::unique_ptr<TAcceptDCCPeerForm> { return std::make_unique<TAcceptDCCChatForm>(p, TDccDeclineTime{true, 1}); },
      [](const TDccPeer& p) -> std::unique_ptr<TAcceptDCCPeerForm> {
        return std::make_unique<TAcceptDCCConferenceForm>(p, TDccDeclineTime{true, 1});
      },
  };
  for (Make make : kinds) {
    const std::unique_ptr<TAcceptDCCPeerForm> dialog = make(peer);
    SCOPED_TRACE(dialog->windowTitle().toStdString());
    EXPECT_TRUE(dialog->Countdown().Running());
    // With one second left, the label uses the singular wording.
    EXPECT_TRUE(ShowsText(dialog.get(), "Rifiuto automatico fra 1 secondo"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(dialog->exec(), QDialog::Rejected);
    EXPECT_GE(clock.elapsed(), 900);
  }
  // With the clock flag off, the accept click at 1.5 s must still find the dialog open.
  TAcceptDCCChatForm untimed(peer, {false, 1});
  EXPECT_FALSE(untimed.Countdown().Running());
  QTimer::singleShot(1500, untimed.AcceptButton(), &QPushButton::click);  // well past the second
  EXPECT_EQ(untimed.exec(), QDialog::Accepted);
}

// A name that lost invisible characters says so in the question.
TEST(DccConfirmDialogTest, TheFileQuestionSaysWhenTheNameWasCleaned) {
  TDccFileQuestion question = Question(60);
  TAcceptDCCSendForm plain(question);
  // Without the flag the label is not created at all, rather than hidden.
  EXPECT_EQ(plain.CleanedNameLabel(), nullptr);
  question.fileName = "fototxt.exe";
  question.nameCleaned = true;
  // The same question is built a second time with the flag set and a new file name, which must
  // appear exactly as given.
  TAcceptDCCSendForm cleaned(question);
  ASSERT_NE(cleaned.CleanedNameLabel(), nullptr);
  EXPECT_TRUE(cleaned.CleanedNameLabel()->text().contains(QString::fromUtf8("caratteri invisibili")));
  EXPECT_TRUE(ShowsText(&cleaned, "fototxt.exe"));
}

TEST(DccSendOpenDialogTest, OffersEarlierNicksAndKeepsNicksShort) {
  // The first nick becomes the current text, and the earlier nicks fill the list in the order
  // given, so item 1 is the second one.
  TDCCSendOpenDialog dialog("anna", {"Carla", "dario"});
  EXPECT_EQ(dialog.windowTitle(), QString("Scegli file e nick destinazione"));
  ASSERT_EQ(dialog.NickBox()->count(), 2);
  EXPECT_EQ(dialog.NickBox()->itemText(1), QString("dario"));
  EXPECT_EQ(dialog.Nick(), "anna");
  // Setting 40 characters and then inserting 40 more checks the 30-character cap against both
  // kinds of edit, 80 characters in all.
  dialog.NickBox()->lineEdit()->setText(QString(40, QLatin1Char('x')));
  dialog.NickBox()->lineEdit()->insert(QString(40, QLatin1Char('y')));
  EXPECT_LE(dialog.Nick().size(), 30u);
}

// The file types, shown by their text alone, the first chosen; "Tutti i
// files (*.*)" offers names without a dot too, the others only theirs.
TEST(DccSendOpenDialogTest, OffersTheFileTypesAndAllFilesMeansAll) {
  const std::string folder = MakeTempFolder("murmel-send-types") + "/";
  // Creates three empty files: one without a dot, one with an upper-case image extension and one
  // music file.
  for (const char* name : {"LEGGIMI", "foto.JPG", "canzone.mp3"}) std::fclose(std::fopen((folder + name).c_str(), "wb"));
  TDCCSendOpenDialog dialog("anna", {});
  dialog.setDirectory(QString::fromStdString(folder));
  QComboBox* types = nullptr;
  // The file-type combo is taken to be the combo that is not the nick box, has more than one item
  // and starts with "Tutti".
  for (QComboBox* box : dialog.findChildren<QComboBox*>())
    if (box != dialog.NickBox() && box->count() > 1 && box->itemText(0).startsWith("Tutti")) types = box;
  ASSERT_NE(types, nullptr);
  const QStringList shown = {"Tutti i files (*.*)",
                             "Archivi zip (*.zip)",
                             "Immagini (*.jpg *.jpeg *.gif *.bmp *.png)",
                             "Musica (*.mp3 *.wav *.mid *.ogg)",
                             "Archivi compressi (*.zip *.rar *.arj *.lzh *.gz *.tgz *.tar *.7z)",
                             "Testo (*.txt)",
                             "Documenti Word (*.doc *.docx)"};
  QStringList offered;
  for (int i = 0; i < types->count(); ++i) offered << types->itemText(i);
  EXPECT_EQ(offered, shown);
  EXPECT_EQ(types->currentIndex(), 0);
  SaveShot(dialog, "scegli-file");

  // The names the list shows under each type, once the folder is read.
  auto* model = dialog.findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  dialog.show();
  auto listed = [&] {
    QStringList names;
    const QModelIndex root = model->index(QString::fromStdString(folder));
    for (int i = 0; i < model->rowCount(root); ++i) names << model->index(i, 0, root).data().toString();
    names.sort();
    return names;
  };
  const struct {
    int type;
    QStringList names;
  } cases[] = {{0, {"LEGGIMI", "canzone.mp3", "foto.JPG"}}, {2, {"foto.JPG"}}, {3, {"canzone.mp3"}}, {0, {"LEGGIMI", "canzone.mp3", "foto.JPG"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    dialog.selectNameFilter(dialog.nameFilters().at(c.type));
    // On failure the message prints the names last seen.
    EXPECT_TRUE(platform::RunLoopUntil([&] { return listed() == c.names; }, 3000)) << listed().join(",").toStdString();
  }
  dialog.reject();
  std::filesystem::remove_all(folder);
}

// Members are built in the order declared and destroyed in reverse. The factory comes before the
// recording desktop that uses it, and the installed desktop wraps that recording desktop. The
// negotiation takes the scripted dialogs and a maker of call components.
class DccWindowViewTest : public LinkFixture {
 protected:
  void TearDown() override {
    CloseAllDccWindows();
    // DCC windows are closed and their pending events drained for up to 100 ms before the link
    // fixture goes away.
    platform::RunLoopUntilIdle(100);
    LinkFixture::TearDown();
  }
  TQtDccWindowFactory factory;
  TRecordingDesktop desktop{factory};
  TInstalledDesktop installed{desktop};
  ScriptedDccDialogs dialogs;
  TDccNegotiation negotiation{dialogs, [] { return std::make_unique<TDesktopCallComponent>(); }};
};

TEST_F(DccWindowViewTest, SendWindowShowsWaitingThenTheBreak) {
  const std::string folder = MakeTempFolder("murmel-dcc-view") + "/";
  // A packet size of 512 makes the sender's first write exactly one 512-byte packet of the
  // 3000-byte file.
  home.WriteFile("prefs.ini", "[DCC]\nPacketSize=512\n");
  FILE* f = std::fopen((folder + "nota.txt").c_str(), "wb");
  std::fputs(std::string(3000, 'n').c_str(), f);
  std::fclose(f);
  ASSERT_TRUE(ExecuteCommand(link, "", "/SEND bob " + folder + "nota.txt"));
  ASSERT_EQ(OpenDccWindowCount(), 1);
  auto& sender = dynamic_cast<TDCCSendForm&>(*OpenDccWindow(0));
  TDccSendWindowView* view = nullptr;
  // Takes a visible send view from the top-level widgets; if several match, the last one wins.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* candidate = qobject_cast<TDccSendWindowView*>(w); candidate && candidate->isVisible()) view = candidate;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->windowTitle(), QString("Trasmissione file a bob"));
  EXPECT_EQ(view->FileLabel()->text(), QString("nota.txt"));
  EXPECT_EQ(view->FileLabel()->toolTip(), QString::fromStdString(folder + "nota.txt"));
  EXPECT_EQ(view->StatusLabel()->text(), QString("In attesa di connessione..."));
  // The speed label stays hidden until someone connects.
  EXPECT_FALSE(view->SpeedLabel()->isVisible());

  BytePeer peer;
  // The sender reports its port as a string, which std::stoi converts.
  ASSERT_TRUE(peer.Connect(std::stoi(sender.Port())));
  EXPECT_EQ(peer.Receive(512).size(), 512u);
  EXPECT_EQ(view->StatusLabel()->text(), QString("Connesso!"));
  // The bar follows the transfer's thread at the refresh pace.
  EXPECT_TRUE(platform::RunLoopUntil([&] { return view->Progress()->value() > 0; }, 3000));
  // Closing after only 512 of 3000 bytes must turn the status to interrupted, and the title
  // follows it.
  peer.Close();
  ASSERT_TRUE(platform::RunLoopUntil([&] { return view->StatusLabel()->text() == "Trasferimento interrotto!!"; }, 3000));
  EXPECT_EQ(view->windowTitle(), QString("Trasferimento interrotto!!"));
  std::filesystem::remove_all(folder);
}

TEST_F(DccWindowViewTest, ChatWindowTalksOnlyWhileConnected) {
  BytePeer peer;
  // The peer listens, and the incoming offer carries its port, so the client is the side that
  // connects.
  const int port = peer.Listen();
  Recv(":bob!bob@example.org PRIVMSG me :\x01" "DCC CHAT chat 2130706433 " + std::to_string(port) + "\x01");
  // The offer is handled from the idle queue, so pending commands are run before the windows are
  // counted.
  IdleCommands().ExecutePending();
  ASSERT_EQ(OpenDccWindowCount(), 1);
  TDccChatWindowView* view = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* candidate = qobject_cast<TDccChatWindowView*>(w); candidate && candidate->isVisible()) view = candidate;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->windowTitle(), QString("bob - bob@example.org"));
  auto& chat = dynamic_cast<TDCCChatForm&>(*OpenDccWindow(0));
  ASSERT_TRUE(peer.Accept());
  // Once connected, the waiting label hides and the input appears.
  ASSERT_TRUE(platform::RunLoopUntil([&] { return chat.IsConnected(); }, 3000));
  EXPECT_FALSE(view->WaitingLabel()->isVisible());
  EXPECT_TRUE(view->Input()->isVisible());
  peer.Close();
  // After the peer closes, the waiting label returns with the disconnected text and the input
  // hides, so typing is possible only while connected.
  ASSERT_TRUE(platform::RunLoopUntil([&] { return !chat.IsConnected(); }, 3000));
  EXPECT_TRUE(view->WaitingLabel()->isVisible());
  EXPECT_EQ(view->WaitingLabel()->text(), QString("Disconnesso!"));
  EXPECT_FALSE(view->Input()->isVisible());
}

}  // namespace
