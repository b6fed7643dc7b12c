// Records what a real server sends to one client through a whole session,
// for the replay tests of tests/irc (transcript_replay_test.cpp). The files
// it writes are kept in the tree, so the replay never depends on a server
// being installed, nor on the times and channel ids of one run. It runs only
// when asked:
//
//   MURMEL_RECORD_TRANSCRIPTS=1 build/test_integration --gtest_filter='*Transcript*'
//
// then MURMEL_UPDATE_GOLDEN=1 on the replay tests, and a careful look at the
// differences of both before committing them.
//
// File format, one line each:
//   "# ..."  a remark;
//   "> ..."  what the user typed at that point (the replay types it too);
//   others   a line the client received, verbatim, without its CR LF.
// The remark lines name what the program sends by itself (the MODE query
// after a join), which the replay leaves to the program.
#include <gtest/gtest.h>

#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "irc/protocol/capabilities.h"

#include "platform/event_loop.h"
#include "support/golden.h"
#include "support/inspircd_server.h"
#include "support/irc2_server.h"
#include "support/ngircd_server.h"
#include "support/raw_client.h"
#include "support/test_app.h"

namespace {

enum class ServerKind { Ngircd, Irc2 };

// Members who are in the channel before the user, with nicks as long as 2.11
// takes (15): together they fill more than one NAMES line.
constexpr int kCrowd = 40;
std::string CrowdNick(int i) { return "partecipante" + std::string(i < 10 ? "0" : "") + std::to_string(i); }

bool RecordingWanted() {
  const char* value = std::getenv("MURMEL_RECORD_TRANSCRIPTS");
  return value && std::string(value) == "1";
}

// The client under recording: every line it received, and the marks of what
// it sent, at the place in the stream where it sent them.
class Recording {
 public:
  explicit Recording(int port) : port_(port) {}

  bool Register(const std::string& nick) { return client_.Connect(port_) && client_.Register(nick, 20000); }

  // Registers the way the program does on a server that speaks CAP: it
  // asks for what the program asks for of what the server offers, so that
  // the replay enables what the program would.
  bool RegisterWithCapabilities(const std::string& nick) {
    if (!client_.Connect(port_)) return false;
    client_.Send("CAP LS 302");
    std::set<std::string> wanted;
    for (std::size_t from = 0;;) {
      const std::string listing = client_.WaitFor(" LS ", 20000, from);
      if (listing.empty()) return false;
      from = Mark(client_);
      const bool more = listing.find(" LS * :") != std::string::npos;
      std::istringstream words(listing.substr(listing.find(" :") + 2));
      for (std::string word; words >> word;) {
        const std::string name = word.substr(0, word.find('='));
        for (std::string_view known : TCapabilityNegotiation::kWanted)
          if (known == name) wanted.insert(name);
      }
      if (!more) break;
    }
    std::string request;
    for (const std::string& name : wanted) request += (request.empty() ? "" : " ") + name;
    client_.Send("CAP REQ :" + request);
    if (client_.WaitFor(" ACK ", 20000).empty()) return false;
    client_.Send("NICK " + nick);
    client_.Send("USER raw 0 * :Raw client");
    client_.Send("CAP END");
    return !client_.WaitFor(" 001 ", 20000).empty();
  }

  // Sends `raw` (what `typed` makes the program send; `typed` empty when the
  // program sends it by itself) and waits until a line after it contains
  // `end`: the last reply to it. Answers that line, "" when it never came.
  std::string Step(const std::string& typed, const std::string& raw, const std::string& end) {
    client_.Poll();
    const std::size_t from = client_.Lines().size();
    marks_.push_back({from, typed.empty() ? "# " + raw + " (the program sends it by itself)" : "> " + typed});
    client_.Send(raw);
    return client_.WaitFor(end, 20000, from);
  }

  // Waits for a line from the server that no command of this client asked for.
  std::string Expect(const std::string& text, std::size_t from = 0) { return client_.WaitFor(text, 20000, from); }
  // Where the lines received from now on start, for Expect.
  std::size_t Now() { return ::Mark(client_); }

  ~Recording() {
    if (::testing::Test::HasFailure()) std::cout << "what the client got so far:\n" << Text("");
  }

  std::string Text(const std::string& header) {
    client_.Poll();
    std::string text = header;
    std::size_t mark = 0;
    const std::vector<std::string>& lines = client_.Lines();
    for (std::size_t i = 0; i <= lines.size(); ++i) {
      while (mark < marks_.size() && marks_[mark].first == i) text += marks_[mark++].second + "\n";
      if (i < lines.size()) text += lines[i] + "\n";
    }
    return text;
  }

 private:
  int port_;
  RawClient client_;
  std::vector<std::pair<std::size_t, std::string>> marks_;
};

// A helper client that waits for the server's answer to each command: both
// servers hold back the commands of a client that sends many at once.
class Helper {
 public:
  bool Register(int port, const std::string& nick) { return client.Connect(port) && client.Register(nick, 20000); }
  std::string Do(const std::string& line, const std::string& end) {
    client.Poll();
    const std::size_t from = client.Lines().size();
    client.Send(line);
    return client.WaitFor(end, 20000, from);
  }
  RawClient client;
};

}  // namespace

class Transcripts : public ::testing::TestWithParam<ServerKind> {
 protected:
  void SetUp() override {
    if (!RecordingWanted()) GTEST_SKIP() << "records only with MURMEL_RECORD_TRANSCRIPTS=1";
    EnsureQtApp();
    if (GetParam() == ServerKind::Ngircd) {
      ASSERT_TRUE(NgircdServer::Available()) << "ngircd is not installed";
      ngircd = std::make_unique<NgircdServer>();
      ASSERT_TRUE(ngircd->Start()) << "ngircd did not start";
      port = ngircd->Port();
    } else {
      ASSERT_EQ(Irc2Server::Unavailable(), "");
      irc2 = std::make_unique<Irc2Server>();
      ASSERT_TRUE(irc2->Start()) << "ircd-irc2 did not start";
      port = irc2->Port();
    }
  }

  bool Irc2() const { return GetParam() == ServerKind::Irc2; }

  // Alfa makes a channel and is its operator: "#name" on ngircd, a "!"
  // channel on 2.11 (alone it runs split, where "#" channels get no
  // operator). Answers the channel's full name.
  std::string CreateChannel(Helper& alfa, const std::string& name) {
    const std::string join = alfa.Do("JOIN " + std::string(Irc2() ? "!!" : "#") + name, " 366 ");
    const std::size_t at = join.find(' ', join.find(" 366 ") + 5);
    return join.substr(at + 1, join.find(' ', at + 1) - at - 1);
  }

  // What the user types to join: a "!" channel by its short name.
  std::string Typed(const std::string& name) const { return (Irc2() ? "!" : "#") + name; }

  std::unique_ptr<NgircdServer> ngircd;
  std::unique_ptr<Irc2Server> irc2;
  int port = 0;
};

TEST_P(Transcripts, RecordOneSession) {
  // Zeta comes first and leaves last, for WHOWAS: ngircd keeps no history
  // of a client that stayed less than half a minute.
  Helper alfa, zeta;
  ASSERT_TRUE(zeta.Register(port, "Zeta"));
  const auto zetaCame = std::chrono::steady_clock::now();
  ASSERT_TRUE(alfa.Register(port, "Alfa"));
  const std::string channel = CreateChannel(alfa, "prova");
  ASSERT_FALSE(channel.empty());
  ASSERT_FALSE(alfa.Do("TOPIC " + channel + " :Benvenuti sul canale di prova", " TOPIC ").empty());
  ASSERT_FALSE(alfa.Do("MODE " + channel + " +nt", " MODE ").empty());
  for (const char* list : {"+b spam!*@*", "+e amico!*@*", "+I invitato!*@*"})
    ASSERT_FALSE(alfa.Do("MODE " + channel + " " + list, " MODE ").empty()) << list;

  // The channels that refuse the user, one reason each.
  struct Refusal {
    const char* name;
    const char* modes;
  };
  const Refusal refusals[] = {
      {"chiave", "+k segreto"}, {"invito", "+i"}, {"bandito", "+b mario!*@*"}, {"pieno", "+l 1"}};
  std::vector<std::string> refusing;
  for (const Refusal& r : refusals) {
    refusing.push_back(CreateChannel(alfa, r.name));
    ASSERT_FALSE(alfa.Do("MODE " + refusing.back() + " " + r.modes, " MODE ").empty()) << r.name;
  }

  // The crowd joins first: the user's NAMES reply takes several lines. One
  // after the other: 2.11 closes connections that come too fast from one
  // address.
  std::vector<std::unique_ptr<RawClient>> crowd;
  // Whoever is not busy still answers the server's PINGs: a member timed out
  // would put a QUIT at some random place of the recording.
  QTimer keepAlive;
  keepAlive.callOnTimeout([&] {
    for (auto& member : crowd) member->Poll();
    alfa.client.Poll();
  });
  keepAlive.start(250);
  for (int i = 1; i <= kCrowd; ++i) {
    crowd.push_back(std::make_unique<RawClient>());
    RawClient& member = *crowd.back();
    const std::string nick = CrowdNick(i);
    ASSERT_TRUE(member.Connect(port) && member.Register(nick, 20000)) << nick << " was not let in";
    member.Send("JOIN " + channel);
    ASSERT_FALSE(member.WaitFor(" 366 ", 20000).empty()) << nick;
  }
  ASSERT_FALSE(
      alfa.Do("MODE " + channel + " +vvv " + CrowdNick(1) + " " + CrowdNick(2) + " " + CrowdNick(3), " MODE ").empty());

  // Someone who was here and left, for WHOWAS; Alfa is away, for 301.
  platform::RunLoopUntil([&] { return std::chrono::steady_clock::now() - zetaCame > std::chrono::seconds(32); },
                         40000);
  zeta.client.Send("QUIT :a dopo");
  ASSERT_FALSE(zeta.client.WaitFor("ERROR").empty());
  ASSERT_FALSE(alfa.Do("AWAY :a pranzo", " 306 ").empty());

  Recording mario(port);
  ASSERT_TRUE(mario.Register("mario"));
  ASSERT_FALSE(mario.Expect(" 376 ").empty());
  if (Irc2()) {
    ASSERT_FALSE(mario.Expect("split-mode").empty());
  }

  ASSERT_FALSE(mario.Step("/JOIN " + Typed("prova"), "JOIN " + Typed("prova"), " 366 ").empty());
  // 2.11 gives no creation time (329).
  ASSERT_FALSE(mario.Step("", "MODE " + channel, Irc2() ? " 324 " : " 329 ").empty());
  // The list queries need an operator on 2.11.
  ASSERT_FALSE(alfa.Do("MODE " + channel + " +o mario", " MODE ").empty());
  ASSERT_FALSE(mario.Expect(" +o mario").empty());
  ASSERT_FALSE(mario.Step("/MODE " + channel + " b", "MODE " + channel + " b", " 368 ").empty());
  ASSERT_FALSE(mario.Step("/MODE " + channel + " e", "MODE " + channel + " e", " 349 ").empty());
  ASSERT_FALSE(mario.Step("/MODE " + channel + " I", "MODE " + channel + " I", " 347 ").empty());
  ASSERT_FALSE(mario.Step("/TOPIC " + channel, "TOPIC " + channel, " 333 ").empty());
  ASSERT_FALSE(alfa.Do("TOPIC " + channel + " :Argomento nuovo", " TOPIC ").empty());
  ASSERT_FALSE(mario.Expect("Argomento nuovo").empty());

  ASSERT_FALSE(mario.Step("/WHOIS Alfa", "WHOIS Alfa", " 318 ").empty());
  ASSERT_FALSE(mario.Step("/WHOIS fantasma", "WHOIS fantasma", " 318 ").empty());
  ASSERT_FALSE(mario.Step("/WHOWAS Zeta", "WHOWAS Zeta", " 369 ").empty());
  ASSERT_FALSE(mario.Step("/WHOWAS fantasma", "WHOWAS fantasma", " 369 ").empty());
  ASSERT_FALSE(mario.Step("/MSG Alfa ciao", "PRIVMSG Alfa :ciao", " 301 ").empty());
  ASSERT_FALSE(mario.Step("/MOTD", "MOTD", " 376 ").empty());
  ASSERT_FALSE(mario.Step("/LIST", "LIST", " 323 ").empty());
  ASSERT_FALSE(mario.Step("/LINKS", "LINKS", " 365 ").empty());

  ASSERT_FALSE(mario.Step("/JOIN " + Typed("chiave") + " sbagliata", "JOIN " + Typed("chiave") + " sbagliata",
                          " 475 ")
                   .empty());
  ASSERT_FALSE(mario.Step("/JOIN " + Typed("invito"), "JOIN " + Typed("invito"), " 473 ").empty());
  ASSERT_FALSE(mario.Step("/JOIN " + Typed("bandito"), "JOIN " + Typed("bandito"), " 474 ").empty());
  ASSERT_FALSE(mario.Step("/JOIN " + Typed("pieno"), "JOIN " + Typed("pieno"), " 471 ").empty());
  // ngircd refuses a name without a channel prefix; 2.11 a "!" channel nobody made.
  const std::string missing = Irc2() ? "!nessuno" : "nessuno";
  ASSERT_FALSE(mario.Step("/JOIN " + missing, "JOIN " + missing, " 403 ").empty());

  const std::string name = Irc2() ? "irc2" : "ngircd";
  const std::string header =
      "# What " + std::string(Irc2() ? "ircd-irc2 (2.11, alone: split mode)" : "ngircd") +
      " on 127.0.0.1 sent to the client \"mario\", recorded by\n"
      "# tests/integration/transcript_recorder_test.cpp (MURMEL_RECORD_TRANSCRIPTS=1).\n"
      "# \"> \" lines: what the user typed there; \"# \" lines: remarks; the rest: received lines.\n";
  const std::string path = TestDataPath("transcripts/" + name + ".irc");
  std::ofstream(path, std::ios::binary) << mario.Text(header);
  std::cout << "[ recorded ] " << path << "\n";
}

INSTANTIATE_TEST_SUITE_P(Servers, Transcripts, ::testing::Values(ServerKind::Ngircd, ServerKind::Irc2),
                         [](const auto& info) { return info.param == ServerKind::Ngircd ? "ngircd" : "irc2"; });

// InspIRCd with its capability modules and Atheme: what the common
// extensions send into a channel the user is in. Another user's address in
// the names reply (userhost-in-names, multi-prefix), her join with and
// without an account (extended-join), her login (account-notify) and new
// host (chghost), an invitation of someone else (invite-notify), every line
// with its server time. The services here cannot log anyone out.
TEST(InspircdTranscript, RecordOneSession) {
  if (!RecordingWanted()) GTEST_SKIP() << "records only with MURMEL_RECORD_TRANSCRIPTS=1";
  if (!InspircdServer::ServicesAvailable()) GTEST_SKIP() << "inspircd or atheme-services is not installed";
  EnsureQtApp();
  InspircdServer server;
  server.EnableServices();
  server.AddVhost("beta", "velo-2026", "velata.murmel.test");
  ASSERT_TRUE(server.Start()) << server.Log();
  ASSERT_TRUE(server.RegisterAccount("beta", "Beta-2026")) << server.Log();
  ASSERT_TRUE(server.RegisterAccount("gamma", "Gamma-2026")) << server.Log();
  const int port = server.Port();

  Helper alfa, beta, gamma, carlo;
  ASSERT_TRUE(alfa.Register(port, "Alfa"));
  ASSERT_FALSE(alfa.Do("JOIN #prova", " 366 ").empty());
  ASSERT_FALSE(alfa.Do("TOPIC #prova :Benvenuti sul canale di prova", " TOPIC ").empty());
  ASSERT_TRUE(gamma.Register(port, "gamma"));
  ASSERT_FALSE(gamma.Do("PRIVMSG NickServ :IDENTIFY gamma Gamma-2026", "NOTICE").empty());
  ASSERT_FALSE(gamma.Do("JOIN #prova", " 366 ").empty());
  ASSERT_FALSE(alfa.Do("MODE #prova +v gamma", " MODE ").empty());
  ASSERT_TRUE(carlo.Register(port, "carlo"));
  QTimer keepAlive;
  keepAlive.callOnTimeout([&] {
    for (Helper* h : {&alfa, &beta, &gamma, &carlo}) h->client.Poll();
  });
  keepAlive.start(250);

  Recording mario(port);
  ASSERT_TRUE(mario.RegisterWithCapabilities("mario"));
  ASSERT_FALSE(mario.Expect(" 376 ").empty());
  ASSERT_FALSE(mario.Step("/JOIN #prova", "JOIN #prova", " 366 ").empty());
  ASSERT_FALSE(mario.Step("", "MODE #prova", " 329 ").empty());
  // The server tells only operators of invitations (invite-notify).
  ASSERT_FALSE(alfa.Do("MODE #prova +o mario", " MODE ").empty());
  ASSERT_FALSE(mario.Expect("MODE #prova +o").empty());

  // Beta comes without an account, logs in, leaves and comes back with it.
  ASSERT_TRUE(beta.Register(port, "beta"));
  ASSERT_FALSE(beta.Do("JOIN #prova", " 366 ").empty());
  ASSERT_FALSE(mario.Expect("beta!").empty());
  const std::size_t from = mario.Now();
  ASSERT_FALSE(beta.Do("PRIVMSG NickServ :IDENTIFY beta Beta-2026", "NOTICE").empty());
  ASSERT_FALSE(mario.Expect(" ACCOUNT ", from).empty());
  beta.client.Send("PRIVMSG #prova :eccomi");
  ASSERT_FALSE(mario.Expect("eccomi").empty());
  ASSERT_FALSE(beta.Do("PART #prova :torno subito", "PART").empty());
  ASSERT_FALSE(mario.Expect("torno subito").empty());
  ASSERT_FALSE(beta.Do("JOIN #prova", " 366 ").empty());
  ASSERT_FALSE(mario.Expect("JOIN #prova beta").empty()) << "the second join, with the account";
  // A new host, then an invitation of someone who is not in the channel.
  ASSERT_FALSE(beta.Do("VHOST beta velo-2026", "velata").empty());
  ASSERT_FALSE(mario.Expect(" CHGHOST ").empty());
  ASSERT_FALSE(alfa.Do("INVITE carlo #prova", " 341 ").empty());
  ASSERT_FALSE(mario.Expect(" INVITE carlo ").empty());
  // Beta leaves IRC.
  beta.client.Send("QUIT :a dopo");
  ASSERT_FALSE(mario.Expect("a dopo").empty());

  const std::string header =
      "# What InspIRCd 3 (with Atheme) on 127.0.0.1 sent to the client \"mario\", recorded by\n"
      "# tests/integration/transcript_recorder_test.cpp (MURMEL_RECORD_TRANSCRIPTS=1).\n"
      "# \"> \" lines: what the user typed there; \"# \" lines: remarks; the rest: received lines.\n";
  const std::string path = TestDataPath("transcripts/inspircd.irc");
  std::ofstream(path, std::ios::binary) << mario.Text(header);
  std::cout << "[ recorded ] " << path << "\n";
}
