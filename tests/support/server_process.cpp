/*
 * Starts and stops server programs as child processes and probes loopback ports. Start spawns,
 * then checks the port every 25 ms up to 200 times (five seconds), giving up early if the child
 * exits; Stop sends SIGCONT and SIGTERM, waits up to 100 times 20 ms, then SIGKILL. pid_ is -1
 * whenever no child is known, and each path that reaps the child sets it back.
 */
#include "support/server_process.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

// Binding to port 0 makes the system pick one, read back before the socket closes; it is only
// known free at that moment.
int FreeLoopbackPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

bool PortAccepts(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The socket is blocking, so this waits for the answer; success means something listens.
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

namespace {

// True when the child is gone (and reaped).
bool Exited(pid_t pid) {
  int status;
  // WNOHANG gives 0 while the child runs and -1 on error, so only a return equal to pid counts as
  // exited and reaped.
  return ::waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

bool ServerProcess::Spawn(const std::vector<std::string>& args, const std::string& logFile) {
  // posix_spawn wants char*; the copy gives writable strings that live until it returns.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output goes to the truncated log file and stderr is made a copy of it, so both land
  // in one file.
  posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // argv[0] is taken as a path: posix_spawn does not search PATH.
  const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) pid_ = -1;
  return rc == 0;
}

bool ServerProcess::Alive() {
  if (pid_ > 0 && Exited(pid_)) pid_ = -1;
  return pid_ > 0;
}

bool ServerProcess::Start(const std::vector<std::string>& args, const std::string& logFile, int port) {
  if (!Spawn(args, logFile)) return false;
  for (int i = 0; i < 200; ++i) {
    if (PortAccepts(port)) return true;
    if (Exited(pid_)) {
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // Never listened: the child is stopped so it does not outlive the failed start.
  Stop();
  return false;
}

bool ServerProcess::Signal(int signal) { return pid_ > 0 && ::kill(pid_, signal) == 0; }

void ServerProcess::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGCONT);
  ::kill(pid_, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (Exited(pid_)) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

bool HasIpv6Loopback() {
  const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_addr = in6addr_loopback;
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}
