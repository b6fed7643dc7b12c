// Secure links: a link whose port has a "+" speaks TLS to its server. The
// certificate is checked against the authorities the system trusts (here
// the test CA, through SSL_CERT_FILE as for every OpenSSL program) and the
// server's address; one that fails is put to the user, who refuses (the
// default), accepts it once or always trusts it, and a trusted server that
// shows another certificate is asked about again. Real servers: ngircd with
// its TLS port, plain and secure side by side, and a scripted TLS server for
// what a real one cannot play (a stalled or broken handshake, a certificate
// that changes, one that names another server).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "config/global_data.h"
#include "config/trusted_certificates.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/desktop_port/recording_ui_services.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/server_form.h"
#include "platform/event_loop.h"
#include "platform/platform_timer.h"
#include "support/ngircd_server.h"
#include "support/server_process.h"
#include "support/scripted_tls_server.h"
#include "support/test_app.h"
#include "support/test_certificates.h"
#include "support/view_text.h"

namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 15000) { return platform::RunLoopUntil(done, ms); }

bool ServerShows(TIRCServerLink& link, const std::string& text) { return ViewShows(link.ServerWindow().View(), text); }

class TlsLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    ASSERT_TRUE(certificates.Ok()) << certificates.Error();
    // Read once, when the first secure connection of the process loads the
    // authorities: every test runs in a process of its own.
    ::setenv("SSL_CERT_FILE", certificates.CaFile().c_str(), 1);
    ::setenv("SSL_CERT_DIR", (certificates.Folder() + "/nessuna").c_str(), 1);
    home.WriteFile("prefs.ini", "[Server]\nPingTimeout=0\nAutoReconnect=0\n");
    RecreateGlobalData();
    RecordedUIServices().Reset();
  }

  // A link to 127.0.0.1 on the port, registering as `nick`.
  std::unique_ptr<TIRCServerLink> NewLink(const std::string& port, const std::string& nick) {
    auto link = std::make_unique<TIRCServerLink>();
    link->SetServerAddress("127.0.0.1");
    link->SetServerPort(port);
    link->SetFirstNick(nick);
    link->SetSecondNick(nick + "_");
    link->SetUserName("prova");
    link->Socket().Timeout = 5;
    return link;
  }

  static std::string Secure(int port) { return "+" + std::to_string(port); }

  std::string TrustFile() const { return home.ReadFile(kTrustedCertificatesFile); }

  TempHome home;
  TestCertificates certificates;
};

}  // namespace

TEST_F(TlsLinkTest, PlainAndSecureLinksSideBySideOnOneServer) {
  NgircdServer server;
  server.AlsoListenWithTls(certificates);
  ASSERT_TRUE(server.Start()) << "ngircd did not start";
  auto plain = NewLink(std::to_string(server.Port()), "Chiaro");
  auto secure = NewLink(Secure(server.TlsPort()), "Cifrato");
  EXPECT_FALSE(plain->Secure());
  EXPECT_TRUE(secure->Secure());
  plain->Connect();
  secure->Connect();
  ASSERT_TRUE(WaitFor([&] { return plain->Connected() && secure->Connected(); }));

  EXPECT_TRUE(secure->Socket().Secure());
  EXPECT_FALSE(plain->Socket().Secure());
  EXPECT_TRUE(ServerShows(*secure, "Connessione sicura (TLS): certificato verificato"));
  EXPECT_FALSE(ServerShows(*plain, "Connessione sicura"));
  EXPECT_EQ(secure->ServerWindow().StatusText(0).find("connessione sicura (TLS)") != std::string::npos, true)
      << secure->ServerWindow().StatusText(0);
  EXPECT_EQ(plain->ServerWindow().StatusText(0).find("sicura"), std::string::npos);
  EXPECT_TRUE(RecordedUIServices().certificateQuestions.empty());

  // Both ends of a conversation, one through TLS.
  plain->RunCommand("", "/JOIN #ponte");
  secure->RunCommand("", "/JOIN #ponte");
  ASSERT_TRUE(WaitFor([&] { return plain->Targets().Count() == 1 && secure->Targets().Count() == 1; }));
  secure->RunCommand("#ponte", "/MSG Chiaro dal lato cifrato");
  plain->RunCommand("#ponte", "/MSG Cifrato dal lato in chiaro");
  EXPECT_TRUE(WaitFor([&] {
    return plain->Targets().Find("Cifrato") && secure->Targets().Find("Chiaro");
  }));
  secure->Quit("ciao");
  EXPECT_TRUE(WaitFor([&] { return !secure->Connected(); }));
  EXPECT_TRUE(plain->Connected());
}

TEST_F(TlsLinkTest, SecureLinkOverIPv6ChecksTheAddressInTheCertificate) {
  if (!HasIpv6Loopback()) GTEST_SKIP() << "no IPv6 loopback on this machine";
  NgircdServer server;
  server.AlsoListenOnIPv6Loopback();
  server.AlsoListenWithTls(certificates);
  ASSERT_TRUE(server.Start()) << "ngircd did not start";
  auto link = NewLink(Secure(server.TlsPort()), "Sei");
  link->SetServerAddress("[::1]");
  link->Connect();
  ASSERT_TRUE(WaitFor([&] { return link->Connected(); }));
  EXPECT_EQ(link->LocalAddress(), "::1");
  EXPECT_TRUE(ServerShows(*link, "certificato verificato"));
  EXPECT_TRUE(RecordedUIServices().certificateQuestions.empty());
}

// A certificate that fails the check, through refusal, a single acceptance,
// trust kept in the file, and a change of certificate.
TEST_F(TlsLinkTest, AnUncheckedCertificateIsRefusedAcceptedOnceTrustedAndAskedAgainWhenItChanges) {
  ScriptedTlsServer server;
  ASSERT_NE(server.Port(), 0);
  ASSERT_TRUE(server.UseCertificate(certificates.SelfSigned().certFile, certificates.SelfSigned().keyFile));
  const std::string port = Secure(server.Port());
  std::vector<TCertificateQuestion>& asked = RecordedUIServices().certificateQuestions;

  // Refused, the default: nothing of the user goes to the server, and no
  // new try follows.
  auto refusing = NewLink(port, "Primo");
  refusing->Connect();
  ASSERT_TRUE(WaitFor([&] { return ServerShows(*refusing, "certificato del server rifiutato"); }));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].server, "127.0.0.1:" + std::to_string(server.Port()));
  EXPECT_EQ(asked[0].reason, "il certificato è firmato da sé stesso");
  EXPECT_FALSE(asked[0].changed);
  EXPECT_EQ(asked[0].fingerprint, certificates.SelfSigned().fingerprint);
  EXPECT_NE(asked[0].subject.find("CN="), std::string::npos) << asked[0].subject;
  EXPECT_FALSE(asked[0].validFrom.empty());
  EXPECT_FALSE(asked[0].validUntil.empty());
  EXPECT_FALSE(refusing->Connected());
  EXPECT_FALSE(refusing->Registering());
  EXPECT_FALSE(server.Saw("NICK"));
  EXPECT_FALSE(server.Saw("USER"));
  EXPECT_FALSE(ServerShows(*refusing, "Nuovo tentativo"));
  EXPECT_TRUE(TrustFile().empty());

  // Accepted once: the link goes on, nothing is written, and the same link
  // connecting again is not asked again; another link is.
  RecordedUIServices().certificateAnswer = TCertificateAnswer::AcceptOnce;
  auto once = NewLink(port, "Secondo");
  once->Connect();
  ASSERT_TRUE(WaitFor([&] { return once->Connected(); }));
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_TRUE(ServerShows(*once, "accettato per questa volta"));
  EXPECT_TRUE(TrustFile().empty());
  once->Quit("");
  ASSERT_TRUE(WaitFor([&] { return !once->Connected(); }));
  once->Connect();
  ASSERT_TRUE(WaitFor([&] { return once->Connected(); }));
  EXPECT_EQ(asked.size(), 2u);

  // Always trusted: kept in the file, and no link asks again.
  RecordedUIServices().certificateAnswer = TCertificateAnswer::AlwaysTrust;
  auto trusting = NewLink(port, "Terzo");
  trusting->Connect();
  ASSERT_TRUE(WaitFor([&] { return trusting->Connected(); }));
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_NE(TrustFile().find("127.0.0.1:" + std::to_string(server.Port()) + " " +
                             certificates.SelfSigned().fingerprint),
            std::string::npos)
      << TrustFile();
  RecordedUIServices().certificateAnswer = TCertificateAnswer::Refuse;
  auto later = NewLink(port, "Quarto");
  later->Connect();
  ASSERT_TRUE(WaitFor([&] { return later->Connected(); }));
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_TRUE(ServerShows(*later, "scelto come fidato"));

  // The trusted server now shows another certificate, which names another
  // server: asked again, saying that it changed.
  ASSERT_TRUE(server.UseCertificate(certificates.OtherName().certFile, certificates.OtherName().keyFile));
  auto changed = NewLink(port, "Quinto");
  changed->Connect();
  ASSERT_TRUE(WaitFor([&] { return ServerShows(*changed, "certificato del server rifiutato"); }));
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_TRUE(asked[3].changed);
  EXPECT_EQ(asked[3].reason, "il certificato è per un altro server");
  EXPECT_EQ(asked[3].fingerprint, certificates.OtherName().fingerprint);
  // The refusal left the trusted fingerprint as it was.
  EXPECT_NE(TrustFile().find(certificates.SelfSigned().fingerprint), std::string::npos);
}

TEST_F(TlsLinkTest, ADamagedTrustFileTrustsNothingAndSaysSo) {
  ScriptedTlsServer server;
  ASSERT_TRUE(server.UseCertificate(certificates.SelfSigned().certFile, certificates.SelfSigned().keyFile));
  const std::string key = "127.0.0.1:" + std::to_string(server.Port());
  // A good line for this very server, behind a broken one.
  home.WriteFile(kTrustedCertificatesFile, key + " " + certificates.SelfSigned().fingerprint + "\nrotto\n");
  auto link = NewLink(Secure(server.Port()), "Sesto");
  link->Connect();
  ASSERT_TRUE(WaitFor([&] { return ServerShows(*link, "certificato del server rifiutato"); }));
  EXPECT_TRUE(ServerShows(*link, "è danneggiato"));
  ASSERT_EQ(RecordedUIServices().certificateQuestions.size(), 1u);
  EXPECT_FALSE(RecordedUIServices().certificateQuestions[0].changed);
}

TEST_F(TlsLinkTest, TheUsersClientCertificateIsShownToTheServer) {
  ScriptedTlsServer server;
  ASSERT_TRUE(server.UseCertificate(certificates.Server().certFile, certificates.Server().keyFile));
  auto link = NewLink(Secure(server.Port()), "Settimo");
  link->SetClientCertificate(certificates.Client().pemFile);
  link->Connect();
  ASSERT_TRUE(WaitFor([&] { return link->Connected(); }));
  EXPECT_EQ(server.LastClientCertificate(), certificates.Client().fingerprint);
  // The name the link asked for is the address it connected to: no SNI
  // for an address.
  EXPECT_EQ(server.LastServerName(), "");

  // A file that holds no certificate ends the attempt before any byte of
  // the handshake, in Italian.
  auto broken = NewLink(Secure(server.Port()), "Ottavo");
  broken->SetClientCertificate(certificates.Folder() + "/non-esiste.pem");
  broken->Connect();
  ASSERT_TRUE(WaitFor([&] { return ServerShows(*broken, "il certificato client"); }));
  EXPECT_FALSE(broken->Connected());
}

// A server that takes the connection and then fails the handshake: the
// attempt ends with an Italian reason in bounded time, and the interface
// keeps turning meanwhile.
TEST_F(TlsLinkTest, BrokenHandshakesEndTheAttemptWithAReason) {
  const struct {
    ScriptedTlsServer::Mode mode;
    const char* shown;
  } cases[] = {
      {ScriptedTlsServer::Mode::Stall, "la negoziazione della connessione sicura non si è conclusa in tempo"},
      {ScriptedTlsServer::Mode::CloseAtOnce, "il server ha chiuso la connessione durante la negoziazione"},
      {ScriptedTlsServer::Mode::GarbageHandshake, "negoziazione della connessione sicura non riuscita"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ScriptedTlsServer server(c.mode);
    ASSERT_NE(server.Port(), 0);
    auto link = NewLink(Secure(server.Port()), "Nono");
    link->Socket().Timeout = 2;
    int ticks = 0;
    platform::PlatformTimer tick;
    tick.OnTimeout = [&] { ++ticks; };
    tick.Start(50);
    const auto start = std::chrono::steady_clock::now();
    link->Connect();
    ASSERT_TRUE(WaitFor([&] { return ServerShows(*link, c.shown); }, 10000)) << ViewText(link->ServerWindow().View());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 5.0);
    EXPECT_FALSE(link->Connected());
    EXPECT_FALSE(link->Socket().Connecting());
    if (c.mode == ScriptedTlsServer::Mode::Stall) {
      EXPECT_GE(ticks, 20) << "the loop stood still while waiting";
    }
    EXPECT_TRUE(RecordedUIServices().certificateQuestions.empty());
  }
}

// Many lines in one burst come through TLS records bigger than one read:
// what the TLS layer has already decrypted is read without a new event of
// the socket.
TEST_F(TlsLinkTest, ABurstOfLinesComesThroughWhole) {
  ScriptedTlsServer server;
  ASSERT_TRUE(server.UseCertificate(certificates.Server().certFile, certificates.Server().keyFile));
  auto link = NewLink(Secure(server.Port()), "Decimo");
  link->Connect();
  ASSERT_TRUE(WaitFor([&] { return link->Connected(); }));
  std::string burst;
  for (int i = 0; i < 3000; ++i)
    burst += ":scripted.test 372 Decimo :- riga " + std::to_string(i) + " " + std::string(60, 'x') + "\r\n";
  // The server cuts the burst into records of 16 KiB; a last record longer
  // than one read of the link (8 KiB) leaves decrypted bytes behind after
  // the socket has nothing more to announce.
  for (int i = 3000; burst.size() % 16384 < 12000; ++i)
    burst += ":scripted.test 372 Decimo :- coda " + std::to_string(i) + "\r\n";
  burst += ":scripted.test 372 Decimo :- ultima\r\n";
  server.Send(burst);
  EXPECT_TRUE(WaitFor([&] { return ServerShows(*link, "- ultima"); }, 5000)) << ViewText(link->ServerWindow().View());
  // The server window keeps its last thousand lines: these show the run of
  // lines unbroken up to the end.
  for (int i = 2500; i < 3000; ++i) {
    if (!ServerShows(*link, "riga " + std::to_string(i) + " ")) {
      ADD_FAILURE() << "line " << i << " is missing";
      break;
    }
  }
  EXPECT_TRUE(link->Connected());
}

// Much more than the socket takes at once: the TLS layer's partial writes
// keep every byte, in order.
TEST_F(TlsLinkTest, ALongOutputGoesOutWholeAndInOrder) {
  ScriptedTlsServer server;
  ASSERT_TRUE(server.UseCertificate(certificates.Server().certFile, certificates.Server().keyFile));
  auto link = NewLink(Secure(server.Port()), "Undici");
  link->Connect();
  ASSERT_TRUE(WaitFor([&] { return link->Connected(); }));
  constexpr int kLines = 6000;
  for (int i = 0; i < kLines; ++i)
    link->SendLine("PRIVMSG #nessuno :uscita " + std::to_string(i) + " " + std::string(100, 'y'));
  // Counted first: scanning thousands of lines at every turn of the wait
  // would keep the server's thread from adding them.
  ASSERT_TRUE(WaitFor([&] {
    return server.LineCount() >= static_cast<std::size_t>(kLines) &&
           server.Saw("uscita " + std::to_string(kLines - 1) + " ");
  }));
  int next = 0;
  for (const std::string& line : server.Lines()) {
    if (line.rfind("PRIVMSG #nessuno :uscita ", 0) != 0) continue;
    EXPECT_EQ(line, "PRIVMSG #nessuno :uscita " + std::to_string(next) + " " + std::string(100, 'y'));
    if (line != "PRIVMSG #nessuno :uscita " + std::to_string(next) + " " + std::string(100, 'y')) break;
    ++next;
  }
  EXPECT_EQ(next, kLines);
}
