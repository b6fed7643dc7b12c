/*
 * Starts the server kind asked for and hands it back, or null with a reason in `why`. For irc2,
 * `Irc2Server::Unavailable` supplies that reason, and an empty one means it can run.
 */
#include "support/running_server.h"

std::unique_ptr<RunningServer> StartRunningServer(ServerKind kind, std::string& why) {
  if (kind == ServerKind::Ngircd) {
    if (!NgircdServer::Available()) {
      why = "ngircd is not installed";
      return nullptr;
    }
    auto s = std::make_unique<RunningNgircd>();
    if (!s->server.Start()) {
      why = "ngircd did not start";
      return nullptr;
    }
    return s;
  }
  // A non-empty reason means irc2 cannot be used here.
  why = Irc2Server::Unavailable();
  if (!why.empty()) return nullptr;
  auto s = std::make_unique<RunningIrc2>();
  if (!s->server.Start()) {
    why = "ircd-irc2 did not start";
    return nullptr;
  }
  return s;
}
