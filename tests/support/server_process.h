#pragma once
// A server program the tests start: spawned with its output in a log file,
// ready once its port accepts connections, stopped by its PID.
#include <string>
#include <sys/types.h>
#include <vector>

class ServerProcess {
 public:
  ServerProcess() = default;
  ~ServerProcess() { Stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts `argv` (argv[0] is the program) and waits up to five seconds for
  // the loopback port to accept; false when it exited or never listened.
  bool Start(const std::vector<std::string>& argv, const std::string& logFile, int port);
  // Starts `argv` without waiting for anything, for a program that only
  // connects out; false when it could not be started.
  bool Spawn(const std::vector<std::string>& argv, const std::string& logFile);
  // Whether the program is still alive; one that exited is reaped.
  bool Alive();
  // SIGTERM, then SIGKILL after two seconds; a paused server is woken
  // first, so that it can end as asked.
  void Stop();
  // Sends the signal to the server; false when it is not running.
  bool Signal(int signal);
  bool Running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// A free TCP port on the loopback interface.
int FreeLoopbackPort();
// Whether this machine has the IPv6 loopback address to listen on.
bool HasIpv6Loopback();
// Whether something accepts connections on the loopback port.
bool PortAccepts(int port);
