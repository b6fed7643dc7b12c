// What a hostile or broken server can send, and what the engine must do with
// it: no freed event read, no overflow, no window it did not ask for, no
// unbounded queue.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "config/global_data.h"
#include "irc/protocol/irc_texts.h"
#include "irc/state/target_list.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/link_fixture.h"
#include "support/test_app.h"
#include "text/message_categories.h"

namespace {

class HostileInputTest : public LinkFixture {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    LinkFixture::SetUp();
  }
  // The last line of the server window.
  std::string LastServerLine() {
    TIRCView& view = link.ServerWindow().View();
    return view.Count() ? view.Line(0).Text() : std::string();  // 0 is the newest
  }
};

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

}  // namespace

// Every "k" of a MODE line posts an event of its own; the line being
// translated must outlive the history's trimming.
TEST_F(HostileInputTest, AModeLineLongerThanTheHistoryIsTranslatedWhole) {
  TChannelForm* w = JoinChannel("#x");
  ASSERT_NE(w, nullptr);
  const std::size_t letters = TIRCEvents::kHistorySize + 100;
  std::string args;
  for (std::size_t i = 0; i < letters; ++i) args += " k" + std::to_string(i);
  Recv(":op!u@h MODE #x +" + Repeat('k', letters) + args);
  EXPECT_TRUE(w->State().HasChannelModes("k"));
  EXPECT_LE(link.Events().History().size(), TIRCEvents::kHistorySize);
  // The last synthetic event carries the last argument: the whole line was read.
  EXPECT_EQ(link.Events().History().back()->Line(),
            ":op!u@h CKEY #x k" + std::to_string(letters - 1));
}

TEST_F(HostileInputTest, NumbersFromTheNetworkAreReadIntoRange) {
  struct Case {
    std::string line;
    std::string shown;  // a part of the server window's last line
  };
  const Case cases[] = {
      // An idle time that overflows when counted in milliseconds.
      {":s 317 me bob 99999999999999999999 :seconds idle", "106751991167 giorni"},
      {":s 317 me bob -5 :seconds idle", ": in idle da \x03" "100 secondi"},
      // Dates past any calendar: the year stays four digits.
      {":s 317 me bob 1 67768036191676799 :signon", "31 dicembre 9999 23:59:59"},
      {":s 333 me #t bob 67768036191676799", "31 dicembre 9999 23:59:59"},
      {":s 333 me #t bob -67768036191676799", "1 gennaio 1970 00:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Recv(c.line);
    EXPECT_NE(LastServerLine().find(c.shown), std::string::npos) << LastServerLine();
  }
}

TEST_F(HostileInputTest, APingReplyWithAnyTimeGivesAnElapsedTimeInRange) {
  platform::SetFakeClock(1'000'000, 0);
  for (const char* sent : {"-9223372036854775808", "9223372036854775807", "99999999999999999999999", "x"}) {
    SCOPED_TRACE(sent);
    Recv(std::string(":bob!b@h NOTICE me :\x01PING ") + sent + "\x01");
    const std::string line = LastServerLine();
    EXPECT_NE(line.find("PING"), std::string::npos) << line;
    EXPECT_EQ(line.find('-'), std::string::npos) << line;  // never a negative time
  }
}

// A nick no server sends: taken, it would make every later line cost as much.
TEST_F(HostileInputTest, AnOverlongNickIsRefused) {
  const std::string huge = Repeat('n', 30000);
  Recv(":me!user@127.0.0.1 NICK :" + huge);
  EXPECT_EQ(link.CurrentNick(), "me");
  EXPECT_EQ(LastServerLine(), irc_texts::kNickTooLong);
  Recv(":" + huge + "!u@h PRIVMSG me :ciao");
  EXPECT_EQ(link.Targets().Count(), 0);
  // A nick of an ordinary length still goes through.
  Recv(":me!user@127.0.0.1 NICK :" + Repeat('m', 30));
  EXPECT_EQ(link.CurrentNick(), Repeat('m', 30));
}

// Only the user's own JOIN opens a channel window; what the server says of
// channels the user is not in goes to the server window.
TEST_F(HostileInputTest, TrafficForChannelsTheUserIsNotInOpensNoWindow) {
  struct Case {
    std::string line;
    std::string shown;
  };
  const Case cases[] = {
      {":bob!b@h JOIN :#altro", "e' entrato su"},
      {":bob!b@h TOPIC #altro :nuovo", "nuovo"},
      {":bob!b@h PRIVMSG #altro :ciao a tutti", "ciao a tutti"},
      {":s 329 me #altro 1000000000", "#altro"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Recv(c.line);
    EXPECT_EQ(link.Targets().Find("#altro"), nullptr);
    EXPECT_NE(LastServerLine().find(c.shown), std::string::npos) << LastServerLine();
  }
  for (int i = 0; i < 50; ++i) Recv(":bob!b@h JOIN :#c" + std::to_string(i));
  EXPECT_EQ(link.Targets().Count(), 0);
  // The user's own join, without a waiter (a join the server made), does.
  Recv(":me!user@127.0.0.1 JOIN :#mio");
  EXPECT_NE(Channel("#mio"), nullptr);
}

TEST_F(HostileInputTest, OneInvitationQuestionAtATime) {
  for (int i = 0; i < 20; ++i) Recv(":bob!b@h INVITE me :#c" + std::to_string(i));
  EXPECT_EQ(IdleCommands().Count(), 1u);
  IdleCommands().ExecutePending();
  EXPECT_EQ(RecordedUIServices().invitations, std::vector<std::string>{"#c0 bob"});
  // Once the question is answered, the next invitation asks again.
  Recv(":ann!a@h INVITE me :#dopo");
  IdleCommands().ExecutePending();
  EXPECT_EQ(RecordedUIServices().invitations.back(), "#dopo ann");
}

// A server that takes the connection and never reads from it.
class DeafServer {
 public:
  DeafServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 1);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~DeafServer() {
    if (client_ >= 0) ::close(client_);
    ::close(fd_);
  }
  int Port() const { return port_; }
  void Accept() { client_ = ::accept(fd_, nullptr, nullptr); }

 private:
  int fd_ = -1, client_ = -1, port_ = 0;
};

TEST(OutputBacklog, AServerThatStopsReadingIsLeft) {
  EnsureQtApp();
  TempHome home;
  DeafServer server;
  TIRCServerLink link;
  link.SetServerAddress("127.0.0.1");
  link.SetServerPort(server.Port());
  link.SetFirstNick("me");
  link.Connect();
  server.Accept();
  ASSERT_TRUE(platform::RunLoopUntil([&] { return link.Registering(); }, 5000));
  link.ReceiveBytes(":s 001 me :Welcome\r\n");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return link.Connected(); }, 5000));
  // Long PINGs, each answered with a PONG as long, until far more than the
  // kernel's buffers and the bound together could hold.
  const std::string ping = "PING :" + Repeat('p', 400) + "\r\n";
  std::string burst;
  for (int i = 0; i < 1000; ++i) burst += ping;
  for (int round = 0; round < 100 && link.Connected(); ++round) {
    link.ReceiveBytes(burst);
    platform::RunLoopUntil([] { return false; }, 10);
  }
  ASSERT_TRUE(platform::RunLoopUntil([&] { return !link.Connected(); }, 5000));
  // What the server had still queued is dropped with it: the reason is the
  // last line, not buried under thousands of answered PINGs.
  platform::RunLoopUntil([] { return false; }, 50);
  TIRCView& view = link.ServerWindow().View();
  EXPECT_EQ(view.Line(0).Text(), irc_texts::kOutputBacklog);
  EXPECT_EQ(view.Line(0).Category(), mcError);
}
