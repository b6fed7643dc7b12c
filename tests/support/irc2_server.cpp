/*
 * Runs ircd-irc2 as a child process for tests. Unavailable names the first missing prerequisite,
 * and Start refuses whenever it is non-empty. The constructor makes a temporary folder with a run
 * subfolder; Start writes the config and MOTD there, then launches the server in a private mount
 * namespace where those files are bind-mounted over the fixed /etc/ircd paths. The destructor
 * stops the process before deleting the folder.
 */
#include "support/irc2_server.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/test_app.h"


namespace {

std::string Root() { return std::string(MURMEL_BUILD_DIR) + "/ircd-irc2"; }
std::string Binary() { return Root() + "/usr/sbin/ircd"; }

// "secret", hashed the way the server checks operator passwords.
constexpr const char* kOperPassword = "abNANd1rDfiNc";

}  // namespace

std::string Irc2Server::Unavailable() {
  if (::access(Binary().c_str(), X_OK) != 0) return "ircd-irc2 is not unpacked in " + Root();
  // Both unshare -m and the bind mounts in Start need root.
  if (::geteuid() != 0) return "ircd-irc2 needs root for its private mount namespace";
  for (const char* path : {"/etc/ircd/ircd.conf", "/etc/ircd/ircd.m4", "/etc/ircd/ircd.motd", "/var/run/ircd"})
    if (::access(path, F_OK) != 0) return std::string(path) + " is missing (the test script makes it)";
  if (::access("/usr/bin/m4", X_OK) != 0) return "m4 is not installed";
  return "";
}

Irc2Server::Irc2Server() {
  folder_ = MakeTempFolder("murmel-irc2");
  std::filesystem::create_directories(folder_ + "/run");
}

Irc2Server::~Irc2Server() {
  Stop();
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing inside the destructor.
  std::filesystem::remove_all(folder_, ec);
}

bool Irc2Server::Start() {
  if (!Unavailable().empty()) return false;
  port_ = FreeLoopbackPort();
  const std::string conf = folder_ + "/ircd.conf";
  std::ofstream(conf) << "M%irc.murmel.test%%Murmel test server%%000A\n"
                         "A%Murmel test server%Prova%Prova%%TestNet\n"
                         // Every test client comes from 127.0.0.1: up to 100 of them
                         // (a long NAMES reply needs dozens in one channel).
                         "Y%1%90%%100%512000%100.100%100.100\n"
                         "I%*%%%0%1\n"
                         "P%127.0.0.1%%%" << port_ << "%\n"
                         "O%*@127.0.0.1%" << kOperPassword << "%oper%%1%\n";
  std::ofstream(folder_ + "/ircd.motd") << "Benvenuti sul server di prova\n";
  // The && chain stops at the first mount that fails, and exec lets the ircd replace the shell, so
  // the started process is the server itself.
  const std::string script = "mount --bind '" + conf + "' /etc/ircd/ircd.conf && mount --bind '" + folder_ +
                             "/ircd.motd' /etc/ircd/ircd.motd && mount --bind '" + Root() +
                             "/etc/ircd/ircd.m4' /etc/ircd/ircd.m4 && mount --bind '" + folder_ +
                             "/run' /var/run/ircd && exec '" + Binary() + "' -t -s";
  return process_.Start({"/usr/bin/unshare", "-m", "/bin/sh", "-c", script}, folder_ + "/ircd.log", port_);
}

void Irc2Server::Stop() { process_.Stop(); }
