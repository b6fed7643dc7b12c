#pragma once
// The two real servers the scenarios run against, behind one face, so that
// a test parameterised by the kind of server needs to know only its port.
#include <memory>
#include <string>

#include "support/irc2_server.h"
#include "support/ngircd_server.h"

enum class ServerKind { Ngircd, Irc2 };

struct RunningServer {
  virtual ~RunningServer() = default;
  virtual int Port() const = 0;
};

struct RunningNgircd : RunningServer {
  NgircdServer server;
  int Port() const override { return server.Port(); }
};

struct RunningIrc2 : RunningServer {
  Irc2Server server;
  int Port() const override { return server.Port(); }
};

// A started server of that kind; none, with the reason in `why`, when it is
// not installed or did not start.
std::unique_ptr<RunningServer> StartRunningServer(ServerKind kind, std::string& why);
