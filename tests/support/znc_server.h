#pragma once
// A real ZNC bouncer on 127.0.0.1: one TLS listener on a free port showing a
// certificate of the test CA, one user with a password and one network on a
// plain upstream server on the loopback, its channels buffered and the
// buffers kept when a client attaches. Config in a temporary data folder;
// no modules. A client logs in with PASS user:password (the user's only
// network) or PASS user/network:password.
#include <string>
#include <vector>

#include "support/server_process.h"

struct TestCertificate;

class ZncServer {
 public:
  // `listener` must outlive the server; its key and certificate are copied
  // to the data folder as znc.pem.
  explicit ZncServer(const TestCertificate& listener);
  ~ZncServer();
  ZncServer(const ZncServer&) = delete;
  ZncServer& operator=(const ZncServer&) = delete;

  // Before Start: the IRC server on 127.0.0.1 the network connects to,
  // plain.
  void SetUpstream(int port) { upstream_ = port; }
  // Before Start: the user's name (also its nick upstream) and password.
  void SetUser(const std::string& name, const std::string& password) {
    user_ = name;
    password_ = password;
  }
  // Before Start: a channel the network joins upstream.
  void AddChannel(const std::string& name) { channels_.push_back(name); }

  // Writes the config, starts ZNC and waits until its listener accepts and
  // its user is on the upstream server and in every channel asked for
  // (checked there by a short-lived client of its own).
  bool Start();
  void Stop();
  bool Running() const { return process_.Running(); }
  int Port() const { return port_; }
  const std::string& Network() const { return network_; }
  // What a client sends after PASS: "user/network:password".
  std::string LoginPassword() const { return user_ + "/" + network_ + ":" + password_; }
  // The log ZNC writes in the foreground, for a failing test to show.
  std::string Log() const;
  static bool Available();

 private:
  bool UpstreamSeesUser(int timeoutMs) const;

  const TestCertificate& listener_;
  std::string folder_;
  int port_ = 0;
  int upstream_ = 0;
  std::string user_ = "murmel";
  std::string password_ = "segreto";
  std::string network_ = "prova";
  std::vector<std::string> channels_;
  ServerProcess process_;
};
