#pragma once
// A real ngircd on 127.0.0.1 with a free port and its config in a temporary
// folder, stopped by its PID when the object goes.
#include <string>

#include "support/server_process.h"

class NgircdServer {
 public:
  NgircdServer();
  ~NgircdServer();
  NgircdServer(const NgircdServer&) = delete;
  NgircdServer& operator=(const NgircdServer&) = delete;

  // Starts the server and waits until it accepts connections, on `port`
  // (a server started again where clients expect it) or a free one.
  bool Start(int port = 0);
  void Stop();
  bool Running() const { return process_.Running(); }
  int Port() const { return port_; }
  static bool Available();

 private:
  std::string folder_;
  int port_ = 0;
  ServerProcess process_;
};
