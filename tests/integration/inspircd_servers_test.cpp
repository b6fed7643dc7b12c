// The modern test network, InspIRCd with Atheme linked, seen through a raw
// client of the test: what CAP LS offers, SASL PLAIN for a registered
// account and for wrong credentials, and what 005 says about prefixes and
// case mapping, as configured and as a test changes them.
#include <gtest/gtest.h>

#include <QByteArray>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "support/inspircd_server.h"
#include "support/raw_client.h"
#include "support/test_app.h"

namespace {

// The capability names of a CAP LS answer, values ("sasl=PLAIN") cut off.
std::set<std::string> OfferedCapabilities(const std::string& capLs) {
  std::set<std::string> names;
  const std::size_t colon = capLs.find(" :");
  std::istringstream in(colon == std::string::npos ? "" : capLs.substr(colon + 2));
  for (std::string word; in >> word;) names.insert(word.substr(0, word.find('=')));
  return names;
}

// The token `name=value` of the 005 lines received so far, "" when none.
std::string IsupportValue(const RawClient& client, const std::string& name) {
  for (const std::string& line : client.Lines()) {
    if (line.find(" 005 ") == std::string::npos) continue;
    std::istringstream in(line);
    for (std::string word; in >> word;)
      if (word.rfind(name + "=", 0) == 0) return word.substr(name.size() + 1);
  }
  return "";
}

// The server answers in order: once the PONG to a PING sent after the
// welcome is in, so is every 005 line.
bool AllIsupportReceived(RawClient& client) {
  client.Send("PING :isupport-done");
  return !client.WaitFor("isupport-done").empty();
}

// Runs CAP LS 302 and SASL PLAIN before registering; the numeric that ends
// the exchange (903, 904...) and, in `loggedIn`, the 900 line if one came.
std::string SaslPlain(RawClient& client, const std::string& nick, const std::string& account,
                      const std::string& password, std::string* loggedIn) {
  client.Send("CAP LS 302");
  client.Send("NICK " + nick);
  client.Send("USER murmel 0 * :Murmel");
  if (client.WaitFor(" LS ").empty()) return "no CAP LS";
  client.Send("CAP REQ :sasl");
  if (client.WaitFor(" ACK :sasl").empty()) return "no CAP ACK";
  client.Send("AUTHENTICATE PLAIN");
  // InspIRCd sends the empty challenge as a trailing parameter,
  // "AUTHENTICATE :+".
  if (client.WaitFor("AUTHENTICATE :+").empty()) return "no AUTHENTICATE :+";
  const std::string credentials = account + '\0' + account + '\0' + password;
  std::size_t from = Mark(client);
  client.Send("AUTHENTICATE " + QByteArray(credentials.data(), static_cast<int>(credentials.size())).toBase64().toStdString());
  for (;; ++from) {
    const std::string line = client.WaitFor(" 90", 10000, from);
    if (line.empty()) return "no answer";
    while (client.Lines()[from] != line) ++from;
    std::istringstream in(line);
    std::string source, numeric;
    in >> source >> numeric;
    if (numeric == "900") {
      *loggedIn = line;
    } else if (numeric >= "902" && numeric <= "908") {
      return numeric;
    }
  }
}

class InspircdServersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!InspircdServer::ServicesAvailable()) return;
    EnsureQtApp();
    server_ = new InspircdServer;
    server_->EnableServices();
    started_ = server_->Start() && server_->RegisterAccount("alice", "segreto1");
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!InspircdServer::ServicesAvailable()) GTEST_SKIP() << "inspircd or atheme-services is not installed";
    ASSERT_TRUE(started_) << server_->Log();
  }

  static InspircdServer* server_;
  static bool started_;
};

InspircdServer* InspircdServersTest::server_ = nullptr;
bool InspircdServersTest::started_ = false;

TEST_F(InspircdServersTest, CapLsOffersSaslAndTheIrcv3Extensions) {
  RawClient client;
  ASSERT_TRUE(client.Connect(server_->Port()));
  client.Send("CAP LS 302");
  const std::string answer = client.WaitFor(" CAP * LS ");
  ASSERT_FALSE(answer.empty()) << server_->Log();
  const std::set<std::string> offered = OfferedCapabilities(answer);
  for (const char* capability :
       {"sasl", "server-time", "multi-prefix", "away-notify", "account-notify", "extended-join", "cap-notify",
        "message-tags", "batch", "echo-message", "chghost", "invite-notify", "account-tag", "userhost-in-names"})
    EXPECT_TRUE(offered.count(capability)) << capability << " missing from: " << answer;
  EXPECT_NE(answer.find("sasl=PLAIN,EXTERNAL"), std::string::npos) << answer;
}

TEST_F(InspircdServersTest, SaslPlainLogsInTheRegisteredAccountOnly) {
  struct Case {
    const char* nick;
    const char* account;
    const char* password;
    const char* numeric;
  };
  const Case cases[] = {
      {"bob", "alice", "segreto1", "903"},
      {"carl", "alice", "sbagliata", "904"},
      {"dora", "nessuno", "segreto1", "904"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.account) + "/" + c.password);
    RawClient client;
    ASSERT_TRUE(client.Connect(server_->Port()));
    std::string loggedIn;
    EXPECT_EQ(SaslPlain(client, c.nick, c.account, c.password, &loggedIn), c.numeric) << server_->Log();
    client.Send("CAP END");
    ASSERT_FALSE(client.WaitFor(" 001 ").empty());
    // Logged in or not, the server says so in WHOIS too.
    const std::size_t from = Mark(client);
    client.Send(std::string("WHOIS ") + c.nick);
    ASSERT_FALSE(client.WaitFor(" 318 ", 10000, from).empty());
    const bool success = std::string(c.numeric) == "903";
    EXPECT_EQ(loggedIn.find(" alice :You are now logged in as alice") != std::string::npos, success) << loggedIn;
    EXPECT_EQ(client.Saw(" 330 " + std::string(c.nick) + " " + c.nick + " alice :"), success);
    client.Send("QUIT");
  }
}

TEST_F(InspircdServersTest, IsupportHasFivePrefixesAndTheChannelCreatorIsOp) {
  RawClient client;
  ASSERT_TRUE(client.Connect(server_->Port()));
  ASSERT_TRUE(client.Register("erin"));
  ASSERT_TRUE(AllIsupportReceived(client));
  EXPECT_EQ(IsupportValue(client, "PREFIX"), "(qaohv)~&@%+");
  EXPECT_EQ(IsupportValue(client, "CASEMAPPING"), "rfc1459");
  EXPECT_EQ(IsupportValue(client, "STATUSMSG"), "~&@%+");
  client.Send("JOIN #nuovo");
  EXPECT_NE(client.WaitFor(" 353 ").find(" :@erin"), std::string::npos);
}

// Without services, with another case mapping and fewer prefixes; SASL is
// not offered then, and the prefixes a server cannot have are refused.
TEST(InspircdServerOptions, CasemappingAndPrefixesReachIsupport) {
  if (!InspircdServer::Available()) GTEST_SKIP() << "inspircd is not installed";
  EnsureQtApp();
  for (const char* bad : {"(qov)~+@", "(qah)~&%", "(ohv)@%", "qaohv~&@%+", "(xov)!@+", "(oov)@@+"}) {
    InspircdServer unused;
    EXPECT_FALSE(unused.SetPrefixes(bad)) << bad;
  }
  struct Case {
    const char* casemapping;
    const char* prefix;
  };
  for (const Case& c : {Case{"ascii", "(ov)@+"}, Case{"rfc1459", "(ohv)@%+"}}) {
    SCOPED_TRACE(std::string(c.casemapping) + " " + c.prefix);
    InspircdServer server;
    server.SetCasemapping(c.casemapping);
    ASSERT_TRUE(server.SetPrefixes(c.prefix));
    ASSERT_TRUE(server.Start()) << server.Log();
    RawClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    client.Send("CAP LS 302");
    const std::string capLs = client.WaitFor(" CAP * LS ");
    ASSERT_FALSE(capLs.empty()) << server.Log();
    EXPECT_FALSE(OfferedCapabilities(capLs).count("sasl")) << capLs;
    EXPECT_TRUE(OfferedCapabilities(capLs).count("server-time")) << capLs;
    client.Send("CAP END");
    ASSERT_TRUE(client.Register("frank"));
    ASSERT_TRUE(AllIsupportReceived(client));
    EXPECT_EQ(IsupportValue(client, "PREFIX"), c.prefix);
    EXPECT_EQ(IsupportValue(client, "CASEMAPPING"), c.casemapping);
  }
}

}  // namespace
