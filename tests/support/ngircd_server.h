#pragma once
// A real ngircd on 127.0.0.1 (and, when asked, on ::1 too) with a free port
// and its config in a temporary folder, stopped by its PID when the object
// goes.
#include <string>
#include <utility>
#include <vector>

#include "support/server_process.h"

class TestCertificates;
struct TestCertificate;

class NgircdServer {
 public:
  NgircdServer();
  ~NgircdServer();
  NgircdServer(const NgircdServer&) = delete;
  NgircdServer& operator=(const NgircdServer&) = delete;

  // Before Start: the server listens on the IPv6 loopback too, same port.
  void AlsoListenOnIPv6Loopback() { listen_ = "127.0.0.1,::1"; }
  // Before Start: the password every client must give ([Global] Password),
  // and channels the server makes at start ([Channel] sections) with their
  // modes as a MODE line gives them ("+k key").
  void SetPassword(const std::string& password) { password_ = password; }
  void AddChannel(const std::string& name, const std::string& modes) { channels_.push_back({name, modes}); }
  // Before Start: the server also speaks TLS, on a second free port (on
  // every address it listens on), showing `served` (the CA-signed server
  // certificate of `certificates` when none is given). The files must
  // outlive the server.
  void AlsoListenWithTls(const TestCertificates& certificates, const TestCertificate* served = nullptr);

  // Starts the server and waits until it accepts connections, on `port`
  // (a server started again where clients expect it) or a free one.
  bool Start(int port = 0);
  void Stop();
  // SIGSTOP and SIGCONT: a paused server keeps its connections open and
  // sends nothing on them, as a server that hangs does.
  bool Pause();
  bool Resume();
  bool Running() const { return process_.Running(); }
  int Port() const { return port_; }
  // The TLS port once started; 0 when the server speaks no TLS.
  int TlsPort() const { return tlsPort_; }
  static bool Available();

 private:
  std::string folder_;
  int port_ = 0;
  int tlsPort_ = 0;
  std::string tlsCertFile_, tlsKeyFile_, dhFile_;
  std::string listen_ = "127.0.0.1";
  std::string password_;
  std::vector<std::pair<std::string, std::string>> channels_;
  ServerProcess process_;
};
