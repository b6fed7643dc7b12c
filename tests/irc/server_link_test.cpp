#include <algorithm>
#include <chrono>
#include <memory>
#include "irc/protocol/server_link.h"

#include <gtest/gtest.h>

#include "irc/desktop_port/installed_desktop.h"
#include "irc/windows/server_form.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/platform_timer.h"
#include "support/fake_irc_server.h"
#include "support/slow_name_server.h"
#include "support/test_app.h"
#include "support/view_text.h"

namespace {

bool ShowsLine(TServerForm& window, const std::string& text) { return ViewShows(window.View(), text); }

}  // namespace

// A link connected to a scripted server; the lines the pipeline hands to
// the dispatcher are recorded in order instead.
class ServerLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    link.Events().handler = [this](TIRCEvent& e) { events.push_back(e.Line()); };
    RecordedUIServices().errorBoxes.clear();
  }

  void ConnectAndRegister(bool complete = true) {
    link.SetServerAddress("127.0.0.1");
    link.SetServerPort(server.Port());
    link.SetFirstNick("Primo");
    link.SetSecondNick("Secondo");
    link.SetUserName("utente");
    link.SetRealName("Nome Vero");
    link.Connect();
    ASSERT_TRUE(server.WaitForClient());
    ASSERT_TRUE(server.WaitForLine("NICK Primo"));
    if (complete) {
      server.Send(":srv 001 Primo :Welcome\r\n");
      ASSERT_TRUE(platform::RunLoopUntil([&] { return link.Connected(); }, 5000));
    }
  }

  bool WaitForEvents(std::size_t n) {
    return platform::RunLoopUntil([&] { return events.size() >= n; }, 5000);
  }

  TempHome home;
  FakeIrcServer server;
  TIRCServerLink link;
  std::vector<std::string> events;
};

TEST_F(ServerLinkTest, RegistersWithUserBeforeNick) {
  ConnectAndRegister(false);
  // The capability listing opens the registration; a server that knows
  // nothing of it answers 421 and reads the rest as always.
  ASSERT_GE(server.Lines().size(), 3u);
  EXPECT_EQ(server.Lines()[0], "CAP LS 302");
  EXPECT_EQ(server.Lines()[1], "USER utente 127.0.0.1 127.0.0.1 :Nome Vero");
  EXPECT_EQ(server.Lines()[2], "NICK Primo");
  EXPECT_TRUE(link.Registering());
  EXPECT_EQ(link.CurrentNick(), "Primo");
  EXPECT_EQ(link.ServerWindow().StatusText(0), "In connessione a Local[127.0.0.1]");
  EXPECT_TRUE(ShowsLine(link.ServerWindow(), "- Connessione a \x02" "127.0.0.1\x02 sulla porta \x02" + server.Port()));
  EXPECT_TRUE(ShowsLine(link.ServerWindow(), "- Nome host :\x02 "));
  // The address of this end of the connection, which needs no lookup.
  EXPECT_TRUE(ShowsLine(link.ServerWindow(), "- IP locale :\x02 127.0.0.1"));
}

// The server's name is looked up in the background: the windows keep
// answering (the loop's timers fire) while the name server takes seconds,
// and the link registers once the answer is in.
TEST_F(ServerLinkTest, ASlowNameServerLeavesTheLoopTurning) {
  SlowNameServer names(2500);
  platform::PlatformTimer ticker;
  int ticks = 0;
  auto last = std::chrono::steady_clock::now();
  long long longestGap = 0;
  ticker.OnTimeout = [&] {
    const auto now = std::chrono::steady_clock::now();
    longestGap = std::max<long long>(longestGap, std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count());
    last = now;
    ++ticks;
  };
  ticker.Start(20);
  const auto start = std::chrono::steady_clock::now();
  link.SetServerAddress("irc.murmel.test");
  link.SetServerPort(server.Port());
  link.SetFirstNick("Primo");
  link.Connect();
  const auto connectTook = std::chrono::steady_clock::now() - start;
  EXPECT_LT(connectTook, std::chrono::milliseconds(500)) << "Connect waited for the name server";
  EXPECT_TRUE(ShowsLine(link.ServerWindow(), "- Connessione a \x02" "irc.murmel.test\x02"));
  last = std::chrono::steady_clock::now();
  ASSERT_TRUE(server.WaitForLine("NICK Primo", 15000));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2400));
  EXPECT_GE(ticks, 2400 / 20 / 3) << "the loop's timer stood still during the lookup";
  EXPECT_LT(longestGap, 500);
  server.Send(":srv 001 Primo :Welcome\r\n");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return link.Connected(); }, 5000));
}

// Reset while the name is looked up (the user closed the connection): the
// answer that comes later opens nothing, and a link already gone is not
// touched by it.
TEST_F(ServerLinkTest, AnAnswerAfterResetOrAfterTheLinkWentStartsNothing) {
  SlowNameServer names(600);
  const int before = SlowNameServer::Answered();
  link.SetServerAddress("irc.murmel.test");
  link.SetServerPort(server.Port());
  link.Connect();
  link.Reset();
  {
    auto gone = std::make_unique<TIRCServerLink>();
    gone->SetServerAddress("irc.murmel.test");
    gone->SetServerPort(server.Port());
    gone->Connect();
  }
  ASSERT_TRUE(SlowNameServer::WaitForAnswers(before + 2));
  EXPECT_FALSE(server.WaitForClient(300));
  EXPECT_FALSE(link.Registering());
  EXPECT_FALSE(link.Socket().Connecting());
}

// A port written with the address is the one the link connects to.
TEST_F(ServerLinkTest, APortWrittenWithTheAddressIsUsed) {
  link.SetServerAddress("127.0.0.1:" + server.Port());
  link.SetServerPort(1);
  link.SetUserName("utente");
  link.SetRealName("Nome Vero");
  link.Connect();
  ASSERT_TRUE(server.WaitForLine("USER "));
  EXPECT_EQ(server.Lines()[1], "USER utente 127.0.0.1 127.0.0.1 :Nome Vero");
  EXPECT_TRUE(ShowsLine(link.ServerWindow(), "- Connessione a \x02" "127.0.0.1\x02 sulla porta \x02" + server.Port()));
}

TEST_F(ServerLinkTest, EmptyUserNameBecomesTheDefaultIdent) {
  link.SetServerAddress("127.0.0.1");
  link.SetServerPort(server.Port());
  link.Connect();
  ASSERT_TRUE(server.WaitForLine("USER "));
  EXPECT_EQ(server.Lines()[1].rfind("USER qzIRC ", 0), 0u);
}

TEST_F(ServerLinkTest, APingAndFourLettersThenTheRest) {
  ConnectAndRegister();
  ASSERT_TRUE(WaitForEvents(1));
  events.clear();
  server.Send("PING :srv\r\nPRIV");
  ASSERT_TRUE(WaitForEvents(1));
  server.Send("MSG #a :hi\r\n");
  ASSERT_TRUE(WaitForEvents(2));
  // Had the four letters gone out as a line of their own, they would stand
  // between the two, which arrived after them.
  EXPECT_EQ(events, (std::vector<std::string>{"PING :srv", "PRIVMSG #a :hi"}));
}

// LF ends a line with or without its CR (bouncers send bare LF); a lone CR
// stays inside the line, and empty lines are skipped.
TEST_F(ServerLinkTest, EmptyLinesAndLoneLineEnds) {
  ConnectAndRegister();
  ASSERT_TRUE(WaitForEvents(1));
  events.clear();
  server.Send("A x\r\n\r\nB y\r\nC a\rb\nc\r\n\nD d\n");
  ASSERT_TRUE(WaitForEvents(5));
  EXPECT_EQ(events, (std::vector<std::string>{"A x", "B y", "C a\rb", "c", "D d"}));
}

TEST_F(ServerLinkTest, AZeroByteDoesNotLoseTheFollowingLines) {
  ConnectAndRegister();
  ASSERT_TRUE(WaitForEvents(1));
  events.clear();
  server.Send(std::string("A x\0y\r\nB z\r\n", 13));
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_EQ(events, (std::vector<std::string>{"A xy", "B z"}));
}

TEST_F(ServerLinkTest, AnEndlessLineIsDroppedAndFramingGoesOn) {
  ConnectAndRegister();
  ASSERT_TRUE(WaitForEvents(1));
  events.clear();
  server.Send(std::string(200 * 1024, 'x'));
  server.Send("tail of the long line\r\nNEXT line\r\n");
  ASSERT_TRUE(WaitForEvents(1));
  EXPECT_EQ(events, (std::vector<std::string>{"NEXT line"}));
  EXPECT_TRUE(ShowsLine(link.ServerWindow(), "riga troppo lunga"));
  EXPECT_TRUE(link.Connected());
}

TEST_F(ServerLinkTest, LinesOfAChunkAreHandedOverAfterTheWholeChunkWasCut) {
  ConnectAndRegister();
  ASSERT_TRUE(WaitForEvents(1));
  events.clear();
  // Resetting the link while the first line is handled cannot stop the
  // others: the whole chunk was cut before any line was handed over.
  link.Events().handler = [&](TIRCEvent& e) {
    events.push_back(e.Line());
    if (events.size() == 1) link.Reset();
  };
  server.Send("A 1\r\nB 2\r\nC 3\r\n");
  ASSERT_TRUE(WaitForEvents(3));
  EXPECT_EQ(events, (std::vector<std::string>{"A 1", "B 2", "C 3"}));
  EXPECT_FALSE(link.Connected());
}

// Servers talk before the welcome: a PING, the notices of the host lookup,
// the 2.11 server's "please wait". None of them means the nick was taken;
// only the welcome ends the registration and sends the user modes.
TEST_F(ServerLinkTest, OnlyTheWelcomeCompletesRegistrationAndSendsUserModes) {
  home.WriteFile("prefs.ini", "[Server]\nUserModeInvisible=1\nUserModeWallops=1\nUserModeServerMsg=1\n");
  ConnectAndRegister(false);
  const char* early[] = {"PING :early", ":srv NOTICE AUTH :*** Looking up your hostname",
                         ":srv NOTICE * :*** Found your hostname", ":srv 020 * :Please wait while we process your connection.",
                         "ERROR :nothing yet"};
  for (std::size_t i = 0; i < std::size(early); ++i) {
    server.Send(std::string(early[i]) + "\r\n");
    ASSERT_TRUE(WaitForEvents(i + 1));  // handed over: the registration has looked at it
    EXPECT_TRUE(link.Registering()) << early[i];
    EXPECT_FALSE(link.Connected()) << early[i];
  }
  EXPECT_EQ(link.ServerWindow().StatusText(0), "In connessione a Local[127.0.0.1]");
  server.Send(":srv 001 Primo :Welcome\r\n");
  ASSERT_TRUE(server.WaitForLine("MODE Primo +iws"));
  EXPECT_TRUE(link.Connected());
  EXPECT_FALSE(link.Registering());
  EXPECT_EQ(link.ServerWindow().Caption(), "Primo su Local [127.0.0.1]");
  EXPECT_EQ(link.ServerWindow().StatusText(0), "Primo su Local[127.0.0.1:" + server.Port() + "]");
}

// The host lookup's notice comes first, then the nick is refused: the
// second nick is still tried, and the welcome for it registers the user.
TEST_F(ServerLinkTest, ANoticeBeforeARefusalStillGetsTheSecondNick) {
  ConnectAndRegister(false);
  server.Send(":srv NOTICE AUTH :*** Looking up your hostname\r\n"
              ":srv 433 * Primo :Nickname already in use\r\n");
  ASSERT_TRUE(server.WaitForLine("NICK Secondo"));
  EXPECT_EQ(link.CurrentNick(), "Secondo");
  EXPECT_TRUE(link.Registering());
  server.Send(":srv 001 Secondo :Welcome\r\n");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return link.Connected(); }, 5000));
  EXPECT_EQ(link.CurrentNick(), "Secondo");
  EXPECT_TRUE(RecordedUIServices().errorBoxes.empty());
}

// A server that accepts the connection and then says nothing: after a
// minute the attempt ends as a failed connection, with the reason.
TEST_F(ServerLinkTest, AServerThatNeverWelcomesEndsTheAttemptAfterAMinute) {
  platform::SetFakeClock(1'800'000'000, 1'000'000);
  ConnectAndRegister(false);
  link.Timers().Tick(platform::TickMs());  // the group's first tick only sets its start
  platform::AdvanceFakeClock(59000);
  link.Timers().Tick(platform::TickMs());
  EXPECT_TRUE(link.Registering());
  platform::AdvanceFakeClock(2000);
  link.Timers().Tick(platform::TickMs());
  EXPECT_FALSE(link.Registering());
  EXPECT_FALSE(link.Connected());
  EXPECT_TRUE(ShowsLine(link.ServerWindow(), "il server non ha accettato la registrazione entro 60 secondi"));
  EXPECT_TRUE(platform::RunLoopUntil([&] { return server.ClientGone(); }, 5000));

  // A welcome in time leaves nothing behind to end the session later.
  FakeIrcServer next;
  link.SetServerPort(next.Port());
  link.Connect();
  ASSERT_TRUE(next.WaitForLine("NICK Primo"));
  next.Send(":srv 001 Primo :Welcome\r\n");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return link.Connected(); }, 5000));
  platform::AdvanceFakeClock(120000);
  link.Timers().Tick(platform::TickMs());
  EXPECT_TRUE(link.Connected());
  platform::ClearFakeClock();
}

// A server that skips the welcome still opens the session with what
// follows it.
TEST_F(ServerLinkTest, TheMessageOfTheDayAlsoCompletesRegistration) {
  ConnectAndRegister(false);
  server.Send(":srv 375 Primo :- srv Message of the day -\r\n");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return link.Connected(); }, 5000));
}

TEST_F(ServerLinkTest, NickRefusedTwiceGivesUp) {
  ConnectAndRegister(false);
  server.Send(":srv 433 * Primo :Nickname already in use\r\n");
  ASSERT_TRUE(server.WaitForLine("NICK Secondo"));
  EXPECT_EQ(link.CurrentNick(), "Secondo");
  server.Send(":srv 433 * Secondo :Nickname already in use\r\n");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return server.ClientGone(); }, 5000));
  EXPECT_FALSE(link.Registering());
  EXPECT_FALSE(link.Connected());
  EXPECT_EQ(RecordedUIServices().errorBoxes,
            (std::vector<std::string>{"Il nick-name specificato \xC3\xA8 gi\xC3\xA0 in uso."}));
  ASSERT_TRUE(WaitForEvents(2));  // the refusals themselves still reach the pipeline
}

TEST_F(ServerLinkTest, EveryRefusalNumericHasItsText) {
  const std::pair<const char*, const char*> cases[] = {
      {"431", "Nick-name vuoto non valido."},
      {"432", "Nick-name non valido."},
      {"436", "Collisione di nick-name."},
      {"437", "Nick-name provvisoriamente non disponibile."}};
  for (const auto& [numeric, text] : cases) {
    FakeIrcServer s;
    TIRCServerLink l;
    RecordedUIServices().errorBoxes.clear();
    l.SetServerPort(s.Port());
    l.SetFirstNick("Same");
    l.SetSecondNick("Other");
    l.Connect();
    ASSERT_TRUE(s.WaitForLine("NICK Same"));
    s.Send(std::string(":srv ") + numeric + " * Same :no\r\n");
    ASSERT_TRUE(s.WaitForLine("NICK Other"));
    s.Send(std::string(":srv ") + numeric + " * Other :no\r\n");
    ASSERT_TRUE(platform::RunLoopUntil([&] { return !RecordedUIServices().errorBoxes.empty(); }, 5000));
    EXPECT_EQ(RecordedUIServices().errorBoxes[0], text);
  }
}

// The password goes first, as the line's last parameter when it has a blank
// or a leading colon; none is sent when there is none.
TEST_F(ServerLinkTest, ThePasswordGoesOutBeforeUserAndNick) {
  const std::pair<std::string, std::string> cases[] = {
      {"sesamo", "PASS sesamo"},
      {"apriti sesamo", "PASS :apriti sesamo"},
      {":sesamo", "PASS ::sesamo"},
  };
  for (const auto& [password, line] : cases) {
    SCOPED_TRACE(password);
    FakeIrcServer s;
    TIRCServerLink l;
    l.SetServerPort(s.Port());
    l.SetFirstNick("Primo");
    l.SetPassword(password);
    l.Connect();
    ASSERT_TRUE(s.WaitForLine("NICK Primo"));
    ASSERT_EQ(s.Lines().size(), 4u);
    EXPECT_EQ(s.Lines()[0], "CAP LS 302");
    EXPECT_EQ(s.Lines()[1], line);
    EXPECT_EQ(s.Lines()[2].rfind("USER ", 0), 0u);
  }
  ConnectAndRegister(false);
  EXPECT_EQ(server.Lines()[1].rfind("USER ", 0), 0u);
}

// The server refuses the password while registering: 464, or an ERROR that
// says so (ngircd's "Bad password?"). The attempt ends with the reason in
// Italian; the refusal itself still reaches the window as any line does.
TEST_F(ServerLinkTest, ARefusedPasswordEndsTheAttemptWithTheReasonInItalian) {
  for (const char* refusal : {":srv 464 * :Password incorrect", "ERROR :Access denied: Bad password?"}) {
    SCOPED_TRACE(refusal);
    FakeIrcServer s;
    TIRCServerLink l;
    std::vector<std::string> handed;
    l.Events().handler = [&](TIRCEvent& e) { handed.push_back(e.Line()); };
    l.SetNetworkName("Prova");
    l.SetServerPort(s.Port());
    l.SetFirstNick("Primo");
    l.SetPassword("sbagliata");
    l.Connect();
    ASSERT_TRUE(s.WaitForLine("NICK Primo"));
    s.Send(std::string(refusal) + "\r\n");
    ASSERT_TRUE(platform::RunLoopUntil([&] { return s.ClientGone(); }, 5000));
    EXPECT_FALSE(l.Registering());
    EXPECT_FALSE(l.Connected());
    EXPECT_TRUE(ShowsLine(l.ServerWindow(), "- Disconnesso da \x02Prova[127.0.0.1]\x02 (\x03" "2 il server ha rifiutato la password (errata o mancante)"));
    EXPECT_EQ(l.ServerWindow().StatusText(0), "Non connesso a Prova[127.0.0.1]");
    ASSERT_TRUE(platform::RunLoopUntil([&] { return !handed.empty(); }, 5000));
    EXPECT_EQ(handed[0], refusal);
    for (int i = 0; i < l.ServerWindow().View().Count(); ++i)
      EXPECT_EQ(l.ServerWindow().View().Line(i).Text().find("sbagliata"), std::string::npos);
  }
}

// A server that falls silent: at half the timeout one PING of ours goes
// out; anything the server sends starts the count again; with nothing at
// all by the full timeout the link is closed with an Italian line.
TEST_F(ServerLinkTest, ASilentServerGetsOnePingAndIsClosedAtTheTimeout) {
  home.WriteFile("prefs.ini", "[Server]\nPingTimeout=20\n");
  platform::SetFakeClock(1'800'000'000, 1'000'000);
  ConnectAndRegister();
  auto after = [&](int ms) {
    platform::AdvanceFakeClock(ms);
    link.Timers().Tick(platform::TickMs());
  };
  auto pings = [&] {
    return std::count(server.Lines().begin(), server.Lines().end(), "PING :murmel-vivo");
  };
  link.Timers().Tick(platform::TickMs());  // the group's first tick only sets its start
  after(9000);
  ASSERT_TRUE(platform::RunLoopUntil([&] { return server.Lines().size() >= 2; }, 2000));
  EXPECT_EQ(pings(), 0);
  after(1000);
  ASSERT_TRUE(server.WaitForLine("PING :murmel-vivo"));
  after(5000);
  EXPECT_EQ(pings(), 1);  // one PING, not one a second
  // The answer, at 19 s: the count starts again.
  after(4000);
  server.Send(":srv PONG srv :murmel-vivo\r\n");
  ASSERT_TRUE(WaitForEvents(2));
  after(18000);
  EXPECT_TRUE(link.Connected());
  platform::RunLoopUntil([&] { return pings() >= 2; }, 2000);
  EXPECT_EQ(pings(), 2);  // silent again for half the time: another PING
  after(1900);
  EXPECT_TRUE(link.Connected());
  after(200);
  EXPECT_FALSE(link.Connected());
  EXPECT_TRUE(ShowsLine(link.ServerWindow(), "- Disconnesso da \x02Local[127.0.0.1]\x02 (\x03" "2 nessuna risposta dal server da 20 secondi"));
  EXPECT_TRUE(platform::RunLoopUntil([&] { return server.ClientGone(); }, 5000));
  platform::ClearFakeClock();
}

TEST_F(ServerLinkTest, QuitWithAndWithoutMessage) {
  ConnectAndRegister();
  link.Quit("A presto");
  ASSERT_TRUE(server.WaitForLine("QUIT :A presto"));
  EXPECT_FALSE(link.Connected());
  ASSERT_TRUE(platform::RunLoopUntil([&] { return server.ClientGone(); }, 5000));

  FakeIrcServer second;
  link.SetServerPort(second.Port());
  link.Connect();
  ASSERT_TRUE(second.WaitForLine("NICK"));
  second.Send(":srv 001 Primo :Welcome\r\n");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return link.Connected(); }, 5000));
  link.Quit("");
  ASSERT_TRUE(second.WaitForLine("QUIT"));
  EXPECT_EQ(second.Lines().back(), "QUIT");
}

TEST_F(ServerLinkTest, ModemHangUpStringIsRefused) {
  ConnectAndRegister();
  EXPECT_FALSE(link.SendLine("PRIVMSG #a :+++ath0"));
  EXPECT_FALSE(link.SendLine("PRIVMSG #a :+++ ATH"));
  EXPECT_TRUE(link.SendLine("PRIVMSG #a :+++ cheers"));
  ASSERT_TRUE(server.WaitForLine("+++ cheers"));
  for (const std::string& line : server.Lines()) EXPECT_EQ(line.find("ath0"), std::string::npos);
}

TEST_F(ServerLinkTest, ServerClosingResetsSilently) {
  ConnectAndRegister();
  const std::size_t shown = static_cast<std::size_t>(link.ServerWindow().View().Count());
  server.Close();
  ASSERT_TRUE(platform::RunLoopUntil([&] { return !link.Connected(); }, 5000));
  EXPECT_FALSE(ShowsLine(link.ServerWindow(), "Disconnesso"));
  EXPECT_EQ(link.ServerWindow().Caption(), "Local [127.0.0.1] - non connesso");
  EXPECT_EQ(link.ServerWindow().StatusText(0), "Non connesso a Local[127.0.0.1]");
  EXPECT_GE(static_cast<std::size_t>(link.ServerWindow().View().Count()), shown);
}

TEST_F(ServerLinkTest, SettingsChangeOnlyWhileNotConnected) {
  ConnectAndRegister();
  link.SetFirstNick("Altro");
  link.SetServerAddress("10.0.0.1");
  link.SetRealName("Nuovo");
  EXPECT_EQ(link.FirstNick(), "Primo");
  EXPECT_EQ(link.ServerAddress(), "127.0.0.1");
  EXPECT_EQ(link.RealName(), "Nuovo");
  link.OwnNickChanged("Terzo");
  EXPECT_EQ(link.FirstNick(), "Terzo");
  EXPECT_EQ(link.CurrentNick(), "Terzo");
  EXPECT_EQ(link.ServerWindow().Caption(), "Terzo su Local [127.0.0.1]");
  link.SetUserModes("iw");
  link.UpdateCaption();
  EXPECT_EQ(link.ServerWindow().Caption(), "Terzo (iw) su Local [127.0.0.1]");
  TIRCServerLink idle;
  idle.SetServerPort(std::string("abc"));
  EXPECT_EQ(idle.ServerPort(), 6669);
  // Nor do the port, its security and the certificate.
  link.SetServerPort(std::string("+6697"));
  link.SetClientCertificate("/tmp/altro.pem");
  EXPECT_EQ(link.ServerPort(), std::stoi(server.Port()));
  EXPECT_FALSE(link.Secure());
  EXPECT_EQ(link.ClientCertificate(), "");
  // Nor does the SASL login: it was given before this connection began.
  link.SetSaslAccount("altro");
  link.SetSaslPassword("altra");
  link.SetSaslRequired(true);
  EXPECT_EQ(link.SaslAccount(), "");
  EXPECT_EQ(link.SaslPassword(), "");
  EXPECT_FALSE(link.SaslRequired());
}

// A port given as text: its "+" makes the link secure, the number after it
// is the port; what is no port gives the default, plain. Each setting
// replaces the one before, security included.
TEST(ServerLinkSettings, APortWithAPlusMakesTheLinkSecure) {
  TempHome home;
  struct Case {
    const char* port;
    int number;
    bool secure;
  };
  const Case cases[] = {
      {"+6697", 6697, true}, {"6667", 6667, false}, {"+1", 1, true},        {"+65535", 65535, true},
      {"+", 6669, false},    {"++6697", 6669, false}, {"+0", 6669, false}, {"+65536", 6669, false},
      {"+ 6697", 6669, false}, {"-6697", 6669, false}, {"", 6669, false},
  };
  TIRCServerLink link;
  for (const bool before : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.port) + (before ? " after a secure port" : " after a plain one"));
      link.SetServerPort(std::string(before ? "+7000" : "7000"));
      ASSERT_EQ(link.Secure(), before);
      link.SetServerPort(std::string(c.port));
      EXPECT_EQ(link.ServerPort(), c.number);
      EXPECT_EQ(link.Secure(), c.secure);
    }
  }
  EXPECT_EQ(link.ClientCertificate(), "");
  link.SetClientCertificate("certificati/mio.pem");
  EXPECT_EQ(link.ClientCertificate(), "certificati/mio.pem");
}

TEST_F(ServerLinkTest, ServerInputLine) {
  link.ServerWindow().ConfirmInput("JOIN #a");
  EXPECT_TRUE(ShowsLine(link.ServerWindow(), "*** Non connesso al server!!"));
  ConnectAndRegister();
  link.ServerWindow().ConfirmInput("JOIN #a");
  // A word outside the vocabulary goes nowhere, and says nothing there.
  link.ServerWindow().ConfirmInput("/privmsg #a :ciao");
  link.ServerWindow().ConfirmInput("/raw privmsg #a :ciao");
  ASSERT_TRUE(server.WaitForLine("privmsg #a :ciao"));
  EXPECT_TRUE(server.WaitForLine("JOIN #a"));
  EXPECT_EQ(std::count(server.Lines().begin(), server.Lines().end(), "privmsg #a :ciao"), 1);
  link.ServerWindow().ConfirmInput("clear");
  EXPECT_EQ(link.ServerWindow().View().Count(), 0);
}
