// "Due parole da Orb..." against a real web server on loopback.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include "config/global_data.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/http_server.h"
#include "support/test_app.h"
#include "support/view/dialog_driving.h"
#include "ui/dialogs/provider_message_dialog.h"

namespace {

// SetUp gives each test fresh global data and an empty idle queue, starts the loopback web server
// and points "Upgrade"/"Base" at it. TearDown recreates the global data, so this base does not
// reach later tests.
class ProviderMessageDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecreateGlobalData();
    IdleCommands().Clear();
    ASSERT_TRUE(web.Started());
    GlobalData().IniWeb.WriteString("Upgrade", "Base", web.Address(""));
  }
  void TearDown() override { RecreateGlobalData(); }
  TempHome home;
  HttpServer web;
};

// The fetched message fills the dialog while it stays hidden. Only the idle commands show it.
// Because shown is read right after ExecutePending returns, the zero timer has to fire while the
// dialog is up. The deferred deletions sent at the end must then leave the QPointer null.
TEST_F(ProviderMessageDialogTest, TheMessageIsShownOnceAtTheIdleTurn) {
  web.Serve("motd.txt", "Benvenuti su Murmel: oggi si parla di perché e città.");
  GlobalData().IniWeb.WriteString("Upgrade", "MoTD", "motd.txt");
  QPointer<TProviderMessageDialog> dialog = TProviderMessageDialog::Open();
  ASSERT_TRUE(platform::RunLoopUntil([&] { return dialog && dialog->Ready(); }, 15000));
  EXPECT_TRUE(dialog->isHidden());
  EXPECT_EQ(dialog->Text()->toPlainText(), "Benvenuti su Murmel: oggi si parla di perché e città.");
  bool shown = false;
  QTimer::singleShot(0, [&] {
    shown = dialog->isVisible();
    SaveShot(*dialog, "due-parole");
    dialog->close();
  });
  IdleCommands().ExecutePending();
  EXPECT_TRUE(shown);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
}

// An HTML error page is never shown: the dialog deletes itself and queues no idle command.
TEST_F(ProviderMessageDialogTest, AnErrorPageIsNeverShownAndTheWindowGoes) {
  web.Serve("motd.txt", "<HTML><TITLE>Errore 500</TITLE></HTML>");
  GlobalData().IniWeb.WriteString("Upgrade", "MoTD", "motd.txt");
  QPointer<TProviderMessageDialog> dialog = TProviderMessageDialog::Open();
  ASSERT_TRUE(platform::RunLoopUntil(
      [&] {
        // Runs pending deferred deletions on each turn of the wait, so the QPointer can become
        // null while the wait is still going.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.isNull();
      },
      15000));
  EXPECT_EQ(IdleCommands().Count(), 0u);
}

}  // namespace
