// The who-is dialog, the invitation notice and the channel list, driven
// offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "config/global_data.h"
#include "platform/idle_queue.h"
#include "support/link_fixture.h"
#include "support/view/dialog_driving.h"
#include "ui/dialogs/channel_list_dialog.h"
#include "ui/dialogs/invite_notice_dialog.h"
#include "ui/dialogs/whois_dialog.h"

namespace {

class WhoIsDialogTest : public LinkFixture {};

TEST_F(WhoIsDialogTest, StaysHiddenUntilTheEndReplyThenShowsWhatCame) {
  // Pending idle commands left by earlier tests are dropped. The dialog only shows once idle
  // commands run after the 318 reply, and ExecutePending below would run the leftovers too.
  IdleCommands().Clear();
  QPointer<TWhoIsDialog> dialog = TWhoIsDialog::Open(link, "anna");
  EXPECT_EQ(dialog->windowTitle(), "Chi è anna ?");
  Recv(":srv 311 me anna ~a host.example * :Anna Rossi");
  Recv(":srv 319 me anna :#piazza");
  EXPECT_TRUE(dialog->isHidden());
  // Until the 318 end reply the dialog stays hidden and its close button disabled.
  EXPECT_FALSE(dialog->CloseButton()->isEnabled());
  Recv(":srv 318 me anna :End of WHOIS list");
  IdleCommands().ExecutePending();
  ASSERT_TRUE(dialog->isVisible());
  SaveShot(*dialog, "chi-e");
  EXPECT_EQ(dialog->Value("RealName")->text(), "Anna Rossi");
  EXPECT_TRUE(dialog->Value("Channels")->isVisible());
  EXPECT_FALSE(dialog->Value("IRCOp")->isVisible());
  EXPECT_FALSE(dialog->ErrorPanel()->isVisible());
  EXPECT_TRUE(dialog->CloseButton()->isEnabled());
  // Closing releases it.
  dialog->CloseButton()->click();
  // Closing schedules the dialog's deletion. Delivering the deferred deletes carries it out, which
  // turns the QPointer null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
}

TEST_F(WhoIsDialogTest, AnUnknownNickShowsOnlyTheErrorAfterTheEndReply) {
  IdleCommands().Clear();
  QPointer<TWhoIsDialog> dialog = TWhoIsDialog::Open(link, "nessuno");
  Recv(":srv 401 me nessuno :No such nick/channel");
  IdleCommands().ExecutePending();
  EXPECT_TRUE(dialog->isHidden());
  Recv(":srv 318 me nessuno :End of WHOIS list");
  IdleCommands().ExecutePending();
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->ErrorPanel()->isVisible());
  // The error panel shows the 401 reply's trailing text, and the user fields stay hidden.
  EXPECT_EQ(dialog->ErrorPanel()->text(), "No such nick/channel");
  EXPECT_FALSE(dialog->Value("UserName")->isVisible());
  // This dialog was never closed, so the test deletes it itself.
  delete dialog;
}

TEST(InviteNoticeDialog, ASecondInvitationWhileTheNoticeIsOpenIsDropped) {
  bool second = true;
  // The second invitation is asked from inside the first notice's loop while that notice is still
  // open, and it answers false at once. Clicking Join then ends the first call with true.
  QTimer::singleShot(0, [&] {
    second = AskInviteJoin("bruno", "#due", nullptr);
    // The notice waits beside the windows, not over them.
    TInviteNoticeDialog* notice = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TInviteNoticeDialog*>(w); d && d->isVisible()) notice = d;
    ASSERT_NE(notice, nullptr);
    SaveShot(*notice, "notifica-invito");
    notice->JoinButton()->click();
  });
  EXPECT_TRUE(AskInviteJoin("anna", "#uno", nullptr));
  EXPECT_FALSE(second);
}

TEST(ChannelListDialog, ADoubleClickJoinsTheEntry) {
  TempHome home;
  // One network with two links. Each link line is split on '|': its second field is the channel
  // and its third is the text shown in column 1.
  home.WriteFile("srv.dll", "[Nets]\nCount=1\nNet1=IRCNet\n[IRCNet]\nCountLinks=2\nLink1=a|#uno|primo|0\n"
                            "Link2=b|#due|secondo|0\n");
  RecreateGlobalData();
  TChannelList list(GlobalData().Networks());
  TChannelListDialog dialog(list);
  SaveShot(dialog, "lista-canali");
  ASSERT_EQ(dialog.List()->topLevelItemCount(), 2);
  EXPECT_EQ(dialog.List()->topLevelItem(1)->text(1), "secondo");
  // Chosen follows the current selection and is empty when there is none.
  dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
  EXPECT_EQ(list.Chosen(), "#uno");
  dialog.List()->clearSelection();
  EXPECT_EQ(list.Chosen(), "");
  // The signal is emitted directly. It chooses the double-clicked entry and accepts the dialog.
  emit dialog.List()->itemDoubleClicked(dialog.List()->topLevelItem(1), 0);
  EXPECT_EQ(list.Chosen(), "#due");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The first row is shown selected when the list opens, and "Entra" joins it
// without a click on it first.
TEST(ChannelListDialog, EntraJoinsTheFirstRowShownSelected) {
  TempHome home;
  home.WriteFile("srv.dll", "[Nets]\nCount=1\nNet1=IRCNet\n[IRCNet]\nCountLinks=2\nLink1=a|#uno|primo|0\n"
                            "Link2=b|#due|secondo|0\n");
  RecreateGlobalData();
  TChannelList list(GlobalData().Networks());
  TChannelListDialog dialog(list);
  ASSERT_EQ(dialog.List()->topLevelItemCount(), 2);
  // The first row is current and selected as soon as the dialog is built.
  EXPECT_EQ(dialog.List()->currentItem(), dialog.List()->topLevelItem(0));
  EXPECT_TRUE(dialog.List()->topLevelItem(0)->isSelected());
  // The click is queued because exec blocks in its own loop until the dialog closes.
  QTimer::singleShot(0, dialog.JoinButton(), &QPushButton::click);
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(list.Chosen(), "#uno");

  // The same through the list the program opens after connecting, which
  // waits beside the windows rather than over them.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* shown = qobject_cast<TChannelListDialog*>(w); shown && shown->isVisible()) shown->JoinButton()->click();
  });
  // The timer finds the list among the visible top-level widgets and joins its first row, whose
  // channel is returned.
  EXPECT_EQ(ChooseFavouriteChannel(nullptr), "#uno");
}

}  // namespace
