// Capability negotiation and the SASL login, against a scripted server that
// plays each side of the exchange: what the link asks for, what it sends to
// log in, what the user reads, and that a server without capabilities
// registers the user as before.
#include "irc/protocol/capabilities.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <set>

#include "irc/desktop_port/installed_desktop.h"
#include "irc/desktop_port/recording_ui_services.h"
#include "config/global_data.h"
#include "irc/protocol/irc_event.h"
#include "irc/protocol/server_link.h"
#include "irc/state/channel_state.h"
#include "irc/state/target_list.h"
#include "irc/windows/channel_form.h"
#include "irc/windows/irc_user_list.h"
#include "irc/windows/server_form.h"
#include "platform/event_loop.h"
#include "support/fake_irc_server.h"
#include "support/test_app.h"
#include "support/view_text.h"

namespace {

std::string Decoded(const std::string& base64) {
  std::string out(base64.size(), '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(base64.data()), static_cast<int>(base64.size()));
  // The decoder counts the padding as zero bytes of the answer.
  const std::size_t padding = base64.size() - base64.find_last_not_of('=') - 1;
  out.resize(n > 0 ? static_cast<std::size_t>(n) - padding : 0);
  return out;
}

class CapabilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home.WriteFile("prefs.ini", "[Server]\nPingTimeout=0\nAutoReconnect=0\n");
    RecreateGlobalData();
    RecordedUIServices().Reset();
  }

  // Connects and waits until the registration went out.
  void Connect() {
    link.SetServerAddress("127.0.0.1");
    link.SetServerPort(server.Port());
    link.SetFirstNick("Primo");
    link.SetSecondNick("Secondo");
    link.SetUserName("utente");
    link.Connect();
    ASSERT_TRUE(server.WaitForClient());
    ASSERT_TRUE(server.WaitForLine("NICK Primo"));
  }
  bool Shows(const std::string& text) { return ViewShows(link.ServerWindow().View(), text); }
  bool WaitFor(const std::function<bool()>& done) { return platform::RunLoopUntil(done, 5000); }
  // Whether the line was sent from `from` on: a round trip through the
  // server's PING proves an absence.
  bool SentSince(std::size_t from, const std::string& text) {
    server.Send("PING :giro\r\n");
    server.WaitForLine("PONG");
    for (std::size_t i = from; i < server.Lines().size(); ++i)
      if (server.Lines()[i].find(text) != std::string::npos) return true;
    return false;
  }

  TempHome home;
  FakeIrcServer server;
  TIRCServerLink link;
};

}  // namespace

TEST_F(CapabilitiesTest, AsksForWhatItUsesOfWhatIsOffered) {
  const struct {
    std::vector<const char*> listing;
    const char* answer;
  } cases[] = {
      {{":srv CAP * LS :multi-prefix sasl=PLAIN away-notify extended-join "},
       "CAP REQ :away-notify extended-join multi-prefix"},
      {{":srv CAP * LS * :server-time batch", ":srv CAP * LS :message-tags cap-notify"},
       "CAP REQ :batch cap-notify message-tags server-time"},
      {{":srv CAP * LS :away-notify chghost draft/chathistory"}, "CAP REQ :away-notify chghost"},
      {{":srv CAP * LS :userhost-in-names account-notify=x invite-notify account-tag"},
       "CAP REQ :account-notify invite-notify userhost-in-names"},
      {{":srv CAP * LS :draft/chathistory znc.in/playback sts"}, "CAP END"},
      {{":srv CAP * LS :"}, "CAP END"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    FakeIrcServer s;
    TIRCServerLink l;
    l.SetServerPort(s.Port());
    l.SetFirstNick("Primo");
    l.Connect();
    ASSERT_TRUE(s.WaitForLine("NICK Primo"));
    EXPECT_EQ(s.Lines()[0], "CAP LS 302");
    for (const char* line : c.listing) s.Send(std::string(line) + "\r\n");
    ASSERT_TRUE(s.WaitForLine(c.answer));
    if (std::string(c.answer) != "CAP END") {
      s.Send(":srv CAP Primo ACK :" + std::string(c.answer).substr(9) + "\r\n");
      ASSERT_TRUE(s.WaitForLine("CAP END"));
      EXPECT_TRUE(platform::RunLoopUntil([&] { return l.Capabilities().Enabled(std::string(c.answer).substr(9, 5)) ||
                                                        l.Capabilities().EnabledCapabilities().size() > 0; },
                                         5000));
    }
    s.Send(":srv 001 Primo :Benvenuto\r\n");
    EXPECT_TRUE(platform::RunLoopUntil([&] { return l.Connected(); }, 5000));
    // The negotiation is nowhere to be read.
    EXPECT_FALSE(ViewShows(l.ServerWindow().View(), "CAP")) << ViewText(l.ServerWindow().View());
  }
}

TEST_F(CapabilitiesTest, AServerWithoutCapabilitiesRegistersAsBefore) {
  Connect();
  const std::size_t mark = server.Lines().size();
  server.Send(":srv 421 * CAP :Unknown command\r\n:srv 001 Primo :Benvenuto\r\n");
  ASSERT_TRUE(WaitFor([&] { return link.Connected(); }));
  EXPECT_FALSE(SentSince(mark, "CAP END"));
  EXPECT_FALSE(Shows("Unknown command"));
  // A server that says nothing at all of capabilities: its welcome ends the
  // wait just the same.
  FakeIrcServer silent;
  TIRCServerLink other;
  other.SetServerPort(silent.Port());
  other.SetFirstNick("Altro");
  other.Connect();
  ASSERT_TRUE(silent.WaitForLine("NICK Altro"));
  silent.Send(":srv 001 Altro :Benvenuto\r\n");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return other.Connected(); }, 5000));
  EXPECT_FALSE(other.Capabilities().Negotiating());
}

TEST_F(CapabilitiesTest, SaslPlainLogsInBeforeTheEndOfTheNegotiation) {
  link.SetSaslAccount("lucia");
  link.SetSaslPassword("pass word");
  Connect();
  server.Send(":srv CAP * LS :sasl=PLAIN,EXTERNAL server-time\r\n");
  ASSERT_TRUE(server.WaitForLine("CAP REQ :sasl server-time"));
  server.Send(":srv CAP * ACK :sasl server-time\r\n");
  ASSERT_TRUE(server.WaitForLine("AUTHENTICATE PLAIN"));
  const std::size_t mark = server.Lines().size();
  EXPECT_FALSE(SentSince(mark, "CAP END"));  // not before the login is over
  server.Send("AUTHENTICATE :+\r\n");
  const int at = server.WaitForLineAt("AUTHENTICATE ", mark);
  ASSERT_GE(at, 0);
  const std::string credentials = server.Lines()[static_cast<std::size_t>(at)].substr(13);
  EXPECT_EQ(Decoded(credentials), std::string("lucia\0lucia\0pass word", 21));
  server.Send(":srv 900 Primo Primo!u@h lucia :You are now logged in as lucia\r\n:srv 903 Primo :SASL ok\r\n");
  ASSERT_TRUE(server.WaitForLine("CAP END"));
  EXPECT_EQ(link.Capabilities().Outcome(), TCapabilityNegotiation::LoginOutcome::LoggedIn);
  EXPECT_TRUE(WaitFor([&] { return Shows("Accesso eseguito con l'account \x02lucia\x02"); }));
  // The password is nowhere to be read, not even encoded.
  EXPECT_FALSE(Shows("pass word"));
  EXPECT_FALSE(Shows(credentials));
}

TEST_F(CapabilitiesTest, FailedLoginsAreSaidInItalian) {
  const struct {
    const char* offered;
    const char* reply;  // after AUTHENTICATE PLAIN; none when the login never starts
    const char* shown;
  } cases[] = {
      {"sasl", ":srv 904 Primo :SASL authentication failed", "account o password non accettati dal server"},
      {"sasl", ":srv 902 Primo :You must use a nick assigned to you", "l'account è bloccato"},
      {"sasl", ":srv 908 Primo EXTERNAL :are available SASL mechanisms",
       "il server non accetta il metodo di accesso PLAIN (accetta: EXTERNAL)"},
      {"sasl=EXTERNAL", nullptr, "il server non accetta il metodo di accesso PLAIN (accetta: EXTERNAL)"},
      {"znc.in/playback", nullptr, "il server non offre l'accesso con account (SASL)"},
  };
  for (const auto& c : cases) {
    for (const bool required : {false, true}) {
      SCOPED_TRACE(std::string(c.shown) + (required ? ", required" : ""));
      FakeIrcServer s;
      TIRCServerLink l;
      l.SetServerPort(s.Port());
      l.SetFirstNick("Primo");
      l.SetSaslAccount("lucia");
      l.SetSaslPassword("sbagliata");
      l.SetSaslRequired(required);
      l.Connect();
      ASSERT_TRUE(s.WaitForLine("NICK Primo"));
      s.Send(":srv CAP * LS :" + std::string(c.offered) + "\r\n");
      if (c.reply) {
        ASSERT_TRUE(s.WaitForLine("CAP REQ :sasl"));
        s.Send(":srv CAP * ACK :sasl\r\n");
        ASSERT_TRUE(s.WaitForLine("AUTHENTICATE PLAIN"));
        s.Send(std::string(c.reply) + "\r\n");
      }
      ASSERT_TRUE(platform::RunLoopUntil([&] { return ViewShows(l.ServerWindow().View(), c.shown); }, 5000))
          << ViewText(l.ServerWindow().View());
      if (required) {
        // The network takes only logged-in users: the link ends, for good.
        EXPECT_TRUE(platform::RunLoopUntil([&] { return !l.Registering() && !l.Socket().Connecting() &&
                                                        l.Socket().ConnectedSocket() < 0; },
                                           5000));
        EXPECT_TRUE(ViewShows(l.ServerWindow().View(), "Disconnesso da"));
        EXPECT_FALSE(ViewShows(l.ServerWindow().View(), "Nuovo tentativo"));
      } else {
        // Registration goes on without the account.
        ASSERT_TRUE(s.WaitForLine("CAP END"));
        EXPECT_TRUE(ViewShows(l.ServerWindow().View(), "La registrazione continua senza account"));
        s.Send(":srv 001 Primo :Benvenuto\r\n");
        EXPECT_TRUE(platform::RunLoopUntil([&] { return l.Connected(); }, 5000));
      }
      EXPECT_FALSE(ViewShows(l.ServerWindow().View(), "sbagliata"));
    }
  }
}

TEST_F(CapabilitiesTest, CapabilitiesComeAndGoAfterRegistration) {
  Connect();
  server.Send(":srv CAP * LS :cap-notify\r\n");
  ASSERT_TRUE(server.WaitForLine("CAP REQ :cap-notify"));
  server.Send(":srv CAP * ACK :cap-notify\r\n:srv 001 Primo :Benvenuto\r\n");
  ASSERT_TRUE(WaitFor([&] { return link.Connected(); }));
  server.Send(":srv CAP Primo NEW :server-time away-notify\r\n");
  ASSERT_TRUE(server.WaitForLine("CAP REQ :server-time"));
  server.Send(":srv CAP Primo ACK :server-time\r\n");
  ASSERT_TRUE(WaitFor([&] { return link.Capabilities().Enabled("server-time"); }));
  server.Send(":srv CAP Primo DEL :server-time\r\n");
  ASSERT_TRUE(WaitFor([&] { return !link.Capabilities().Enabled("server-time"); }));
  EXPECT_TRUE(link.Capabilities().Enabled("cap-notify"));
}

// With multi-prefix a member of a channel shows every mark it has.
// A server with five marks, as InspIRCd and ngircd announce them: the names
// carry every mark a member has (multi-prefix), the list orders them by the
// server's order, and mode changes of any of them keep their parameters.
TEST_F(CapabilitiesTest, MembersCarryTheMarksTheServerAnnounced) {
  Connect();
  server.Send(":srv 001 Primo :Benvenuto\r\n"
              ":srv 005 Primo PREFIX=(qaohv)~&@%+ CHANMODES=beg,k,fl,imnpst :are supported\r\n");
  ASSERT_TRUE(WaitFor([&] { return link.Connected(); }));
  link.RunCommand("", "/JOIN #it");
  ASSERT_TRUE(server.WaitForLine("JOIN #it"));
  server.Send(":Primo!u@h JOIN :#it\r\n:srv 353 Primo = #it :@+Primo ~&bruno %carla +dino @+elena %+Fabio\r\n"
              ":srv 366 Primo #it :End of NAMES list.\r\n");
  ASSERT_TRUE(WaitFor([&] {
    TIRCCommChanUser* t = link.Targets().Find("#it");
    return t && t->State() && t->State()->Members().Count() == 6;
  }));
  const TChannelMembers& members = link.Targets().Find("#it")->State()->Members();
  auto rows = [&] {
    std::vector<std::string> shown;
    for (int i = 0; i < members.Count(); ++i) shown.push_back(TIRCUserList::DisplayText(members.Item(i)));
    return shown;
  };
  EXPECT_EQ(rows(), (std::vector<std::string>{"~bruno", "@elena", "@Primo", "%carla", "%Fabio", "+dino"}));
  const struct {
    const char* nick;
    bool op, voice;
  } expected[] = {{"Primo", true, true},  {"bruno", true, false}, {"carla", false, false},
                  {"dino", false, true},  {"elena", true, true},  {"Fabio", false, true}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.nick);
    const TChannelUser* user = members.Find(e.nick);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->Op, e.op);
    EXPECT_EQ(user->Voice, e.voice);
  }

  // "h" and "q" take their nicks: dino is made half-op, bruno is left an
  // admin, the flood setting keeps its "3:5" and the ban its mask.
  server.Send(":elena!e@h MODE #it +h-q+fb dino bruno 3:5 x!*@* \r\n"
              ":Primo!u@h MODE #it +a Primo\r\n");
  ASSERT_TRUE(WaitFor([&] { return members.Find("dino") && members.Find("dino")->Mark == '%'; }));
  ASSERT_TRUE(WaitFor([&] { return members.Find("Primo") && members.Find("Primo")->Mark == '&'; }));
  EXPECT_EQ(rows(), (std::vector<std::string>{"&bruno", "&Primo", "@elena", "%carla", "%dino", "%Fabio"}));
  TChannelForm* window = AsChannelForm(link.Targets().Find("#it")->Window());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(ViewShows(window->View(), "changes mode [\x02+h dino\x0f]"));
  EXPECT_TRUE(ViewShows(window->View(), "changes mode [\x02+f 3:5\x0f]"));
  EXPECT_TRUE(ViewShows(window->View(), "x!*@*"));

  // Losing the admin mode leaves Primo an op, as it still holds "o".
  server.Send(":Primo!u@h MODE #it -a Primo\r\n");
  ASSERT_TRUE(WaitFor([&] { return members.Find("Primo") && members.Find("Primo")->Mark == 0; }));
  EXPECT_TRUE(members.Find("Primo")->Op);
  EXPECT_EQ(TIRCUserList::DisplayText(*members.Find("Primo")), "@Primo");
}

// Without PREFIX the marks are those of old: "@" and "+", and the
// founder's "~" is part of a nick as far as the client can tell.
TEST_F(CapabilitiesTest, ServersWithoutPrefixKeepTheOldMarks) {
  Connect();
  server.Send(":srv 001 Primo :Benvenuto\r\n");
  ASSERT_TRUE(WaitFor([&] { return link.Connected(); }));
  link.RunCommand("", "/JOIN #it");
  ASSERT_TRUE(server.WaitForLine("JOIN #it"));
  server.Send(":Primo!u@h JOIN :#it\r\n:srv 353 Primo = #it :@Primo +dino anna\r\n"
              ":srv 366 Primo #it :End of NAMES list.\r\n"
              ":Primo!u@h MODE #it +a-v+o dino anna\r\n");
  TIRCCommChanUser* target = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    target = link.Targets().Find("#it");
    const TChannelUser* anna = target && target->State() ? target->State()->Members().Find("anna") : nullptr;
    return anna && anna->Op;
  }));
  // "a" is the anonymous flag there: it takes no nick, so "-v" is dino's.
  EXPECT_FALSE(target->State()->Members().Find("dino")->Voice);
  EXPECT_TRUE(ViewShows(AsChannelForm(target->Window())->View(), "changes mode [\x02+a\x0f]"));
}

// ngircd announces "+" channels (CHANTYPES=#&+): they are joined, get a
// channel window with its nick list, and their messages land there.
TEST_F(CapabilitiesTest, ChannelTypesTheServerAddsAreChannels) {
  Connect();
  server.Send(":srv 001 Primo :Benvenuto\r\n:srv 005 Primo CHANTYPES=#&+ :are supported on this server\r\n");
  ASSERT_TRUE(WaitFor([&] { return link.Connected(); }));
  link.RunCommand("", "/JOIN +libero");
  ASSERT_TRUE(server.WaitForLine("JOIN +libero"));
  server.Send(":Primo!u@h JOIN :+libero\r\n:srv 353 Primo = +libero :Primo dino\r\n"
              ":srv 366 Primo +libero :End of NAMES list.\r\n"
              ":dino!d@h PRIVMSG +libero :ciao a tutti\r\n");
  TIRCCommChanUser* target = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    target = link.Targets().Find("+libero");
    return target && target->Window() && ViewShows(AsChannelForm(target->Window())->View(), "ciao a tutti");
  }));
  EXPECT_TRUE(target->IsChannel());
  ASSERT_NE(target->State(), nullptr);
  EXPECT_EQ(target->State()->Members().Count(), 2);
  EXPECT_EQ(link.Targets().Find("dino"), nullptr);  // no private window for a channel's line
}

namespace {

// The negotiation alone, fed lines as a server sends them: what it sends
// back, and what it keeps.
struct Negotiation {
  explicit Negotiation(std::optional<TCapabilityLogin> login = std::nullopt) {
    cap.Start([this](const std::string& line) { sent.push_back(line); },
              [this](const std::string& text, bool) { told.push_back(text); },
              [this](const std::string& reason) { refusal = reason; }, std::move(login));
  }
  bool Take(const std::string& line) { return cap.Take(TIRCEvent(line, false)); }
  std::size_t Count(const std::string& prefix) const {
    return static_cast<std::size_t>(
        std::count_if(sent.begin(), sent.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }

  TCapabilityNegotiation cap;
  std::vector<std::string> sent, told;
  std::string refusal;
};

}  // namespace

// A server that acknowledges names nobody asked for, offers and withdraws
// without end: only what the link asked for is taken, each name asked once,
// and what is kept stays as small as the list of names the link knows.
TEST(CapabilityFloodTest, OnlyRequestedNamesAreTakenAndKeptBounded) {
  Negotiation n;
  n.Take(":srv CAP * LS :server-time batch unknown-one");
  ASSERT_EQ(n.sent.back(), "CAP REQ :batch server-time");
  n.Take(":srv CAP * ACK :batch server-time sasl echo-message flood-0");
  EXPECT_EQ(n.cap.EnabledCapabilities(), (std::set<std::string>{"batch", "server-time"}));
  n.Take(":srv 001 me :Benvenuto");
  n.cap.Registered();
  for (int i = 0; i < 2000; ++i) {
    std::string names;
    for (int j = 0; j < 40; ++j) names += " nome-" + std::to_string(i) + "-" + std::to_string(j);
    n.Take(":srv CAP me ACK :" + names.substr(1));
    n.Take(":srv CAP me NEW :away-notify" + names);
    n.Take(":srv CAP me DEL :" + names.substr(1));
  }
  // away-notify was asked once, whatever the number of offers.
  EXPECT_EQ(n.Count("CAP REQ :away-notify"), 1u);
  EXPECT_FALSE(n.cap.Enabled("away-notify"));
  n.Take(":srv CAP me ACK :away-notify");
  EXPECT_TRUE(n.cap.Enabled("away-notify"));
  // Once answered, a second acknowledgement of the same name changes nothing.
  n.Take(":srv CAP me DEL :away-notify");
  n.Take(":srv CAP me ACK :away-notify");
  EXPECT_FALSE(n.cap.Enabled("away-notify"));
  EXPECT_EQ(n.cap.EnabledCapabilities(), (std::set<std::string>{"batch", "server-time"}));
  // Withdrawn and offered again: asked again.
  n.Take(":srv CAP me NEW :away-notify");
  EXPECT_EQ(n.Count("CAP REQ :away-notify"), 2u);
  // A refusal closes the request too.
  n.Take(":srv CAP me NAK :away-notify");
  n.Take(":srv CAP me ACK :away-notify");
  EXPECT_FALSE(n.cap.Enabled("away-notify"));
}

// A server that asks for the credentials again and again gets them once;
// the second request ends the attempt.
TEST(CapabilityFloodTest, CredentialsAreSentOnce) {
  TCapabilityLogin login;
  login.account = "lucia";
  login.password = "segreta";
  Negotiation n(login);
  n.Take(":srv CAP * LS :sasl");
  n.Take(":srv CAP * ACK :sasl");
  ASSERT_EQ(n.sent.back(), "AUTHENTICATE PLAIN");
  for (int i = 0; i < 1000; ++i) n.Take("AUTHENTICATE +");
  EXPECT_EQ(n.Count("AUTHENTICATE "), 3u);  // PLAIN, the credentials, the abort
  EXPECT_EQ(n.Count("AUTHENTICATE *"), 1u);
  EXPECT_EQ(n.sent.back(), "CAP END");
  EXPECT_EQ(n.cap.Outcome(), TCapabilityNegotiation::LoginOutcome::Failed);
  ASSERT_FALSE(n.told.empty());
  EXPECT_NE(n.told.back().find("il server ha chiesto di nuovo le credenziali"), std::string::npos) << n.told.back();
}
