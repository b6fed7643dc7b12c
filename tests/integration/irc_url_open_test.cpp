// irc:// links opened by the program, against a real ngircd: links given at
// start take the place of the default server's connection, a link to a
// server already connected joins on that connection, a key and a nick in
// the link are used, and a link that cannot be read is said and opens
// nothing.
#include <gtest/gtest.h>

#include "config/global_data.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/main_form.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/ngircd_server.h"
#include "support/raw_client.h"
#include "support/recording_desktop.h"
#include "support/test_app.h"

class IrcUrlOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    RecordedUIServices().Reset();
    IdleCommands().Clear();
    ASSERT_TRUE(NgircdServer::Available()) << "ngircd is not installed";
    server.AddChannel("#chiuso", "+k chiave");
    ASSERT_TRUE(server.Start()) << "ngircd did not start";
    // The default server is one nobody answers on: a link given at start
    // must not make the program try it.
    home.WriteFile("prefs.ini",
                   "[Server]\nNet=Altrove\nName=Altrove\nAddress=127.0.0.9\nPort=9\nFirstNick=Pino\n"
                   "SecondNick=Pino_\nUserName=pino\n");
    RecreateGlobalData();
  }
  void TearDown() override { IdleCommands().Clear(); }

  bool Run(const std::function<bool()>& done, int ms = 20000) {
    return platform::RunLoopUntil(
        [&] {
          main.IdleTurn();
          return done();
        },
        ms);
  }
  static bool HasWindow(TIRCServerLink& link, const std::string& name) {
    TIRCCommChanUser* target = link.Targets().Find(name);
    return target && target->Window();
  }
  std::string Url(const std::string& path) { return "irc://127.0.0.1:" + std::to_string(server.Port()) + path; }

  TempHome home;
  NgircdServer server;
  TRecordingDesktop desktop;
  TMainForm main{desktop};
};

TEST_F(IrcUrlOpenTest, LinksJoinOnOneConnectionWithTheirKeysAndNicks) {
  RawClient anna;
  ASSERT_TRUE(anna.Connect(server.Port()));
  ASSERT_TRUE(anna.Register("anna"));
  // Inside the keyed channel, anna sees whether the key let Pino in.
  anna.Send("JOIN #chiuso chiave");
  ASSERT_FALSE(anna.WaitFor("JOIN :#chiuso").empty());

  main.OpenAtStart({Url("/primo")});
  main.Shown();
  ASSERT_TRUE(Run([&] { return main.CurrentLink() && HasWindow(*main.CurrentLink(), "#primo"); }));
  ASSERT_EQ(main.Links().size(), 1u) << "the default server was tried too";
  TIRCServerLink& link = *main.CurrentLink();
  EXPECT_EQ(link.ServerAddress(), "127.0.0.1");

  // Further links to the same server use the connection there is.
  main.OpenArguments({Url("/%23chiuso?chiave"), Url("/anna,isnick")});
  EXPECT_TRUE(Run([&] { return HasWindow(link, "#chiuso") && HasWindow(link, "anna"); }));
  EXPECT_TRUE(Run([&] {
    anna.Poll();
    return anna.Saw(":Pino!");
  })) << "Pino did not get into #chiuso";
  EXPECT_EQ(main.Links().size(), 1u);
  EXPECT_TRUE(RecordedUIServices().errorBoxes.empty());

  // The same server and port, but the link asks for TLS: the plain
  // connection does not carry it (nor its key); a new one is made.
  main.OpenArguments({"ircs://127.0.0.1:" + std::to_string(server.Port()) + "/segreto?chiave"});
  ASSERT_EQ(main.Links().size(), 2u);
  EXPECT_NE(main.CurrentLink(), &link);
  EXPECT_TRUE(main.CurrentLink()->Secure());
  EXPECT_FALSE(HasWindow(link, "#segreto"));
}

TEST_F(IrcUrlOpenTest, AnUnreadableLinkIsSaidAndOpensNothing) {
  main.OpenArguments({"irc://127.0.0.1/a%0D%0AQUIT", "--non-un-link"});
  EXPECT_TRUE(main.Links().empty());
  EXPECT_EQ(RecordedUIServices().errorBoxes,
            (std::vector<std::string>{"Collegamento IRC non valido: irc://127.0.0.1/a%0D%0AQUIT"}));
  // Many at once: one box.
  RecordedUIServices().errorBoxes.clear();
  main.OpenArguments(std::vector<std::string>(60, "ircs://"));
  EXPECT_TRUE(main.Links().empty());
  EXPECT_EQ(RecordedUIServices().errorBoxes,
            (std::vector<std::string>{"60 collegamenti IRC non validi, tra cui: ircs://, ircs://, ircs://"}));
}
