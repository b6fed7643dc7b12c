// Logging in with an account on a real network: InspIRCd with Atheme's
// services. The right password logs in (PLAIN), a wrong one is said in
// Italian and registration goes on without the account (or the link ends,
// when the network takes only logged-in users), and the client certificate
// logs in by itself over TLS (EXTERNAL).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "config/global_data.h"
#include "irc/desktop_port/recording_ui_services.h"
#include "irc/protocol/server_link.h"
#include "irc/windows/server_form.h"
#include "platform/event_loop.h"
#include "support/inspircd_server.h"
#include "support/test_app.h"
#include "support/test_certificates.h"
#include "support/view_text.h"

namespace {

// Runs the platform event loop until `done` returns true or `ms` milliseconds pass (15 seconds by
// default), and returns what RunLoopUntil reports, so a failed wait can be asserted on.
bool WaitFor(const std::function<bool()>& done, int ms = 15000) { return platform::RunLoopUntil(done, ms); }

}  // namespace

TEST(SaslLinkTest, LoginsOnInspircdWithAtheme) {
  if (!InspircdServer::ServicesAvailable()) GTEST_SKIP() << "inspircd or atheme-services is not installed";
  EnsureQtApp();
  TempHome home;
  TestCertificates certificates;
  ASSERT_TRUE(certificates.Ok()) << certificates.Error();
  ::setenv("SSL_CERT_FILE", certificates.CaFile().c_str(), 1);
  // Written before RecreateGlobalData, so the rebuilt settings start with pinging and reconnecting
  // off.
  home.WriteFile("prefs.ini", "[Server]\nPingTimeout=0\nAutoReconnect=0\n");
  RecreateGlobalData();
  RecordedUIServices().Reset();
  InspircdServer server;
  server.EnableServices();
  server.AlsoListenWithTls(certificates);
  ASSERT_TRUE(server.Start()) << server.Log();
  ASSERT_TRUE(server.RegisterAccount("lucia", "Giusta-2026")) << server.Log();
  // The fingerprint is tied to the account registered just above, with its password; the
  // certificate case logs in through this alone.
  ASSERT_TRUE(server.AddCertificate("lucia", "Giusta-2026", certificates.Client().fingerprint)) << server.Log();

  // `required` makes a failed login end the link; `registers` picks which outcome is checked;
  // `shown` is the text waited for in the server window.
  const struct {
    const char* what;
    const char* password;
    bool required;
    bool certificate;  // over TLS with the client certificate, no password
    const char* shown;
    bool registers;
  } cases[] = {
      {"the right password", "Giusta-2026", false, false, "Accesso eseguito con l'account \x02lucia\x02", true},
      {"a wrong password", "sbagliata", false, false,
       "Accesso con l'account non riuscito: account o password non accettati dal server", true},
      {"a wrong password where logging in is required", "sbagliata", true, false,
       "accesso con l'account non riuscito: account o password non accettati dal server", false},
      {"the client certificate", "", false, true, "Accesso eseguito con l'account \x02lucia\x02", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TIRCServerLink link;
    link.SetServerAddress("127.0.0.1");
    // A leading "+" makes the link use TLS, so only the certificate case goes to the TLS port.
    link.SetServerPort(c.certificate ? "+" + std::to_string(server.TlsPort()) : std::to_string(server.Port()));
    // Each case takes a fresh nick (utente1 to utente4), so it never meets the nick of an earlier
    // case that may still be on the server.
    link.SetFirstNick("utente" + std::to_string(++n));
    link.SetSecondNick("utente" + std::to_string(n) + "_");
    link.SetUserName("lucia");
    link.SetSaslAccount("lucia");
    link.SetSaslPassword(c.password);
    link.SetSaslRequired(c.required);
    if (c.certificate) link.SetClientCertificate(certificates.Client().pemFile);
    link.Connect();
    ASSERT_TRUE(WaitFor([&] { return ViewShows(link.ServerWindow().View(), c.shown); }))
        << ViewText(link.ServerWindow().View()) << server.Log();
    if (c.registers) {
      ASSERT_TRUE(WaitFor([&] { return link.Connected(); })) << ViewText(link.ServerWindow().View());
      EXPECT_TRUE(link.Capabilities().Enabled("sasl"));
      EXPECT_TRUE(link.Capabilities().Enabled("server-time"));
      EXPECT_TRUE(link.Capabilities().Enabled("multi-prefix"));
      link.Quit("");
    } else {
      // The link has ended once the socket has no descriptor (negative) and is no longer
      // connecting.
      EXPECT_TRUE(WaitFor([&] { return link.Socket().ConnectedSocket() < 0 && !link.Socket().Connecting(); }));
      EXPECT_FALSE(link.Connected());
    }
    // Skipped for the certificate case, whose password is empty.
    if (*c.password) {
      EXPECT_FALSE(ViewShows(link.ServerWindow().View(), c.password));
    }
    // Every case waits until the link is down before the loop destroys it and starts the next one.
    EXPECT_TRUE(WaitFor([&] { return !link.Connected(); }));
  }
}
