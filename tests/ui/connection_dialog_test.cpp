// "Impostazioni di connessione" and "Collegamenti preferiti" driven
// offscreen: what the keys let through, what choosing a server fills in,
// and the tree's name editing under OK and "Annulla".
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "config/global_data.h"
#include "config/server_networks.h"
#include "support/test_app.h"
#include "support/view/dialog_driving.h"
#include "ui/connection_dialog.h"
#include "ui/server_links_dialog.h"

namespace {

class ConnectionDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home.WriteFile("srv.dll",
                   "[Nets]\nCount=1\nNet1=Alfa\n"
                   "[Alfa]\nNick1=alfanick\nUser=alfa\nCharset=Windows-1252\n"
                   "CountServers=2\nServer1=Uno|uno.example|6667\nServer2=Due|due.example|7000\n"
                   "CountLinks=1\nLink1=Piazza|#piazza|la piazza|1\n");
    RecreateGlobalData();
  }
  TempHome home;
};

TEST_F(ConnectionDialogTest, NickFieldsRefuseADigitFirstAndTheUserNameRefusesSpaces) {
  TConnectionForm form(GlobalData().Networks());
  TConnectionDialogView dialog(form, false, true);
  SaveShot(dialog, "connessione-semplificata");
  dialog.FirstNick()->clear();
  TypeKeys(dialog.FirstNick(), "1anna2");
  EXPECT_EQ(dialog.FirstNick()->text(), "anna2");
  dialog.UserName()->clear();
  TypeKeys(dialog.UserName(), "an na~");
  EXPECT_EQ(dialog.UserName()->text(), "anna~");
  // Without a link there is nothing to connect.
  EXPECT_FALSE(dialog.ConnectButton()->isEnabled());
  dialog.OkButton()->click();
  EXPECT_EQ(dialog.Result(), TConnectionResult::Ok);
  EXPECT_EQ(form.values.firstNick, "anna2");
  EXPECT_EQ(form.values.userName, "anna~");
}

TEST_F(ConnectionDialogTest, ChoosingAServerFillsItsAddressAndWithTheBoxTickedNothingElse) {
  TConnectionForm form(GlobalData().Networks());
  TConnectionDialogView dialog(form, true, false);
  ASSERT_EQ(dialog.ServerList()->count(), 3);
  EXPECT_EQ(dialog.ServerList()->item(1)->text(), "Alfa - Due [due.example:7000]");
  dialog.DoNotUseSrvUserParms()->setChecked(true);
  dialog.FirstNick()->setText("mio");
  dialog.ServerList()->setCurrentRow(1);
  SaveShot(dialog, "connessione");
  EXPECT_EQ(dialog.ServerAddress()->text(), "due.example");
  EXPECT_EQ(dialog.FirstNick()->text(), "mio");
  EXPECT_EQ(dialog.Charset()->currentText(), "Windows-1252");

  dialog.DoNotUseSrvUserParms()->setChecked(false);
  dialog.ServerList()->setCurrentRow(0);
  EXPECT_EQ(dialog.ServerAddress()->text(), "uno.example");
  EXPECT_EQ(dialog.FirstNick()->text(), "alfanick");
  dialog.Charset()->setCurrentText("UTF-8");
  dialog.ConnectButton()->click();
  EXPECT_EQ(dialog.Result(), TConnectionResult::Connect);
  EXPECT_EQ(form.values.networkAndName, "Alfa|Uno");
  EXPECT_EQ(form.values.charset, "UTF-8");
  EXPECT_FALSE(form.values.doNotUseNetworkParameters);
}

TEST_F(ConnectionDialogTest, OkWhileALinkNameIsTypedEndsTheTypingAndKeepsTheDialog) {
  TServerLinksForm form;
  TServerLinksDialog dialog(form);
  dialog.show();
  dialog.Tree()->setCurrentItem(dialog.Tree()->topLevelItem(0));
  dialog.NewLinkButton()->click();
  SaveShot(dialog, "collegamenti-preferiti");
  ASSERT_TRUE(dialog.Tree()->Editing());
  QLineEdit* editor = dialog.Tree()->NameEditor();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("Caffè"));
  dialog.accept();
  EXPECT_FALSE(dialog.Tree()->Editing());
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_NE(form.SelectedLink(), nullptr);
  EXPECT_EQ(form.SelectedLink()->name, "Caffè");
  TypeKeys(dialog.Description(), "il bar");
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(GlobalData().IniSrv.ReadString("Alfa", "Link2", ""), "Caffè|" + form.SelectedLink()->target + "|il bar|0");
}

TEST_F(ConnectionDialogTest, AnnullaWhileTypingDropsOnlyTheNameThenDropsEveryEdit) {
  TServerLinksForm form;
  TServerLinksDialog dialog(form);
  dialog.show();
  QTreeWidgetItem* link = dialog.Tree()->topLevelItem(0)->child(2);
  ASSERT_NE(link, nullptr);
  dialog.Tree()->setCurrentItem(link);
  EXPECT_TRUE(dialog.Target()->isEnabled());
  EXPECT_EQ(dialog.Target()->text(), "#piazza");
  TypeKeys(dialog.Target(), "2");
  dialog.Tree()->editItem(link);
  ASSERT_TRUE(dialog.Tree()->Editing());
  dialog.Tree()->NameEditor()->setText(QStringLiteral("Altro"));
  dialog.reject();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(form.SelectedLink()->name, "Piazza");
  EXPECT_EQ(form.SelectedLink()->target, "#piazza2");
  dialog.reject();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(GlobalData().Networks().LinkString("Alfa", 0), "Piazza|#piazza|la piazza|1");
}

}  // namespace
