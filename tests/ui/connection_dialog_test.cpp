// "Impostazioni di connessione" and "Collegamenti preferiti" driven
// offscreen: what the keys let through, what choosing a server fills in,
// and the tree's name editing under OK and "Annulla".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <initializer_list>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>

#include "config/global_data.h"
#include "config/server_networks.h"
#include "irc/protocol/server_link.h"
#include "irc/windows/main_form.h"
#include "support/fake_irc_server.h"
#include "support/recording_desktop.h"
#include "support/test_app.h"
#include "support/view/dialog_driving.h"
#include "ui/dialogs/connection_dialog.h"
#include "ui/dialogs/server_links_dialog.h"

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

// "Password del server" shows dots, not the password; it follows the
// network of the chosen entry and gives back what was typed.
TEST_F(ConnectionDialogTest, ThePasswordFieldHidesWhatIsTypedAndFollowsTheChosenNetwork) {
  GlobalData().Networks().FindNetwork("Alfa")->password = "alfa-pw";
  TConnectionForm form(GlobalData().Networks());
  TConnectionDialogView dialog(form, true, false);
  dialog.show();
  // Shown and focused before the user types, as on the screen.
  QApplication::processEvents();
  ASSERT_NE(dialog.ServerPassword(), nullptr);
  EXPECT_EQ(dialog.ServerPassword()->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(dialog.ServerPassword()->isVisible());
  dialog.ServerList()->setCurrentRow(0);
  EXPECT_EQ(dialog.ServerPassword()->text(), "alfa-pw");
  // Typing another network's server empties it.
  dialog.ServerAddress()->clear();
  TypeKeys(dialog.ServerAddress(), "irc.casa.example");
  EXPECT_EQ(dialog.ServerPassword()->text(), "");
  TypeKeys(dialog.ServerPassword(), "casa pw");
  SaveShot(dialog, "connessione-password");
  dialog.OkButton()->click();
  EXPECT_EQ(dialog.Result(), TConnectionResult::Ok);
  EXPECT_EQ(form.values.password, "casa pw");
  EXPECT_EQ(form.values.address, "irc.casa.example");
  // The simplified form asks for the identity only.
  TConnectionDialogView simplified(form, true, true);
  simplified.show();
  EXPECT_FALSE(simplified.ServerPassword()->isVisible());
}

// "Account", "Password" and "Solo con accesso (SASL)" sit under "Password
// del server", the account lined up with it; the SASL password shows dots.
// They follow the network of the chosen entry, keep what was typed while
// the server stays in the network, and give back what the user left.
TEST_F(ConnectionDialogTest, TheSaslFieldsSitUnderTheServerPasswordAndFollowTheChosenNetwork) {
  GlobalData().Networks().FindNetwork("Alfa")->saslAccount = "anna";
  GlobalData().Networks().FindNetwork("Alfa")->saslPassword = "alfa-sasl";
  GlobalData().Networks().FindNetwork("Alfa")->saslRequired = true;
  TConnectionForm form(GlobalData().Networks());
  TConnectionDialogView dialog(form, true, false);
  dialog.show();
  QApplication::processEvents();
  for (QWidget* field :
       std::initializer_list<QWidget*>{dialog.SaslAccount(), dialog.SaslPassword(), dialog.SaslRequired()})
    EXPECT_TRUE(field->isVisible());
  EXPECT_EQ(dialog.SaslRequired()->text(), "Solo con accesso (SASL)");
  EXPECT_EQ(dialog.SaslAccount()->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(dialog.SaslPassword()->echoMode(), QLineEdit::Password);
  auto top = [&](QWidget* w) { return w->mapTo(&dialog, QPoint(0, 0)); };
  const QPoint password = top(dialog.ServerPassword()), account = top(dialog.SaslAccount()),
               saslPassword = top(dialog.SaslPassword()), box = top(dialog.SaslRequired());
  EXPECT_EQ(account.x(), password.x());
  EXPECT_GE(account.y(), password.y() + dialog.ServerPassword()->height());
  EXPECT_EQ(saslPassword.y(), account.y());
  EXPECT_GT(saslPassword.x(), account.x() + dialog.SaslAccount()->width());
  EXPECT_GE(box.y(), account.y() + dialog.SaslAccount()->height());
  // The server password spans both: its right edge is the SASL password's.
  EXPECT_EQ(password.x() + dialog.ServerPassword()->width(), saslPassword.x() + dialog.SaslPassword()->width());

  dialog.ServerList()->setCurrentRow(0);
  EXPECT_EQ(dialog.SaslAccount()->text(), "anna");
  EXPECT_EQ(dialog.SaslPassword()->text(), "alfa-sasl");
  EXPECT_TRUE(dialog.SaslRequired()->isChecked());
  // Typed over, then another port of Alfa's server: what was typed stays.
  dialog.SaslAccount()->clear();
  TypeKeys(dialog.SaslAccount(), "bruno");
  dialog.SaslRequired()->click();
  TypeKeys(dialog.ServerPort(), "1");
  EXPECT_EQ(dialog.SaslAccount()->text(), "bruno");
  EXPECT_FALSE(dialog.SaslRequired()->isChecked());
  // A server of no network empties them all.
  dialog.ServerAddress()->clear();
  TypeKeys(dialog.ServerAddress(), "irc.casa.example");
  dialog.ServerPort()->backspace();  // back to a port that is one
  EXPECT_EQ(dialog.SaslAccount()->text(), "");
  EXPECT_EQ(dialog.SaslPassword()->text(), "");
  EXPECT_FALSE(dialog.SaslRequired()->isChecked());
  TypeKeys(dialog.SaslAccount(), "casa");
  TypeKeys(dialog.SaslPassword(), "casa sasl");
  dialog.SaslRequired()->click();
  SaveShot(dialog, "connessione-sasl");
  dialog.OkButton()->click();
  EXPECT_EQ(dialog.Result(), TConnectionResult::Ok);
  EXPECT_EQ(form.values.saslAccount, "casa");
  EXPECT_EQ(form.values.saslPassword, "casa sasl");
  EXPECT_TRUE(form.values.saslRequired);
  // The simplified form asks for the identity only.
  TConnectionDialogView simplified(form, true, true);
  simplified.show();
  for (QWidget* field :
       std::initializer_list<QWidget*>{simplified.SaslAccount(), simplified.SaslPassword(), simplified.SaslRequired()})
    EXPECT_FALSE(field->isVisible());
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

// On first start no server was ever chosen: the start-up question shows
// the server fields, and an address and port typed there are where the
// program connects, and where it goes again next time.
TEST_F(ConnectionDialogTest, AServerTypedAtTheFirstStartIsWhereTheProgramConnects) {
  home.WriteFile("prefs.ini", "[Server]\nFirstNick=\n");
  RecreateGlobalData();
  FakeIrcServer server;
  TRecordingDesktop desktop;
  TMainForm main(desktop);
  bool simplified = true;
  desktop.connectionAnswer = [&](TConnectionValues& values, bool canConnect, bool simple) {
    simplified = simple;
    TConnectionForm form(GlobalData().Networks());
    form.Fill(values);
    TConnectionDialogView dialog(form, canConnect, simple);
    dialog.ServerAddress()->clear();
    TypeKeys(dialog.ServerAddress(), "127.0.0.1");
    dialog.ServerPort()->clear();
    TypeKeys(dialog.ServerPort(), QString::fromStdString(server.Port()));
    EXPECT_EQ(dialog.ServerList()->currentRow(), -1);  // no entry of the list is that server
    dialog.FirstNick()->setText("nuovo");
    SaveShot(dialog, "connessione-primo-avvio");
    dialog.ConnectButton()->click();
    values = form.values;
    return dialog.Result();
  };
  main.Shown();
  main.IdleTurn();
  main.IdleTurn();
  EXPECT_FALSE(simplified);
  EXPECT_TRUE(server.WaitForLine("NICK nuovo", 5000));
  ASSERT_NE(main.CurrentLink(), nullptr);
  EXPECT_EQ(main.CurrentLink()->ServerAddress(), "127.0.0.1");
  EXPECT_EQ(GlobalData().ConnectionServer().address, "127.0.0.1");
  EXPECT_EQ(GlobalData().ConnectionServer().port, server.Port());
}

TEST_F(ConnectionDialogTest, APortThatIsNoPortKeepsTheDialogOpenWithAnExplanation) {
  TConnectionForm form(GlobalData().Networks());
  TConnectionDialogView dialog(form, true, false);
  dialog.show();
  dialog.ServerPort()->clear();
  TypeKeys(dialog.ServerPort(), "sessanta");
  // The warning is answered as soon as it shows.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        EXPECT_NE(box->text().indexOf("porta"), -1);
        box->accept();
      }
  });
  dialog.OkButton()->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.Result(), TConnectionResult::Ok);  // chosen, but not accepted
  EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// "Connessione sicura (TLS)" beside the port: clicking it writes the "+"
// into the port field, a "+" typed ticks it, a secure server chosen from
// the list shows it ticked; "Connetti" gives the port with its "+".
TEST_F(ConnectionDialogTest, TheSecureBoxAndThePortFieldTellTheSame) {
  home.WriteFile("srv.dll",
                 "[Nets]\nCount=1\nNet1=Alfa\n"
                 "[Alfa]\nCountServers=2\nServer1=Uno|uno.example|6667\nServer2=Sicuro|uno.example|+6697\n");
  RecreateGlobalData();
  TConnectionForm form(GlobalData().Networks());
  TConnectionDialogView dialog(form, true, false);
  dialog.show();
  QApplication::processEvents();
  ASSERT_TRUE(dialog.Secure()->isVisible());
  EXPECT_EQ(dialog.Secure()->text(), "Connessione sicura (TLS)");
  EXPECT_EQ(dialog.ServerList()->item(1)->text(), "Alfa - Sicuro [uno.example:+6697]");

  dialog.ServerList()->setCurrentRow(0);
  EXPECT_FALSE(dialog.Secure()->isChecked());
  dialog.Secure()->click();
  EXPECT_EQ(dialog.ServerPort()->text(), "+6667");
  dialog.Secure()->click();
  EXPECT_EQ(dialog.ServerPort()->text(), "6667");

  dialog.ServerList()->setCurrentRow(1);
  EXPECT_EQ(dialog.ServerPort()->text(), "+6697");
  EXPECT_TRUE(dialog.Secure()->isChecked());
  dialog.Secure()->click();
  EXPECT_EQ(dialog.ServerPort()->text(), "6697");
  EXPECT_EQ(dialog.ServerList()->currentRow(), -1);  // no entry is that server

  dialog.ServerPort()->clear();
  TypeKeys(dialog.ServerPort(), "+");
  EXPECT_TRUE(dialog.Secure()->isChecked());
  TypeKeys(dialog.ServerPort(), "6697");
  EXPECT_EQ(dialog.ServerList()->currentRow(), 1);  // the listed secure server again
  SaveShot(dialog, "connessione-sicura");
  dialog.ConnectButton()->click();
  EXPECT_EQ(dialog.Result(), TConnectionResult::Connect);
  EXPECT_EQ(form.values.port, "+6697");
}

// The network and server editors of "Collegamenti preferiti", through
// their buttons and fields.
TEST_F(ConnectionDialogTest, FavouriteLinksAddANetworkWithItsServerFromTheButtons) {
  TServerLinksForm form;
  TServerLinksDialog dialog(form);
  dialog.show();
  dialog.NewNetworkButton()->click();
  dialog.Tree()->EndEdit(true);
  ASSERT_TRUE(dialog.NewServerButton()->isEnabled());
  dialog.NewServerButton()->click();
  dialog.Tree()->EndEdit(true);
  ASSERT_TRUE(dialog.ServerAddress()->isVisible());
  dialog.ServerAddress()->clear();
  TypeKeys(dialog.ServerAddress(), "irc.casa.example");
  dialog.ServerPort()->clear();
  TypeKeys(dialog.ServerPort(), "6697");
  SaveShot(dialog, "collegamenti-server");
  dialog.accept();
  const TServerNetworks& table = GlobalData().Networks();
  ASSERT_EQ(table.ServerCount(), 3);
  EXPECT_EQ(table.ServerString(2), "Rete1|Server1|irc.casa.example|6697");
  EXPECT_EQ(GlobalData().IniSrv.ReadString("Rete1", "Server1", ""), "Server1|irc.casa.example|6697");
}

// A server's page ticks "Connessione sicura (TLS)" for a port with "+";
// a network's page takes the path of its client certificate as typed.
TEST_F(ConnectionDialogTest, FavouriteLinksKeepASecurePortAndAClientCertificate) {
  TServerLinksForm form;
  TServerLinksDialog dialog(form);
  dialog.show();
  ASSERT_TRUE(dialog.NetworkClientCertificate()->isVisible());
  EXPECT_EQ(dialog.BrowseCertificateButton()->text(), "Sfoglia...");
  TypeKeys(dialog.NetworkClientCertificate(), "certificati/alfa.pem");
  SaveShot(dialog, "collegamenti-certificato");

  dialog.Tree()->setCurrentItem(dialog.Tree()->topLevelItem(0)->child(0));
  ASSERT_TRUE(dialog.ServerSecure()->isVisible());
  EXPECT_FALSE(dialog.ServerSecure()->isChecked());
  dialog.ServerSecure()->click();
  EXPECT_EQ(dialog.ServerPort()->text(), "+6667");
  dialog.ServerPort()->clear();
  TypeKeys(dialog.ServerPort(), "6697");
  EXPECT_FALSE(dialog.ServerSecure()->isChecked());
  dialog.ServerPort()->home(false);
  TypeKeys(dialog.ServerPort(), "+");
  EXPECT_TRUE(dialog.ServerSecure()->isChecked());
  SaveShot(dialog, "collegamenti-server-sicuro");
  dialog.accept();
  EXPECT_EQ(GlobalData().IniSrv.ReadString("Alfa", "Server1", ""), "Uno|uno.example|+6697");
  EXPECT_EQ(GlobalData().IniSrv.ReadString("Alfa", "ClientCertificate", ""), "certificati/alfa.pem");
}

// A network's page takes its server password, shown as dots; OK keeps it in
// srv.dll, which becomes the user's only.
TEST_F(ConnectionDialogTest, TheNetworkPageKeepsItsServerPassword) {
  TServerLinksForm form;
  TServerLinksDialog dialog(form);
  dialog.show();
  ASSERT_TRUE(dialog.NetworkPassword()->isVisible());  // the first node, the network, is selected
  EXPECT_EQ(dialog.NetworkPassword()->echoMode(), QLineEdit::Password);
  TypeKeys(dialog.NetworkPassword(), "alfa-pw");
  // Channels to join and commands on connect, one a line.
  dialog.NetworkAutoJoin()->setPlainText("#chiuso chiave\n\n  piazza\n");
  dialog.NetworkCommands()->setPlainText("/mode alfanick +x\n/msg amico ciao\n");
  SaveShot(dialog, "collegamenti-rete");
  dialog.accept();
  EXPECT_EQ(GlobalData().IniSrv.ReadString("Alfa", "Join1", ""), "#chiuso chiave");
  EXPECT_EQ(GlobalData().IniSrv.ReadString("Alfa", "Join2", ""), "#piazza");
  EXPECT_EQ(GlobalData().IniSrv.ReadString("Alfa", "Command2", ""), "/msg amico ciao");
  EXPECT_EQ(GlobalData().IniSrv.ReadString("Alfa", "Password", ""), "alfa-pw");
  struct stat st {};
  ASSERT_EQ(::stat((home.Path() + "srv.dll").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A network's page takes its SASL login under the server password, the
// password as dots; OK keeps it in srv.dll, which becomes the user's only,
// and the page shows it again when the network is chosen again.
TEST_F(ConnectionDialogTest, TheNetworkPageKeepsItsSaslLogin) {
  TServerLinksForm form;
  TServerLinksDialog dialog(form);
  dialog.show();
  QApplication::processEvents();
  ASSERT_TRUE(dialog.NetworkSaslAccount()->isVisible());
  ASSERT_TRUE(dialog.NetworkSaslPassword()->isVisible());
  ASSERT_TRUE(dialog.NetworkSaslRequired()->isVisible());
  EXPECT_EQ(dialog.NetworkSaslRequired()->text(), "Solo con accesso (SASL)");
  EXPECT_EQ(dialog.NetworkSaslPassword()->echoMode(), QLineEdit::Password);
  auto top = [&](QWidget* w) { return w->mapTo(&dialog, QPoint(0, 0)); };
  // Under "Password del server", in its column, in this order.
  EXPECT_EQ(top(dialog.NetworkSaslAccount()).x(), top(dialog.NetworkPassword()).x());
  EXPECT_GT(top(dialog.NetworkSaslAccount()).y(), top(dialog.NetworkPassword()).y());
  EXPECT_GT(top(dialog.NetworkSaslPassword()).y(), top(dialog.NetworkSaslAccount()).y());
  EXPECT_GT(top(dialog.NetworkSaslRequired()).y(), top(dialog.NetworkSaslPassword()).y());
  EXPECT_EQ(top(dialog.NetworkSaslRequired()).x(), top(dialog.NetworkPassword()).x());

  TypeKeys(dialog.NetworkSaslAccount(), "anna");
  TypeKeys(dialog.NetworkSaslPassword(), "alfa sasl");
  dialog.NetworkSaslRequired()->click();
  SaveShot(dialog, "collegamenti-sasl");
  // Away to a server's page and back: the network's login is shown again.
  dialog.Tree()->setCurrentItem(dialog.Tree()->topLevelItem(0)->child(0));
  ASSERT_FALSE(dialog.NetworkSaslAccount()->isVisible());
  dialog.Tree()->setCurrentItem(dialog.Tree()->topLevelItem(0));
  EXPECT_EQ(dialog.NetworkSaslAccount()->text(), "anna");
  EXPECT_EQ(dialog.NetworkSaslPassword()->text(), "alfa sasl");
  EXPECT_TRUE(dialog.NetworkSaslRequired()->isChecked());
  dialog.accept();
  EXPECT_EQ(GlobalData().IniSrv.ReadString("Alfa", "SaslAccount", ""), "anna");
  EXPECT_EQ(GlobalData().IniSrv.ReadString("Alfa", "SaslPassword", ""), "alfa sasl");
  EXPECT_EQ(GlobalData().IniSrv.ReadString("Alfa", "SaslRequired", ""), "1");
  struct stat st {};
  ASSERT_EQ(::stat((home.Path() + "srv.dll").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
