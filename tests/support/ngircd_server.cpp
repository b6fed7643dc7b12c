#include "support/ngircd_server.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/test_app.h"
#include "support/test_certificates.h"

namespace {
const char* NgircdBinary() {
  for (const char* path : {"/usr/sbin/ngircd", "/usr/bin/ngircd"})
    if (::access(path, X_OK) == 0) return path;
  return nullptr;
}
}  // namespace

bool NgircdServer::Available() { return NgircdBinary() != nullptr; }

NgircdServer::NgircdServer() {
  folder_ = MakeTempFolder("murmel-ngircd");
  ::chmod(folder_.c_str(), 0777);  // ngircd drops its privileges when started as root
}

NgircdServer::~NgircdServer() {
  Stop();
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

void NgircdServer::AlsoListenWithTls(const TestCertificates& certificates, const TestCertificate* served) {
  if (!served) served = &certificates.Server();
  tlsCertFile_ = served->certFile;
  tlsKeyFile_ = served->keyFile;
  dhFile_ = certificates.DhParamsFile();
}

bool NgircdServer::Start(int port) {
  if (!Available()) return false;
  port_ = port ? port : FreeLoopbackPort();
  if (!tlsCertFile_.empty()) {
    // Kept across a restart, like the plain port.
    if (!tlsPort_) do tlsPort_ = FreeLoopbackPort(); while (tlsPort_ == port_);
  }
  const std::string conf = folder_ + "/ngircd.conf";
  std::ofstream out(conf);
  out << "[Global]\n"
         "Name = irc.murmel.test\n"
         "Info = Murmel test server\n"
         "Listen = " << listen_ << "\n"
         "Ports = " << port_ << "\n"
         "PidFile = " << folder_ << "/ngircd.pid\n"
         "MotdPhrase = Benvenuti sul server di prova\n"
         "ServerUID = 65534\n"
         "ServerGID = 65534\n"
         "[Limits]\n"
         "MaxNickLength = 30\n"
         // Every test client comes from 127.0.0.1; the default
         // of five per address is too few for a crowded channel.
         "MaxConnectionsIP = 0\n"
         "[Options]\n"
         "PAM = no\n"
         "Ident = no\n"
         "DNS = no\n"
         "[Operator]\n"
         "Name = oper\n"
         "Password = secret\n";
  if (!password_.empty()) out << "[Global]\nPassword = " << password_ << "\n";
  if (tlsPort_) {
    // Without DHFile the GnuTLS build makes its own parameters at start,
    // which takes a second or more.
    out << "[SSL]\n"
           "CertFile = " << tlsCertFile_ << "\n"
           "KeyFile = " << tlsKeyFile_ << "\n"
           "DHFile = " << dhFile_ << "\n"
           "Ports = " << tlsPort_ << "\n";
  }
  for (const auto& [name, modes] : channels_) out << "[Channel]\nName = " << name << "\nModes = " << modes << "\n";
  out.close();
  if (!process_.Start({NgircdBinary(), "-n", "-f", conf}, folder_ + "/ngircd.log", port_)) return false;
  // Both listeners open together; waiting for the second costs nothing.
  for (int i = 0; tlsPort_ && !PortAccepts(tlsPort_); ++i) {
    if (i == 200) {
      Stop();
      return false;
    }
    ::usleep(10000);
  }
  return true;
}

void NgircdServer::Stop() { process_.Stop(); }

bool NgircdServer::Pause() { return process_.Signal(SIGSTOP); }

bool NgircdServer::Resume() { return process_.Signal(SIGCONT); }
