// With echo-message the server sends the user's own messages back: each is
// shown once, when it comes back, the way it is shown without the
// capability; a /MSG keeps its confirmation and its copy is not shown; the
// copy of a CTCP request is never answered.
#include <gtest/gtest.h>

#include "config/global_data.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/channel_form.h"
#include "irc/windows/server_form.h"
#include "platform/event_loop.h"
#include "support/fake_irc_server.h"
#include "support/test_app.h"
#include "support/view_text.h"

namespace {

int Count(const TIRCView& view, const std::string& text) {
  int n = 0;
  for (int i = 0; i < view.Count(); ++i) n += view.Line(i).Text().find(text) != std::string::npos;
  return n;
}

class EchoMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home.WriteFile("prefs.ini", "[Server]\nPingTimeout=0\nAutoReconnect=0\n");
    RecreateGlobalData();
    link.SetServerPort(server.Port());
    link.SetFirstNick("me");
    link.Connect();
    ASSERT_TRUE(server.WaitForLine("NICK me"));
    server.Send(":srv CAP * LS :echo-message\r\n");
    ASSERT_TRUE(server.WaitForLine("CAP REQ :echo-message"));
    server.Send(":srv CAP * ACK :echo-message\r\n:srv 001 me :Benvenuto\r\n");
    ASSERT_TRUE(platform::RunLoopUntil([&] { return link.Connected(); }, 5000));
    ASSERT_TRUE(link.EchoesOwnMessages());
    link.RunCommand("", "/JOIN #c");
    ASSERT_TRUE(server.WaitForLine("JOIN #c"));
    server.Send(":me!u@h JOIN :#c\r\n:srv 353 me = #c :@me bob\r\n:srv 366 me #c :End\r\n");
    ASSERT_TRUE(platform::RunLoopUntil([&] { return Channel() != nullptr; }, 5000));
  }
  TChannelForm* Channel() {
    TIRCCommChanUser* t = link.Targets().Find("#c");
    return t ? dynamic_cast<TChannelForm*>(t->Window()) : nullptr;
  }
  // Sends `line` to the link, then a marker whose arrival in the server
  // window proves the line before it was handled.
  void Deliver(const std::string& line) {
    static int markers = 0;
    const std::string marker = "segnale" + std::to_string(++markers);
    server.Send(line + "\r\n:srv 372 me :- " + marker + "\r\n");
    ASSERT_TRUE(platform::RunLoopUntil([&] { return ViewShows(link.ServerWindow().View(), marker); }, 5000));
  }

  TempHome home;
  FakeIrcServer server;
  TIRCServerLink link;
};

}  // namespace

TEST_F(EchoMessageTest, OwnLinesAreShownOnceWhenTheServerSendsThemBack) {
  link.RunCommand("#c", "/SAY #c una volta sola");
  ASSERT_TRUE(server.WaitForLine("PRIVMSG #c :una volta sola"));
  Deliver(":srv NOTICE me :prima della copia");
  EXPECT_EQ(Count(Channel()->View(), "una volta sola"), 0);  // not before the server's copy
  Deliver(":me!u@h PRIVMSG #c :una volta sola");
  EXPECT_EQ(Count(Channel()->View(), "una volta sola"), 1);

  // An action, and a private message in its own window.
  link.RunCommand("#c", "/ME saluta");
  ASSERT_TRUE(server.WaitForLine("ACTION saluta"));
  Deliver(":me!u@h PRIVMSG #c :\x01" "ACTION saluta\x01");
  EXPECT_EQ(Count(Channel()->View(), "saluta"), 1);
  link.RunCommand("", "/QUERY bob ciao bob");
  ASSERT_TRUE(server.WaitForLine("PRIVMSG bob :ciao bob"));
  Deliver(":me!u@h PRIVMSG bob :ciao bob");
  TIRCCommChanUser* bob = link.Targets().Find("bob");
  ASSERT_NE(bob, nullptr);
  ASSERT_NE(bob->Window(), nullptr);
  EXPECT_EQ(Count(dynamic_cast<TChatForm*>(bob->Window())->View(), "ciao bob"), 1);
}

TEST_F(EchoMessageTest, AMsgKeepsItsConfirmationAndACtcpCopyIsNeverAnswered) {
  // The confirmation goes to the window the user is in; the copy shows
  // nowhere (it would open a window of its own).
  link.RunCommand("#c", "/MSG carla riservato");
  ASSERT_TRUE(server.WaitForLine("PRIVMSG carla :riservato"));
  Deliver(":me!u@h PRIVMSG carla :riservato");
  EXPECT_EQ(Count(Channel()->View(), "riservato"), 0);
  EXPECT_EQ(Count(link.ServerWindow().View(), "riservato"), 0);
  EXPECT_EQ(link.Targets().Find("carla"), nullptr);  // no window opened by the copy

  const std::size_t mark = server.Lines().size();
  link.RunCommand("", "/CTCP bob VERSION");
  ASSERT_TRUE(server.WaitForLine("PRIVMSG bob :\x01VERSION\x01"));
  Deliver(":me!u@h PRIVMSG bob :\x01VERSION\x01");
  server.Send("PING :fine\r\n");
  ASSERT_TRUE(server.WaitForLine("PONG"));
  for (std::size_t i = mark; i < server.Lines().size(); ++i)
    EXPECT_EQ(server.Lines()[i].find("NOTICE bob"), std::string::npos) << server.Lines()[i];
}
