#include "support/znc_server.h"

#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "support/test_app.h"
#include "support/test_certificates.h"

namespace {

const char* ZncBinary() {
  for (const char* path : {"/usr/bin/znc", "/usr/local/bin/znc"})
    if (::access(path, X_OK) == 0) return path;
  return nullptr;
}

// The password line of a user as ZNC keeps it: "sha256#<hex of
// sha256(password + salt)>#<salt>#".
std::string HashedPassword(const std::string& password) {
  static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[20];
  RAND_bytes(random, sizeof random);
  std::string salt;
  for (unsigned char r : random) salt += alphabet[r % (sizeof alphabet - 1)];
  const std::string salted = password + salt;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(salted.data(), salted.size(), digest, &length, EVP_sha256(), nullptr);
  static const char hex[] = "0123456789abcdef";
  std::string out = "sha256#";
  for (unsigned int i = 0; i < length; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out + "#" + salt + "#";
}

// A plain, blocking IRC connection to the loopback with a deadline, enough
// to ask the upstream server who is where.
class ProbeClient {
 public:
  ~ProbeClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Connect(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  void Send(const std::string& line) {
    const std::string data = line + "\r\n";
    ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
  }
  // The next line, or "" when none came before the deadline or the server
  // closed.
  std::string ReadLine(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
      const std::size_t end = pending_.find("\r\n");
      if (end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 2);
        if (line.rfind("PING", 0) == 0) Send("PONG" + line.substr(4));
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return {};
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
      char buffer[4096];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return {};
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_ = -1;
  std::string pending_;
};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace

bool ZncServer::Available() { return ZncBinary() != nullptr; }

ZncServer::ZncServer(const TestCertificate& listener) : listener_(listener) {
  folder_ = MakeTempFolder("murmel-znc");
}

ZncServer::~ZncServer() {
  Stop();
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

std::string ZncServer::Log() const { return ReadWholeFile(folder_ + "/znc.log"); }

bool ZncServer::Start() {
  if (!Available() || !upstream_) return false;
  port_ = FreeLoopbackPort();
  std::filesystem::create_directories(folder_ + "/data/configs");
  std::ofstream(folder_ + "/data/znc.pem", std::ios::binary) << ReadWholeFile(listener_.pemFile);
  std::ofstream conf(folder_ + "/data/configs/znc.conf");
  // ConnectDelay and ServerThrottle are 5 and 30 seconds by default: the
  // first connection upstream would wait, and a reconnection to a server
  // started again be refused for half a minute.
  conf << "Version = 1.8.2\n"
          "ConnectDelay = 1\n"
          "ServerThrottle = 1\n"
          "<Listener l>\n"
          "\tHost = 127.0.0.1\n"
          "\tPort = " << port_ << "\n"
          "\tIPv4 = true\n"
          "\tIPv6 = false\n"
          "\tSSL = true\n"
          "</Listener>\n"
          "<User " << user_ << ">\n"
          "\tPass = " << HashedPassword(password_) << "\n"
          "\tAdmin = true\n"
          "\tNick = " << user_ << "\n"
          "\tAltNick = " << user_ << "_\n"
          "\tIdent = " << user_ << "\n"
          "\tRealName = Murmel via ZNC\n"
          "\tAutoClearChanBuffer = false\n"
          "\tAutoClearQueryBuffer = false\n"
          "\tChanBufferSize = 200\n"
          "\tQueryBufferSize = 200\n"
          "\t<Network " << network_ << ">\n"
          "\t\tServer = 127.0.0.1 " << upstream_ << "\n";
  for (const std::string& channel : channels_) conf << "\t\t<Chan " << channel << ">\n\t\t</Chan>\n";
  conf << "\t</Network>\n"
          "</User>\n";
  conf.close();

  std::vector<std::string> argv = {ZncBinary(), "--foreground", "--no-color", "--datadir", folder_ + "/data"};
  if (::geteuid() == 0) {
    // As root ZNC waits half a minute before it starts, even when allowed
    // to; it runs as nobody instead, in a data folder of its own.
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_, ec))
      ::chown(entry.path().c_str(), 65534, 65534);
    ::chown(folder_.c_str(), 65534, 65534);
    argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  }
  if (!process_.Start(argv, folder_ + "/znc.log", port_)) return false;
  if (!UpstreamSeesUser(10000)) {
    Stop();
    return false;
  }
  return true;
}

void ZncServer::Stop() { process_.Stop(); }

bool ZncServer::UpstreamSeesUser(int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  ProbeClient probe;
  if (!probe.Connect(upstream_)) return false;
  const std::string nick = "probe" + std::to_string(::getpid() % 10000);
  probe.Send("NICK " + nick);
  probe.Send("USER probe 0 * :ZNC probe");
  for (std::string line; (line = probe.ReadLine(deadline)).find(" 001 ") == std::string::npos;)
    if (line.empty()) return false;
  while (std::chrono::steady_clock::now() < deadline) {
    // One command a round, for ngircd slows down a client that sends
    // many: WHOIS says whether the user is on and where (311, then 319
    // with the channels, their names after the status prefix), 318 ends.
    probe.Send("WHOIS " + user_);
    bool online = false;
    std::set<std::string> joined;
    for (std::string line; Words(line).size() < 2 || Words(line)[1] != "318";) {
      line = probe.ReadLine(deadline);
      if (line.empty()) return false;
      const std::vector<std::string> w = Words(line);
      if (w.size() >= 4 && w[1] == "311") online = true;
      if (w.size() >= 5 && w[1] == "319")
        for (std::size_t i = 4; i < w.size(); ++i) {
          std::string channel = w[i];
          channel.erase(0, channel.find_first_not_of(":~&@%+"));
          joined.insert(channel);
        }
    }
    bool all = online;
    for (const std::string& channel : channels_) all = all && joined.count(channel);
    if (all) {
      probe.Send("QUIT");
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return false;
}
