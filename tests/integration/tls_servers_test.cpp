// The servers the secure-link tests talk to, seen through an OpenSSL client
// of the test's own: the scripted server's ways of failing a handshake and
// its IRC once served, the test certificates as a verifying client judges
// them, ngircd's TLS port, and ZNC relaying a registration and playing back
// what its channel said while nobody was attached.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/ngircd_server.h"
#include "support/scripted_tls_server.h"
#include "support/server_process.h"
#include "support/test_app.h"
#include "support/test_certificates.h"
#include "support/znc_server.h"

namespace {

// OpenSSL writes with write(), and a write to a connection the server
// closed raises SIGPIPE, which would end the test program. While one of
// these lives, the signal is held back on this thread and any that came
// is taken before it is let through again.
class HoldSigpipe {
 public:
  HoldSigpipe() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~HoldSigpipe() {
    const timespec now{0, 0};
    while (sigtimedwait(&pipe_, nullptr, &now) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }

 private:
  sigset_t pipe_, old_;
};

enum class Outcome { Connected, TimedOut, ClosedByPeer, ProtocolError, VerifyFailed, NoConnection };

const char* Name(Outcome o) {
  switch (o) {
    case Outcome::Connected: return "Connected";
    case Outcome::TimedOut: return "TimedOut";
    case Outcome::ClosedByPeer: return "ClosedByPeer";
    case Outcome::ProtocolError: return "ProtocolError";
    case Outcome::VerifyFailed: return "VerifyFailed";
    case Outcome::NoConnection: return "NoConnection";
  }
  return "?";
}

// A blocking TLS client with socket timeouts: verifies the server against a
// CA file and a host name or IP address when asked, shows a client
// certificate when given one, and reads IRC lines.
class TlsClient {
 public:
  ~TlsClient() {
    if (ssl_) SSL_free(ssl_);
    if (context_) SSL_CTX_free(context_);
    if (fd_ >= 0) ::close(fd_);
  }

  struct Options {
    std::string address = "127.0.0.1";
    std::string caFile;           // empty: no verification
    std::string expectedName;     // DNS name checked and sent as SNI
    bool checkAddress = false;    // the certificate must name `address`
    const TestCertificate* clientCertificate = nullptr;
    int timeoutMs = 3000;
  };

  Outcome Connect(int port, const Options& o) {
    const bool v6 = o.address.find(':') != std::string::npos;
    fd_ = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval tv{o.timeoutMs / 1000, (o.timeoutMs % 1000) * 1000};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_storage s{};
    socklen_t len;
    if (v6) {
      auto* a = reinterpret_cast<sockaddr_in6*>(&s);
      a->sin6_family = AF_INET6;
      a->sin6_port = htons(static_cast<uint16_t>(port));
      ::inet_pton(AF_INET6, o.address.c_str(), &a->sin6_addr);
      len = sizeof *a;
    } else {
      auto* a = reinterpret_cast<sockaddr_in*>(&s);
      a->sin_family = AF_INET;
      a->sin_port = htons(static_cast<uint16_t>(port));
      ::inet_pton(AF_INET, o.address.c_str(), &a->sin_addr);
      len = sizeof *a;
    }
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&s), len) != 0) return Outcome::NoConnection;

    context_ = SSL_CTX_new(TLS_client_method());
    if (!o.caFile.empty()) {
      SSL_CTX_load_verify_locations(context_, o.caFile.c_str(), nullptr);
      SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
    }
    if (o.clientCertificate) {
      SSL_CTX_use_certificate_file(context_, o.clientCertificate->certFile.c_str(), SSL_FILETYPE_PEM);
      SSL_CTX_use_PrivateKey_file(context_, o.clientCertificate->keyFile.c_str(), SSL_FILETYPE_PEM);
    }
    ssl_ = SSL_new(context_);
    SSL_set_fd(ssl_, fd_);
    if (!o.expectedName.empty()) {
      SSL_set_tlsext_host_name(ssl_, o.expectedName.c_str());
      SSL_set1_host(ssl_, o.expectedName.c_str());
    }
    if (o.checkAddress) X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), o.address.c_str());

    const int rc = [&] {
      HoldSigpipe hold;
      return SSL_connect(ssl_);
    }();
    if (rc == 1) {
      // From here WaitFor keeps the time, with poll.
      ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
      X509* peer = SSL_get1_peer_certificate(ssl_);
      if (peer) {
        unsigned char d[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        X509_digest(peer, EVP_sha256(), d, &n);
        static const char hex[] = "0123456789ABCDEF";
        for (unsigned int i = 0; i < n; ++i) {
          if (i) peerFingerprint_ += ':';
          peerFingerprint_ += hex[d[i] >> 4];
          peerFingerprint_ += hex[d[i] & 15];
        }
        X509_free(peer);
      }
      return Outcome::Connected;
    }
    const int error = SSL_get_error(ssl_, rc);
    const unsigned long reason = ERR_peek_error();
    ERR_clear_error();
    verifyResult_ = SSL_get_verify_result(ssl_);
    // A socket timeout makes the read look like one to retry.
    if (error == SSL_ERROR_WANT_READ) return Outcome::TimedOut;
    if (error == SSL_ERROR_SYSCALL || error == SSL_ERROR_ZERO_RETURN ||
        ERR_GET_REASON(reason) == SSL_R_UNEXPECTED_EOF_WHILE_READING)
      return Outcome::ClosedByPeer;
    if (verifyResult_ != X509_V_OK) return Outcome::VerifyFailed;
    return Outcome::ProtocolError;
  }

  void Send(const std::string& line) {
    const std::string data = line + "\r\n";
    HoldSigpipe hold;
    SSL_write(ssl_, data.data(), static_cast<int>(data.size()));
  }

  // Reads until a line contains `text`; answers it, or "" when the time
  // ran out or the server closed first. Lines read stay in Lines().
  std::string WaitFor(const std::string& text, int timeoutMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      for (; checked_ < lines_.size(); ++checked_)
        if (lines_[checked_].find(text) != std::string::npos) return lines_[checked_++];
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return {};
      if (SSL_pending(ssl_) == 0) {
        // The socket's own timeout would outlast the deadline.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      }
      char buffer[4096];
      HoldSigpipe hold;  // a read may answer a key update
      const int n = SSL_read(ssl_, buffer, sizeof buffer);
      if (n <= 0) {
        const int error = SSL_get_error(ssl_, n);
        ERR_clear_error();
        if (error != SSL_ERROR_WANT_READ) {
          closed_ = true;
          return {};
        }
        continue;
      }
      pending_.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t end; (end = pending_.find("\r\n")) != std::string::npos;) {
        lines_.push_back(pending_.substr(0, end));
        pending_.erase(0, end + 2);
      }
    }
  }

  const std::string& PeerFingerprint() const { return peerFingerprint_; }
  long VerifyResult() const { return verifyResult_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  // Whether the server ended the connection (seen by WaitFor).
  bool Closed() const { return closed_; }

 private:
  bool closed_ = false;
  int fd_ = -1;
  SSL_CTX* context_ = nullptr;
  SSL* ssl_ = nullptr;
  std::string peerFingerprint_;
  long verifyResult_ = X509_V_OK;
  std::string pending_;
  std::vector<std::string> lines_;
  std::size_t checked_ = 0;
};

class TlsServersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { certificates = new TestCertificates; }
  static void TearDownTestSuite() {
    delete certificates;
    certificates = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(certificates->Ok()) << certificates->Error(); }

  static TestCertificates* certificates;
};
TestCertificates* TlsServersTest::certificates = nullptr;

TEST_F(TlsServersTest, CertificatesAreFiveDistinctKeysWithTheirFingerprints) {
  const TestCertificates& c = *certificates;
  const std::vector<const TestCertificate*> all = {&c.Server(), &c.ChangedServer(), &c.SelfSigned(), &c.OtherName(),
                                                   &c.Client()};
  for (std::size_t i = 0; i < all.size(); ++i) {
    // The form `openssl x509 -fingerprint -sha256` prints.
    EXPECT_EQ(all[i]->fingerprint.size(), 32u * 3 - 1);
    EXPECT_EQ(all[i]->fingerprint.find_first_not_of("0123456789ABCDEF:"), std::string::npos) << all[i]->fingerprint;
    EXPECT_EQ(CertificateFingerprint(all[i]->pemFile), all[i]->fingerprint) << "combined file of " << i;
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(all[i]->fingerprint, all[j]->fingerprint) << i << " and " << j;
  }
  const std::string log = c.Folder() + "/x509.txt";
  ASSERT_TRUE(RunToCompletion({"openssl", "x509", "-in", c.Server().certFile, "-noout", "-fingerprint", "-sha256"}, log));
  std::string printed = ReadWholeFile(log);
  EXPECT_NE(printed.find("=" + c.Server().fingerprint + "\n"), std::string::npos) << printed;
}

// What a verifying client makes of each certificate served, by the name or
// address it connected with.
TEST_F(TlsServersTest, ScriptedServerShowsTheChosenCertificateAsAClientJudgesIt) {
  ScriptedTlsServer server;
  ASSERT_NE(server.Port(), 0);
  struct Case {
    const TestCertificate* served;
    std::string address, name;
    Outcome expected;
    long verifyError;
  };
  const TestCertificates& c = *certificates;
  const Case cases[] = {
      {&c.Server(), "127.0.0.1", "localhost", Outcome::Connected, X509_V_OK},
      {&c.Server(), "127.0.0.1", "", Outcome::Connected, X509_V_OK},
      {&c.ChangedServer(), "127.0.0.1", "localhost", Outcome::Connected, X509_V_OK},
      {&c.SelfSigned(), "127.0.0.1", "localhost", Outcome::VerifyFailed, X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT},
      {&c.OtherName(), "127.0.0.1", "localhost", Outcome::VerifyFailed, X509_V_ERR_HOSTNAME_MISMATCH},
      {&c.OtherName(), "127.0.0.1", "", Outcome::VerifyFailed, X509_V_ERR_IP_ADDRESS_MISMATCH},
      {&c.OtherName(), "127.0.0.1", "altro.example", Outcome::Connected, X509_V_OK},
  };
  int handshakes = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.served->certFile + " as " + (k.name.empty() ? k.address : k.name));
    ASSERT_TRUE(server.UseCertificate(k.served->certFile, k.served->keyFile));
    TlsClient client;
    TlsClient::Options o;
    o.caFile = c.CaFile();
    o.expectedName = k.name;
    o.checkAddress = k.name.empty();
    const Outcome got = client.Connect(server.Port(), o);
    EXPECT_STREQ(Name(got), Name(k.expected));
    EXPECT_EQ(client.VerifyResult(), k.verifyError) << X509_verify_cert_error_string(client.VerifyResult());
    if (got == Outcome::Connected) {
      ++handshakes;
      EXPECT_EQ(client.PeerFingerprint(), k.served->fingerprint);
      // The server saw the handshake end (TLS 1.3 ends it on its side
      // after the client's last flight).
      client.Send("PING :x");
      EXPECT_NE(client.WaitFor("PONG", 3000), "");
      EXPECT_EQ(server.LastServerName(), k.name);
    }
  }
  EXPECT_EQ(server.Handshakes(), handshakes);
  EXPECT_EQ(server.Connections(), static_cast<int>(std::size(cases)));
  EXPECT_FALSE(server.UseCertificate(c.Server().certFile, c.ChangedServer().keyFile)) << "key of another certificate";
}

TEST_F(TlsServersTest, ScriptedServerFailsTheHandshakeEachWayItIsAsked) {
  struct Case {
    ScriptedTlsServer::Mode mode;
    Outcome expected;
  };
  const Case cases[] = {
      {ScriptedTlsServer::Mode::Stall, Outcome::TimedOut},
      {ScriptedTlsServer::Mode::CloseAtOnce, Outcome::ClosedByPeer},
      {ScriptedTlsServer::Mode::GarbageHandshake, Outcome::ProtocolError},
  };
  for (const Case& k : cases) {
    ScriptedTlsServer server(k.mode);
    ASSERT_TRUE(server.UseCertificate(certificates->Server().certFile, certificates->Server().keyFile));
    TlsClient client;
    TlsClient::Options o;
    o.caFile = certificates->CaFile();
    o.timeoutMs = 700;
    const auto start = std::chrono::steady_clock::now();
    const Outcome got = client.Connect(server.Port(), o);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_STREQ(Name(got), Name(k.expected)) << "mode " << static_cast<int>(k.mode);
    // Only the stalling server makes the client wait its whole timeout.
    EXPECT_EQ(took >= std::chrono::milliseconds(650), k.expected == Outcome::TimedOut) << "mode " << static_cast<int>(k.mode);
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_EQ(server.Handshakes(), 0);
  }
}

TEST_F(TlsServersTest, ScriptedServerRegistersAndRecordsTheClientsLines) {
  ScriptedTlsServer server;
  ASSERT_TRUE(server.UseCertificate(certificates->Server().certFile, certificates->Server().keyFile));
  TlsClient client;
  TlsClient::Options o;
  o.caFile = certificates->CaFile();
  o.expectedName = "localhost";
  o.clientCertificate = &certificates->Client();
  ASSERT_STREQ(Name(client.Connect(server.Port(), o)), "Connected");
  client.Send("PASS :chiave");
  client.Send("NICK pippo");
  EXPECT_EQ(client.WaitFor(" 001 ", 1000), "") << "welcomed before USER";
  client.Send("USER pippo 0 * :Pippo");
  EXPECT_EQ(client.WaitFor(" 001 "), ":scripted.test 001 pippo :Benvenuto");
  EXPECT_EQ(client.WaitFor(" 376 "), ":scripted.test 376 pippo :Fine");
  client.Send("PING :abc 123");
  EXPECT_EQ(client.WaitFor("PONG"), ":scripted.test PONG scripted.test :abc 123");
  server.Send(":altro!a@b PRIVMSG pippo :ciao\r\n");
  EXPECT_EQ(client.WaitFor("PRIVMSG"), ":altro!a@b PRIVMSG pippo :ciao");
  const std::vector<std::string> expected = {"PASS :chiave", "NICK pippo", "USER pippo 0 * :Pippo", "PING :abc 123"};
  EXPECT_EQ(server.Lines(), expected);
  EXPECT_LT(server.IndexOf("PASS"), server.IndexOf("NICK"));
  EXPECT_EQ(server.LastClientCertificate(), certificates->Client().fingerprint);
  EXPECT_EQ(server.LastServerName(), "localhost");

  server.CloseConnections();
  EXPECT_EQ(client.WaitFor("anything", 5000), "");
  EXPECT_TRUE(client.Closed());
}

TEST_F(TlsServersTest, NgircdRegistersOverTlsOnEveryLoopbackAddress) {
  if (!NgircdServer::Available()) GTEST_SKIP() << "ngircd is not installed";
  NgircdServer ngircd;
  const bool v6 = HasIpv6Loopback();
  if (v6) ngircd.AlsoListenOnIPv6Loopback();
  ngircd.AlsoListenWithTls(*certificates);
  ASSERT_TRUE(ngircd.Start());
  ASSERT_NE(ngircd.TlsPort(), 0);
  EXPECT_NE(ngircd.TlsPort(), ngircd.Port());
  std::vector<std::string> addresses = {"127.0.0.1"};
  if (v6) addresses.push_back("::1");
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    TlsClient client;
    TlsClient::Options o;
    o.address = address;
    o.caFile = certificates->CaFile();
    o.checkAddress = true;
    ASSERT_STREQ(Name(client.Connect(ngircd.TlsPort(), o)), "Connected");
    EXPECT_EQ(client.PeerFingerprint(), certificates->Server().fingerprint);
    const std::string nick = address == "::1" ? "sicuro6" : "sicuro4";
    client.Send("NICK " + nick);
    client.Send("USER s 0 * :Sicuro");
    EXPECT_NE(client.WaitFor(" 001 " + nick), "");
  }
  // The plain port still speaks plain IRC: a TLS hello there gets no
  // handshake.
  TlsClient plain;
  TlsClient::Options o;
  o.timeoutMs = 800;
  EXPECT_NE(plain.Connect(ngircd.Port(), o), Outcome::Connected);
}

TEST_F(TlsServersTest, ZncRelaysRegistrationAndPlaysBackTheChannel) {
  if (!NgircdServer::Available()) GTEST_SKIP() << "ngircd is not installed";
  if (!ZncServer::Available()) GTEST_SKIP() << "znc is not installed";
  NgircdServer ngircd;
  ASSERT_TRUE(ngircd.Start());
  ZncServer znc(certificates->Server());
  znc.SetUpstream(ngircd.Port());
  znc.SetUser("murmel", "parola");
  znc.AddChannel("#prova");
  ASSERT_TRUE(znc.Start()) << znc.Log();

  const auto attach = [&](TlsClient& client, const std::string& password) {
    TlsClient::Options o;
    o.caFile = certificates->CaFile();
    o.expectedName = "localhost";
    if (client.Connect(znc.Port(), o) != Outcome::Connected) return false;
    client.Send("PASS " + password);
    client.Send("NICK murmel");
    client.Send("USER murmel 0 * :Murmel");
    return true;
  };
  {
    TlsClient wrong;
    ASSERT_TRUE(attach(wrong, "murmel:sbagliata"));
    EXPECT_NE(wrong.WaitFor(" 464 "), "");
    EXPECT_EQ(wrong.WaitFor(" 001 ", 1500), "");
  }
  {
    TlsClient first;
    ASSERT_TRUE(attach(first, znc.LoginPassword()));
    // The welcome is the upstream server's, relayed.
    EXPECT_NE(first.WaitFor(":irc.murmel.test 001 murmel"), "");
    EXPECT_NE(first.WaitFor(" JOIN :#prova"), "");
  }
  // Nobody attached: the channel speaks.
  {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(ngircd.Port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const std::string lines = "NICK altro\r\nUSER a 0 * :A\r\nJOIN #prova\r\nPRIVMSG #prova :detto in tua assenza\r\n"
                              "QUIT\r\n";
    ::send(fd, lines.data(), lines.size(), MSG_NOSIGNAL);
    char buffer[4096];
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    ::close(fd);
  }
  // ngircd sent the line to ZNC before it closed the speaker; ZNC gets a
  // moment to read it, or it would come live to the next attach.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Both ways to log in; the buffer stays for the second attach too.
  for (const std::string& password : {std::string("murmel:parola"), znc.LoginPassword()}) {
    SCOPED_TRACE(password);
    TlsClient again;
    ASSERT_TRUE(attach(again, password));
    const std::string line = again.WaitFor("detto in tua assenza");
    EXPECT_EQ(line.rfind(":altro!~a@127.0.0.1 PRIVMSG #prova :[", 0), 0u) << line;
  }
}

}  // namespace
