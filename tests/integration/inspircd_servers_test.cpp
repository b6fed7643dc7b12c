// The modern test network, InspIRCd with Atheme linked, seen through a raw
// client of the test: what CAP LS offers, SASL PLAIN for a registered
// account and for wrong credentials, SASL EXTERNAL on the TLS port with and
// without the account's certificate, and what 005 says about prefixes and
// case mapping, as configured and as a test changes them.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <chrono>
#include <set>
#include <sstream>
#include <string>

#include "support/inspircd_server.h"
#include "support/raw_client.h"
#include "support/test_app.h"
#include "support/test_certificates.h"

namespace {

// The capability names of a CAP LS answer, values ("sasl=PLAIN") cut off.
std::set<std::string> OfferedCapabilities(const std::string& capLs) {
  std::set<std::string> names;
  // The names start after the first " :", so ":srv CAP * LS :sasl=PLAIN server-time" gives
  // {"sasl", "server-time"}. A line without " :" gives an empty set.
  const std::size_t colon = capLs.find(" :");
  std::istringstream in(colon == std::string::npos ? "" : capLs.substr(colon + 2));
  // When a word has no '=', find returns npos and substr keeps the whole word.
  for (std::string word; in >> word;) names.insert(word.substr(0, word.find('=')));
  return names;
}

// The token `name=value` of the 005 lines received so far, "" when none.
std::string IsupportValue(const RawClient& client, const std::string& name) {
  for (const std::string& line : client.Lines()) {
    if (line.find(" 005 ") == std::string::npos) continue;
    std::istringstream in(line);
    // rfind at position 0 is a prefix test, so "PREFIX" never matches a token like "XPREFIX=…". A
    // bare "PREFIX" without '=' is not matched either. The first match in the order lines arrived
    // wins.
    for (std::string word; in >> word;)
      if (word.rfind(name + "=", 0) == 0) return word.substr(name.size() + 1);
  }
  return "";
}

// The server answers in order: once the PONG to a PING sent after the
// welcome is in, so is every 005 line.
bool AllIsupportReceived(RawClient& client) {
  client.Send("PING :isupport-done");
  // The PONG echoes the PING's token, so waiting for it also waits for the PONG. An empty result
  // means it did not come in time.
  return !client.WaitFor("isupport-done").empty();
}

// Runs CAP LS 302 and SASL PLAIN before registering; the numeric that ends
// the exchange (903, 904...) and, in `loggedIn`, the 900 line if one came.
std::string SaslPlain(RawClient& client, const std::string& nick, const std::string& account,
                      const std::string& password, std::string* loggedIn) {
  // CAP LS goes out before NICK and USER, so the server holds registration until the caller sends
  // CAP END. That leaves room for the whole SASL exchange first.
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
  // This is the PLAIN message: authorization identity, authentication identity and password, split
  // by NUL bytes. The account fills both identities.
  const std::string credentials = account + '\0' + account + '\0' + password;
  // `from` indexes client.Lines(). It is taken before the credentials are sent, so no answer to
  // them can come before it.
  std::size_t from = Mark(client);
  client.Send("AUTHENTICATE " + QByteArray(credentials.data(), static_cast<int>(credentials.size())).toBase64().toStdString());
  for (;; ++from) {
    // " 90" also catches lines that are not SASL numerics. The numeric check below skips those.
    const std::string line = client.WaitFor(" 90", 10000, from);
    if (line.empty()) return "no answer";
    while (client.Lines()[from] != line) ++from;
    std::istringstream in(line);
    std::string source, numeric;
    in >> source >> numeric;
    // 900 only reports the login. The loop keeps waiting for the numeric that ends the exchange.
    if (numeric == "900") {
      *loggedIn = line;
    } else if (numeric >= "902" && numeric <= "908") {
      return numeric;
    }
  }
}

// A blocking TLS client of the loopback that shows a client certificate
// when given one and does not check the server's; reads IRC lines.
class TlsLineClient {
 public:
  // Each resource is released only if Connect got as far as making it, so a Connect that failed
  // halfway cleans up too.
  ~TlsLineClient() {
    if (ssl_) SSL_free(ssl_);
    if (context_) SSL_CTX_free(context_);
    if (fd_ >= 0) ::close(fd_);
  }
  bool Connect(int port, const TestCertificate* clientCertificate) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
    // No verification mode is set on the context. OpenSSL's client default, not checking the peer,
    // then holds, and the test's server certificate is accepted.
    context_ = SSL_CTX_new(TLS_client_method());
    // The certificate and key go into the context before SSL_new, so the SSL object made from it
    // presents them in the handshake.
    if (clientCertificate &&
        (SSL_CTX_use_certificate_file(context_, clientCertificate->certFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
         SSL_CTX_use_PrivateKey_file(context_, clientCertificate->keyFile.c_str(), SSL_FILETYPE_PEM) != 1))
      return false;
    ssl_ = SSL_new(context_);
    SSL_set_fd(ssl_, fd_);
    // The socket is blocking, so the handshake has finished or failed by the time SSL_connect
    // returns.
    return SSL_connect(ssl_) == 1;
  }
  void Send(const std::string& line) {
    const std::string data = line + "\r\n";
    SSL_write(ssl_, data.data(), static_cast<int>(data.size()));
  }
  // The first line from now on that contains `text`; "" when none came in
  // time or the server closed.
  std::string WaitFor(const std::string& text, int timeoutMs = 10000) {
    // The deadline is fixed once, so the whole wait is bounded however many reads it takes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      // Whole lines already buffered are checked first. Every line taken out, matching or not,
      // goes into lines_ for Saw and Transcript. It then leaves pending_, so a later WaitFor only
      // sees newer lines.
      for (std::size_t end; (end = pending_.find("\r\n")) != std::string::npos;) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 2);
        lines_.push_back(line);
        if (line.find(text) != std::string::npos) return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      pollfd p{fd_, POLLIN, 0};
      // SSL_pending is asked first because OpenSSL may already hold decrypted bytes that the
      // socket no longer signals. poll would then wait for data that has already arrived.
      if (left <= 0 || (SSL_pending(ssl_) == 0 && ::poll(&p, 1, static_cast<int>(left)) <= 0)) return "";
      char buffer[4096];
      const int n = SSL_read(ssl_, buffer, sizeof buffer);
      // A result of zero or less means the peer closed or the read failed.
      if (n <= 0) return "";
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  // This looks at every line received so far, including those WaitFor passed over. It does not
  // look at a partial line still in pending_.
  bool Saw(const std::string& text) const {
    for (const std::string& line : lines_)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  // Every line received, for a failing test to show.
  std::string Transcript() const {
    std::string all;
    for (const std::string& line : lines_) all += line + "\n";
    return all;
  }

 private:
  int fd_ = -1;
  SSL_CTX* context_ = nullptr;
  SSL* ssl_ = nullptr;
  std::string pending_;
  std::vector<std::string> lines_;
};

class InspircdServersTest : public ::testing::Test {
 protected:
  // Runs once for the suite. A failure is stored in failure_ rather than asserted, and each test's
  // SetUp reports it with the server log. Certificates come before the server because the TLS
  // listener takes them. The account is registered before the certificate is added, which needs
  // its password.
  static void SetUpTestSuite() {
    // With services missing, server_ stays null. SetUp then skips before anything dereferences it.
    if (!InspircdServer::ServicesAvailable()) return;
    EnsureQtApp();
    certificates_ = new TestCertificates;
    server_ = new InspircdServer;
    server_->EnableServices();
    server_->AlsoListenWithTls(*certificates_);
    // The else-if chain stops at the first step that fails and keeps only that step's message.
    if (!certificates_->Ok())
      failure_ = "certificates: " + certificates_->Error();
    else if (!server_->Start())
      failure_ = "the server or the services did not start";
    else if (!server_->RegisterAccount("alice", "segreto1"))
      failure_ = "NickServ did not register alice";
    else if (!server_->AddCertificate("alice", "segreto1", certificates_->Client().fingerprint))
      failure_ = "NickServ did not add the client certificate to alice";
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    delete certificates_;
    certificates_ = nullptr;
  }
  void SetUp() override {
    if (!InspircdServer::ServicesAvailable()) GTEST_SKIP() << "inspircd or atheme-services is not installed";
    // A failed setup ends each test here, showing the server log.
    ASSERT_EQ(failure_, "") << server_->Log();
  }

  static TestCertificates* certificates_;
  static InspircdServer* server_;
  static std::string failure_;
};

TestCertificates* InspircdServersTest::certificates_ = nullptr;
InspircdServer* InspircdServersTest::server_ = nullptr;
std::string InspircdServersTest::failure_;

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
  // The exact mechanism list is checked as well, not just that sasl is present.
  EXPECT_NE(answer.find("sasl=PLAIN,EXTERNAL"), std::string::npos) << answer;
}

TEST_F(InspircdServersTest, SaslPlainLogsInTheRegisteredAccountOnly) {
  struct Case {
    const char* nick;
    const char* account;
    const char* password;
    const char* numeric;
  };
  // Only the registered account with its password gets 903. Both a wrong password and an unknown
  // account get 904. Each case uses its own nick.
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
    // The SASL exchange ran before registration, so CAP END is needed before the 001 can come.
    client.Send("CAP END");
    ASSERT_FALSE(client.WaitFor(" 001 ").empty());
    // Logged in or not, the server says so in WHOIS too.
    const std::size_t from = Mark(client);
    client.Send(std::string("WHOIS ") + c.nick);
    ASSERT_FALSE(client.WaitFor(" 318 ", 10000, from).empty());
    const bool success = std::string(c.numeric) == "903";
    EXPECT_EQ(loggedIn.find(" alice :You are now logged in as alice") != std::string::npos, success) << loggedIn;
    // In a WHOIS of oneself, 330 carries the nick twice, then the account. It appears only when
    // logged in.
    EXPECT_EQ(client.Saw(" 330 " + std::string(c.nick) + " " + c.nick + " alice :"), success);
    client.Send("QUIT");
  }
}

TEST_F(InspircdServersTest, SaslExternalLogsInWhoeverShowsTheAccountsCertificate) {
  struct Case {
    const char* nick;
    bool showCertificate;
    const char* numeric;
  };
  for (const Case& c : {Case{"gina", true, "903"}, Case{"hugo", false, "904"}}) {
    SCOPED_TRACE(c.nick);
    TlsLineClient client;
    ASSERT_TRUE(client.Connect(server_->TlsPort(), c.showCertificate ? &certificates_->Client() : nullptr));
    // NICK and USER are not sent yet, so registration waits until after CAP END below. SASL runs
    // first.
    client.Send("CAP LS 302");
    client.Send("CAP REQ :sasl");
    ASSERT_FALSE(client.WaitFor(" ACK :sasl").empty());
    client.Send("AUTHENTICATE EXTERNAL");
    ASSERT_FALSE(client.WaitFor("AUTHENTICATE :+").empty());
    // "+" is the empty response. With EXTERNAL, the identity comes from the certificate shown in
    // the handshake.
    client.Send("AUTHENTICATE +");
    std::string numeric;
    // Reading stops at the first line containing " 90" whose second token is neither empty nor
    // 900. It also stops on timeout, which leaves the last numeric seen. For example, a 900
    // followed by silence leaves "900", and the check below fails.
    for (std::string line; numeric.empty() || numeric == "900";) {
      line = client.WaitFor(" 90");
      if (line.empty()) break;
      // The first extraction stores the source and the second overwrites it with the numeric.
      std::istringstream(line) >> numeric >> numeric;
    }
    EXPECT_EQ(numeric, c.numeric) << client.Transcript();
    EXPECT_EQ(client.Saw(" alice :You are now logged in as alice"), c.showCertificate);
    client.Send("CAP END");
    client.Send(std::string("NICK ") + c.nick);
    client.Send("USER murmel 0 * :Murmel");
    EXPECT_FALSE(client.WaitFor(" 001 ").empty());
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
  // The 353 line must show " :@erin": the channel's creator gets @ and neither ~ nor &.
  EXPECT_NE(client.WaitFor(" 353 ").find(" :@erin"), std::string::npos);
}

// Without services, with another case mapping and fewer prefixes; SASL is
// not offered then, and the prefixes a server cannot have are refused.
TEST(InspircdServerOptions, CasemappingAndPrefixesReachIsupport) {
  // Only inspircd is needed here, not the services.
  if (!InspircdServer::Available()) GTEST_SKIP() << "inspircd is not installed";
  EnsureQtApp();
  // These include symbols out of order, too few symbols, a missing o, no parentheses, an unknown
  // letter and a repeated mode. Each must be refused.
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
    // No services are enabled on this server, so sasl must not be offered, while the other
    // extensions still are.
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
