#pragma once
// A real ircd-irc2 (2.11) on 127.0.0.1. Its config path is compiled in, so
// it runs in a private mount namespace with a temporary config bound over
// /etc/ircd/ircd.conf. The test script unpacks the server into the build
// folder and prepares the mount points; starting needs root.
#include <string>

#include "support/server_process.h"

class Irc2Server {
 public:
  Irc2Server();
  ~Irc2Server();
  Irc2Server(const Irc2Server&) = delete;
  Irc2Server& operator=(const Irc2Server&) = delete;

  bool Start();
  void Stop();
  int Port() const { return port_; }
  // Why the server cannot run here, or "" when it can.
  static std::string Unavailable();

 private:
  std::string folder_;
  int port_ = 0;
  ServerProcess process_;
};
