#pragma once
// A real InspIRCd 3 on 127.0.0.1 with a free port and its config in a
// temporary folder, loading the modules a modern network has: capability
// negotiation with cap-notify, the IRCv3 extensions (account-notify,
// away-notify, extended-join, server-time, echo-message, batch, chghost,
// invite-notify, account-tag, msgid, message-tags), multi-prefix,
// userhost-in-names, MONITOR and SASL, with the founder (q ~), admin (a &)
// and halfop (h %) prefixes beside @ and +. Clients from the loopback are
// neither throttled nor looked up (DNS, ident).
//
// With services, Atheme is linked to it as services.murmel.test (NickServ,
// ChanServ, SaslServ; SASL PLAIN and EXTERNAL), its database in the same
// folder; the server offers the sasl capability only while they are linked.
// Both programs refuse to run as root: as root they run as nobody.
#include <string>

#include "support/server_process.h"

class InspircdServer {
 public:
  InspircdServer();
  ~InspircdServer();
  InspircdServer(const InspircdServer&) = delete;
  InspircdServer& operator=(const InspircdServer&) = delete;

  // Before Start: CASEMAPPING, "rfc1459" (the default) or "ascii".
  void SetCasemapping(const std::string& mapping) { casemapping_ = mapping; }
  // Before Start: the channel prefixes as PREFIX gives them, any of
  // "(qaohv)~&@%+" (the default) keeping o and v, e.g. "(ohv)@%+" or
  // "(ov)@+"; false, and nothing changed, for any other.
  bool SetPrefixes(const std::string& prefix);
  // Before Start: Atheme services are linked to the server, and Start
  // waits for them.
  void EnableServices() { services_ = true; }

  // Writes the configs, starts the server (and the services) and waits
  // until it accepts clients (and NickServ is on the network).
  bool Start();
  void Stop();
  bool Running() const { return ircd_.Running(); }
  int Port() const { return port_; }
  const std::string& ServerName() const { return serverName_; }
  const std::string& ServicesName() const { return servicesName_; }
  // Registers an account with NickServ through a short-lived client of its
  // own named `name`, which must be a free nickname; the password is five
  // characters or more. SASL PLAIN accepts it at once (no confirmation
  // mail). False when NickServ did not confirm.
  bool RegisterAccount(const std::string& name, const std::string& password);
  // What both programs wrote, for a failing test to show.
  std::string Log() const;

  // Whether InspIRCd, and Atheme with it, are installed.
  static bool Available();
  static bool ServicesAvailable();

 private:
  bool WaitForServices(int timeoutMs);

  std::string folder_;
  int port_ = 0;
  int linkPort_ = 0;
  bool services_ = false;
  std::string casemapping_ = "rfc1459";
  std::string prefix_ = "(qaohv)~&@%+";
  std::string serverName_ = "irc.murmel.test";
  std::string servicesName_ = "services.murmel.test";
  std::string linkPassword_;
  ServerProcess ircd_;
  ServerProcess atheme_;
};
