#pragma once
// A real InspIRCd 3 on 127.0.0.1 with a free port and its config in a
// temporary folder, loading the modules a modern network has: capability
// negotiation with cap-notify, the IRCv3 extensions (account-notify,
// away-notify, extended-join, server-time, echo-message, batch, chghost,
// invite-notify, account-tag, msgid, message-tags), multi-prefix,
// userhost-in-names, MONITOR and SASL, with the founder (q ~), admin (a &)
// and halfop (h %) prefixes beside @ and +; TLS (GnuTLS) on a second port
// when asked. Clients from the loopback are neither throttled nor looked up
// (DNS, ident).
//
// With services, Atheme is linked to it as services.murmel.test (NickServ,
// ChanServ, SaslServ; SASL PLAIN and EXTERNAL), its database in the same
// folder; the server offers the sasl capability only while they are linked.
// Both programs refuse to run as root: as root they run as nobody.
#include <string>

#include "support/server_process.h"

class TestCertificates;
struct TestCertificate;

class InspircdServer {
 public:
  InspircdServer();
  ~InspircdServer();
  InspircdServer(const InspircdServer&) = delete;
  InspircdServer& operator=(const InspircdServer&) = delete;

  // A client that sends "OPER" with these becomes an operator who may set
  // any channel mode with SAMODE.
  static constexpr const char* kOperName = "capo";
  static constexpr const char* kOperPassword = "Capo-2026";

  // Before Start: CASEMAPPING, "rfc1459" (the default) or "ascii".
  void SetCasemapping(const std::string& mapping) { casemapping_ = mapping; }
  // Before Start: the channel prefixes as PREFIX gives them, any of
  // "(qaohv)~&@%+" (the default) keeping o and v, e.g. "(ohv)@%+" or
  // "(ov)@+"; false, and nothing changed, for any other.
  bool SetPrefixes(const std::string& prefix);
  // Before Start: Atheme services are linked to the server, and Start
  // waits for them.
  void EnableServices() { services_ = true; }
  // Before Start: "VHOST login password" gives any client the displayed
  // host `host` (the vhost module), which the server announces to the
  // others as a host change (CHGHOST).
  void AddVhost(const std::string& login, const std::string& password, const std::string& host) {
    vhosts_ += "<vhost user=\"" + login + "\" pass=\"" + password + "\" host=\"" + host + "\">\n";
  }
  // Before Start: the server also speaks TLS on a second free port,
  // showing `served` (the CA-signed server certificate of `certificates`
  // when none is given) and asking clients for a certificate, whose
  // fingerprint SASL EXTERNAL checks. The files are copied at Start.
  void AlsoListenWithTls(const TestCertificates& certificates, const TestCertificate* served = nullptr);

  // Writes the configs, starts the server (and the services) and waits
  // until it accepts clients (and NickServ is on the network).
  bool Start();
  void Stop();
  bool Running() const { return ircd_.Running(); }
  int Port() const { return port_; }
  // The TLS port once started; 0 when the server speaks no TLS.
  int TlsPort() const { return tlsPort_; }
  const std::string& ServerName() const { return serverName_; }
  const std::string& ServicesName() const { return servicesName_; }
  // Registers an account with NickServ through a short-lived client of its
  // own named `name`, which must be a free nickname. SASL PLAIN accepts it
  // at once (no confirmation mail). False when NickServ did not confirm,
  // e.g. for a password it finds too weak.
  bool RegisterAccount(const std::string& name, const std::string& password);
  // Adds a client certificate's SHA-256 fingerprint (as TestCertificate
  // gives it, or lower-case hex) to an account, through a short-lived
  // client that identifies to NickServ: SASL EXTERNAL then logs in whoever
  // shows that certificate on the TLS port. False when NickServ did not
  // confirm.
  bool AddCertificate(const std::string& account, const std::string& password, const std::string& fingerprint);
  // What both programs wrote, for a failing test to show. InspIRCd writes
  // its log file in blocks: while it runs the last events may be missing.
  std::string Log() const;

  // Whether InspIRCd, and Atheme with it, are installed.
  static bool Available();
  static bool ServicesAvailable();

 private:
  bool WaitForServices(int timeoutMs);

  std::string folder_;
  int port_ = 0;
  int linkPort_ = 0;
  int tlsPort_ = 0;
  std::string tlsCertFile_, tlsKeyFile_;
  bool services_ = false;
  std::string casemapping_ = "rfc1459";
  std::string prefix_ = "(qaohv)~&@%+";
  std::string serverName_ = "irc.murmel.test";
  std::string servicesName_ = "services.murmel.test";
  std::string linkPassword_;
  std::string vhosts_;  // config lines
  ServerProcess ircd_;
  ServerProcess atheme_;
};
