// A server that asks for a password (ngircd with [Global] Password): the
// password of the network entry, or the one typed in the connection dialog,
// goes out as PASS before USER and NICK; a wrong or missing one ends the
// attempt with the refusal said in Italian. The password is never shown in
// a window nor written to a log, and the file that keeps it is the user's
// only.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/global_data.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/channel_form.h"
#include "irc/windows/main_form.h"
#include "irc/windows/server_form.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/ngircd_server.h"
#include "support/recording_desktop.h"
#include "support/test_app.h"
#include "support/view_text.h"

namespace {

constexpr const char* kRightPassword = "Apriti-Sesamo-7391";

// Every text the link's windows hold: the server window's lines, caption and
// status panels, each conversation window's lines (a channel's join and
// part lines too) and caption.
std::vector<std::string> EverythingShown(TIRCServerLink& link) {
  std::vector<std::string> texts;
  auto take = [&](TIRCView& view) {
    for (int i = 0; i < view.Count(); ++i) texts.push_back(view.Line(i).Text());
  };
  TServerForm& server = link.ServerWindow();
  take(server.View());
  texts.push_back(server.Caption());
  texts.push_back(server.StatusText(0));
  texts.push_back(server.StatusText(1));
  for (int i = 0; i < link.Targets().Count(); ++i) {
    auto* window = dynamic_cast<TChatForm*>(link.Targets().Item(i).Window());
    if (!window) continue;
    take(window->View());
    texts.push_back(window->BuildCaption());
    if (auto* channel = dynamic_cast<TChannelForm*>(window)) take(channel->JoinPartView());
  }
  return texts;
}

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

}  // namespace

class ServerPasswordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    RecordedUIServices().Reset();
    IdleCommands().Clear();
    ASSERT_TRUE(NgircdServer::Available()) << "ngircd is not installed";
    server.SetPassword(kRightPassword);
    ASSERT_TRUE(server.Start()) << "ngircd did not start";
    // The network lists the test server and keeps the right password; the
    // connection settings name that network, with a nick, so the main
    // window's new connection goes there.
    const std::string port = std::to_string(server.Port());
    home.WriteFile("srv.dll", "[Nets]\nNet1=Prova\nCount=1\n\n[Prova]\nNick1=Pino\nCountServers=1\n"
                              "Server1=Locale|127.0.0.1|" + port + "\nCountLinks=0\nPassword=" + kRightPassword + "\n");
    home.WriteFile("prefs.ini", "[Server]\nNet=Prova\nName=Locale\nAddress=127.0.0.1\nPort=" + port +
                                    "\nFirstNick=Pino\nSecondNick=Pino_\nUserName=pino\n"
                                    "[Logging]\nAutoChannel=1\nPath=" + home.Path() + "logs/\n");
    RecreateGlobalData();
  }
  void TearDown() override { IdleCommands().Clear(); }

  static bool WaitFor(const std::function<bool()>& done, int ms = 15000) { return platform::RunLoopUntil(done, ms); }

  // The main window's "Apri IRC": a link from the connection settings,
  // connected at the next idle turn.
  TIRCServerLink& OpenConnection() {
    main.NewConnection();
    main.IdleTurn();
    return *main.CurrentLink();
  }

  // The connection dialog answered with `password`, "Connetti".
  void ConnectFromTheDialogWith(const std::string& password) {
    desktop.connectionAnswer = [password](TConnectionValues& values, bool, bool) {
      values.password = password;
      return TConnectionResult::Connect;
    };
    main.Run(TMainItem::ConnectionOpts);
  }

  // Waits until the attempt ended with the refusal in Italian.
  void ExpectRefused(TIRCServerLink& link) {
    ASSERT_TRUE(WaitFor([&] { return ViewShows(link.ServerWindow().View(), "il server ha rifiutato la password"); }));
    EXPECT_TRUE(ViewShows(link.ServerWindow().View(), "Disconnesso da \x02Prova[127.0.0.1]"));
    EXPECT_TRUE(WaitFor([&] { return !link.Registering() && !link.Connected(); }));
    EXPECT_EQ(link.ServerWindow().StatusText(0), "Non connesso a Prova[127.0.0.1]");
  }

  TempHome home;
  NgircdServer server;
  TRecordingDesktop desktop;
  TMainForm main{desktop};
};

TEST_F(ServerPasswordTest, TheNetworksPasswordRegistersAndIsShownNowhere) {
  TIRCServerLink& link = OpenConnection();
  ASSERT_TRUE(WaitFor([&] { return link.Connected(); }));
  EXPECT_EQ(link.CurrentNick(), "Pino");
  // A session with a logged channel, a raw line and a lag probe behind it.
  link.RunCommand("", "/JOIN #segreti");
  ASSERT_TRUE(WaitFor([&] { return link.Targets().Count() == 1 && link.Targets().Item(0).Window(); }));
  link.RunCommand("#segreti", "/MSG #segreti ciao a tutti");
  link.RunCommand("", "/RAW PASS " + std::string(kRightPassword));  // refused by the server: already registered
  ASSERT_TRUE(WaitFor([&] { return ViewShows(link.ServerWindow().View(), "462"); })) << "no answer to the raw PASS";
  link.Quit("fine");
  ASSERT_TRUE(WaitFor([&] { return !link.Connected(); }));

  for (const std::string& text : EverythingShown(link)) EXPECT_EQ(text.find(kRightPassword), std::string::npos) << text;
  for (const std::string& text : RecordedUIServices().errorBoxes)
    EXPECT_EQ(text.find(kRightPassword), std::string::npos) << text;
  int logs = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Path() + "logs/")) {
    if (!entry.is_regular_file()) continue;
    ++logs;
    EXPECT_EQ(ReadWhole(entry.path()).find(kRightPassword), std::string::npos) << entry.path();
  }
  EXPECT_GE(logs, 1) << "the channel was not logged: the check above looked at nothing";
}

// Wrong and missing passwords, typed in the connection dialog: the server
// refuses, the link says so in Italian and ends; the server window shows
// no password either way.
TEST_F(ServerPasswordTest, AWrongOrMissingPasswordEndsTheAttemptWithTheRefusalInItalian) {
  TIRCServerLink& link = OpenConnection();
  ASSERT_TRUE(WaitFor([&] { return link.Connected(); }));
  for (const std::string password : {"sbagliata", ""}) {
    SCOPED_TRACE("password \"" + password + "\"");
    link.ServerWindow().View().Clear();
    ConnectFromTheDialogWith(password);
    ExpectRefused(link);
    EXPECT_EQ(link.Password(), password);
    for (const std::string& text : EverythingShown(link)) {
      EXPECT_EQ(text.find(kRightPassword), std::string::npos) << text;
      if (!password.empty()) EXPECT_EQ(text.find(password), std::string::npos) << text;
    }
  }
  // The right one again registers.
  ConnectFromTheDialogWith(kRightPassword);
  EXPECT_TRUE(WaitFor([&] { return link.Connected(); }));
}

// The password typed in the dialog is kept with the network, in a file
// nobody else can read; a table without passwords is left as readable as
// it was.
TEST_F(ServerPasswordTest, TheFileThatKeepsThePasswordIsTheUsersOnly) {
  const std::string srv = home.Path() + "srv.dll";
  ::chmod(srv.c_str(), 0644);
  main.NewConnection();
  ConnectFromTheDialogWith("nuova-password");
  EXPECT_EQ(ModeOf(srv), 0600);
  GlobalData().ReloadNetworks();
  ASSERT_NE(GlobalData().Networks().FindNetwork("Prova"), nullptr);
  EXPECT_EQ(GlobalData().Networks().FindNetwork("Prova")->password, "nuova-password");
  EXPECT_EQ(GlobalData().IniPrefs.ReadString("Server", "Password", "<none>"), "<none>");
}
