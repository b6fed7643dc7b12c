#include "support/ngircd_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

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
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(fd);
  return ok;
}

namespace {
const char* NgircdBinary() {
  for (const char* path : {"/usr/sbin/ngircd", "/usr/bin/ngircd"})
    if (::access(path, X_OK) == 0) return path;
  return nullptr;
}
}  // namespace

bool NgircdServer::Available() { return NgircdBinary() != nullptr; }

NgircdServer::NgircdServer() {
  std::string pattern = (std::filesystem::temp_directory_path() / "murmel-ngircd-XXXXXX").string();
  folder_ = ::mkdtemp(pattern.data());
  ::chmod(folder_.c_str(), 0777);  // ngircd drops its privileges when started as root
}

NgircdServer::~NgircdServer() {
  Stop();
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

bool NgircdServer::Start() {
  if (!Available()) return false;
  port_ = FreeLoopbackPort();
  const std::string conf = folder_ + "/ngircd.conf";
  std::ofstream(conf) << "[Global]\n"
                         "Name = irc.murmel.test\n"
                         "Info = Murmel test server\n"
                         "Listen = 127.0.0.1\n"
                         "Ports = " << port_ << "\n"
                         "PidFile = " << folder_ << "/ngircd.pid\n"
                         "MotdPhrase = Benvenuti sul server di prova\n"
                         "ServerUID = 65534\n"
                         "ServerGID = 65534\n"
                         "[Limits]\n"
                         "MaxNickLength = 30\n"
                         "[Options]\n"
                         "PAM = no\n"
                         "Ident = no\n"
                         "DNS = no\n"
                         "[Operator]\n"
                         "Name = oper\n"
                         "Password = secret\n";
  std::string binary = NgircdBinary();
  std::string nflag = "-n", fflag = "-f";
  char* argv[] = {binary.data(), nflag.data(), fflag.data(), const_cast<char*>(conf.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, (folder_ + "/ngircd.log").c_str(), O_WRONLY | O_CREAT, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    pid_ = -1;
    return false;
  }
  for (int i = 0; i < 200; ++i) {
    if (PortAccepts(port_)) return true;
    int status;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  Stop();
  return false;
}

void NgircdServer::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    int status;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}
