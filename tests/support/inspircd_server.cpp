#include "support/inspircd_server.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "support/raw_client.h"
#include "support/test_app.h"
#include "support/test_certificates.h"

namespace {

const char* InspircdBinary() {
  for (const char* path : {"/usr/sbin/inspircd", "/usr/bin/inspircd"})
    if (::access(path, X_OK) == 0) return path;
  return nullptr;
}

const char* AthemeBinary() {
  for (const char* path : {"/usr/bin/atheme-services", "/usr/sbin/atheme-services", "/usr/bin/atheme"})
    if (::access(path, X_OK) == 0) return path;
  return nullptr;
}

const char* ModuleFolder() {
  for (const char* path : {"/usr/lib/inspircd/modules", "/usr/lib64/inspircd/modules"})
    if (std::filesystem::is_directory(path)) return path;
  return "/usr/lib/inspircd/modules";
}

// The prefix modes the server can have, highest first: o and v are its own,
// the others come from customprefix with the ranks a network usually gives
// them (an admin is made by a founder, a halfop by an op).
struct PrefixMode {
  char letter;
  char symbol;
  const char* name;
  int rank;
  int rankToSet;
};
constexpr PrefixMode kPrefixModes[] = {
    {'q', '~', "founder", 50000, 50000},
    {'a', '&', "admin", 40000, 50000},
    {'o', '@', nullptr, 30000, 30000},
    {'h', '%', "halfop", 20000, 30000},
    {'v', '+', nullptr, 10000, 10000},
};

const PrefixMode* FindPrefixMode(char letter) {
  for (const PrefixMode& mode : kPrefixModes)
    if (mode.letter == letter) return &mode;
  return nullptr;
}

// Both programs refuse to run as root; they run as nobody then, and the
// folder becomes nobody's so that they can write their logs and database.
std::vector<std::string> AsNobodyWhenRoot(const std::string& folder, std::vector<std::string> argv) {
  if (::geteuid() != 0) return argv;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
    if (::chown(entry.path().c_str(), 65534, 65534) != 0) break;
  if (::chown(folder.c_str(), 65534, 65534) != 0) return argv;
  argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  return argv;
}

}  // namespace

bool InspircdServer::Available() { return InspircdBinary() != nullptr; }

bool InspircdServer::ServicesAvailable() { return Available() && AthemeBinary() != nullptr; }

InspircdServer::InspircdServer() {
  folder_ = MakeTempFolder("murmel-inspircd");
  linkPassword_ = "murmel-link-" + std::to_string(::getpid());
}

InspircdServer::~InspircdServer() {
  Stop();
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

void InspircdServer::AlsoListenWithTls(const TestCertificates& certificates, const TestCertificate* served) {
  if (!served) served = &certificates.Server();
  tlsCertFile_ = served->certFile;
  tlsKeyFile_ = served->keyFile;
}

bool InspircdServer::SetPrefixes(const std::string& prefix) {
  const std::size_t close = prefix.find(')');
  if (prefix.size() < 2 || prefix[0] != '(' || close == std::string::npos) return false;
  const std::string letters = prefix.substr(1, close - 1);
  const std::string symbols = prefix.substr(close + 1);
  if (letters.size() != symbols.size() || letters.find('o') == std::string::npos ||
      letters.find('v') == std::string::npos)
    return false;
  int lastRank = 1 << 30;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const PrefixMode* mode = FindPrefixMode(letters[i]);
    // Each known once, with its own symbol, highest rank first.
    if (!mode || mode->symbol != symbols[i] || mode->rank >= lastRank) return false;
    lastRank = mode->rank;
  }
  prefix_ = prefix;
  return true;
}

// Atheme's own log file rather than its standard output, which reaches the
// file in blocks.
std::string InspircdServer::Log() const {
  std::string log = "--- inspircd ---\n" + ReadWholeFile(folder_ + "/inspircd.out") + ReadWholeFile(folder_ + "/ircd.log");
  if (services_) log += "--- atheme ---\n" + ReadWholeFile(folder_ + "/atheme.log");
  return log;
}

bool InspircdServer::Start() {
  if (!Available() || (services_ && !ServicesAvailable())) return false;
  port_ = FreeLoopbackPort();
  if (services_) do linkPort_ = FreeLoopbackPort(); while (linkPort_ == port_);
  if (!tlsCertFile_.empty()) do tlsPort_ = FreeLoopbackPort(); while (tlsPort_ == port_ || tlsPort_ == linkPort_);

  std::ofstream(folder_ + "/motd.txt") << "Benvenuti sul server di prova\n";
  std::ofstream conf(folder_ + "/inspircd.conf");
  conf << "<server name=\"" << serverName_ << "\" description=\"Murmel test server\" id=\"0MT\" network=\"MurmelNet\">\n"
          "<admin name=\"Murmel\" nick=\"murmel\" email=\"murmel@example.org\">\n"
          "<path configdir=\"" << folder_ << "\" datadir=\"" << folder_ << "\" logdir=\"" << folder_
       << "\" runtimedir=\"" << folder_ << "\" moduledir=\"" << ModuleFolder() << "\">\n"
          // A relative file name would be looked for in /etc/inspircd.
          "<files motd=\"" << folder_ << "/motd.txt\">\n"
          "<bind address=\"127.0.0.1\" port=\"" << port_ << "\" type=\"clients\">\n"
          // Every test client comes from 127.0.0.1, several at once and
          // quickly: no limits per address, no flood penalty, and no DNS
          // or ident lookups. The server still lets a client in only at
          // its next tick, up to a second after USER (or CAP END).
          "<connect name=\"main\" allow=\"*\" maxchans=\"100\" timeout=\"30\" pingfreq=\"2m\" hardsendq=\"4M\""
          " softsendq=\"1M\" recvq=\"64K\" threshold=\"100000\" commandrate=\"1000000\" fakelag=\"no\""
          " localmax=\"10000\" globalmax=\"10000\" resolvehostnames=\"no\" useident=\"no\" limit=\"10000\">\n"
          // The "o" of defaultmodes makes whoever creates a channel its op.
          "<options casemapping=\"" << casemapping_ << "\" prefixquit=\"Quit: \" syntaxhints=\"no\""
          " announcets=\"yes\" hostintopic=\"yes\" defaultmodes=\"not\">\n"
          "<performance clonesonconnect=\"yes\" quietbursts=\"yes\">\n"
          "<security hidesplits=\"no\" hideulines=\"no\" flatlinks=\"no\" announceinvites=\"dynamic\""
          " hidewhois=\"\" maxtargets=\"20\" userstats=\"Pu\" genericoper=\"no\">\n"
          "<log method=\"file\" type=\"* -USERINPUT -USEROUTPUT\" level=\"default\" target=\"ircd.log\">\n"
          // An operator who may set any mode with SAMODE: the founder and
          // admin marks are given by no one else on a fresh channel.
          "<class name=\"tutto\" commands=\"*\" privs=\"*\" usermodes=\"*\" chanmodes=\"*\" snomasks=\"*\">\n"
          "<type name=\"gestore\" classes=\"tutto\">\n"
          "<oper name=\"" << kOperName << "\" password=\"" << kOperPassword
       << "\" host=\"*@127.0.0.1\" type=\"gestore\">\n";
  for (const char* module :
       {"cap", "ircv3", "ircv3_capnotify", "ircv3_servertime", "ircv3_echomessage", "ircv3_batch", "ircv3_chghost",
        "ircv3_invitenotify", "ircv3_accounttag", "ircv3_msgid", "ircv3_ctctags", "namesx", "uhnames", "monitor",
        "customprefix", "samode"})
    conf << "<module name=\"" << module << "\">\n";
  if (!vhosts_.empty()) conf << "<module name=\"vhost\">\n" << vhosts_;
  const std::string letters = prefix_.substr(1, prefix_.find(')') - 1);
  for (char letter : letters) {
    const PrefixMode* mode = FindPrefixMode(letter);
    if (mode->name)
      conf << "<customprefix name=\"" << mode->name << "\" letter=\"" << mode->letter << "\" prefix=\""
           << (mode->symbol == '&' ? std::string("&amp;") : std::string(1, mode->symbol)) << "\" rank=\""
           << mode->rank << "\" ranktoset=\"" << mode->rankToSet << "\">\n";
  }
  if (tlsPort_) {
    // Copied, for the server may run as nobody, who cannot read the
    // certificates' folder. sslinfo tells services a client's fingerprint.
    std::ofstream(folder_ + "/tls-cert.pem", std::ios::binary) << ReadWholeFile(tlsCertFile_);
    std::ofstream(folder_ + "/tls-key.pem", std::ios::binary) << ReadWholeFile(tlsKeyFile_);
    conf << "<module name=\"ssl_gnutls\">\n"
            "<module name=\"sslinfo\">\n"
            "<sslprofile name=\"Clients\" provider=\"gnutls\" certfile=\"" << folder_ << "/tls-cert.pem\" keyfile=\""
         << folder_ << "/tls-key.pem\" hash=\"sha256\" requestclientcert=\"yes\">\n"
            "<bind address=\"127.0.0.1\" port=\"" << tlsPort_ << "\" type=\"clients\" sslprofile=\"Clients\">\n";
  }
  if (services_) {
    // Atheme gives its own clients +d (deaf), +k (protected) and +I
    // (hidden channels) and holds nicks with SVSHOLD; the link fails on a
    // mode the server does not know.
    for (const char* module : {"sasl", "services_account", "spanningtree", "deaf", "servprotect", "hidechans",
                               "svshold", "chghost", "chgident", "chgname"})
      conf << "<module name=\"" << module << "\">\n";
    conf << "<bind address=\"127.0.0.1\" port=\"" << linkPort_ << "\" type=\"servers\">\n"
            "<link name=\"" << servicesName_ << "\" ipaddr=\"127.0.0.1\" port=\"" << linkPort_
         << "\" allowmask=\"127.0.0.0/8\" sendpass=\"" << linkPassword_ << "\" recvpass=\"" << linkPassword_ << "\">\n"
            "<uline server=\"" << servicesName_ << "\" silent=\"yes\">\n"
            "<sasl target=\"" << servicesName_ << "\">\n";
  }
  conf.close();

  if (services_) {
    std::ofstream atheme(folder_ + "/atheme.conf");
    atheme << "loadmodule \"modules/protocol/inspircd\";\n"
              "loadmodule \"modules/backend/opensex\";\n"
              "loadmodule \"modules/crypto/pbkdf2v2\";\n"
              "loadmodule \"modules/nickserv/main\";\n"
              "loadmodule \"modules/nickserv/register\";\n"
              "loadmodule \"modules/nickserv/identify\";\n"
              "loadmodule \"modules/nickserv/info\";\n"
              "loadmodule \"modules/nickserv/cert\";\n"
              "loadmodule \"modules/chanserv/main\";\n"
              "loadmodule \"modules/chanserv/register\";\n"
              "loadmodule \"modules/chanserv/op\";\n"
              "loadmodule \"modules/saslserv/main\";\n"
              "loadmodule \"modules/saslserv/plain\";\n"
              "loadmodule \"modules/saslserv/external\";\n"
              "pbkdf2v2 { rounds = 10000; };\n"
              "serverinfo {\n"
              "  name = \"" << servicesName_ << "\";\n"
              "  desc = \"Murmel test services\";\n"
              "  numeric = \"0MS\";\n"
              "  recontime = 1;\n"
              "  netname = \"MurmelNet\";\n"
              "  hidehostsuffix = \"users.murmel.test\";\n"
              "  adminname = \"Murmel\";\n"
              "  adminemail = \"murmel@example.org\";\n"
              "  registeremail = \"noreply@example.org\";\n"
              "  mta = \"/bin/true\";\n"
              "  loglevel = { error; info; admin; network; };\n"
              "  maxlogins = 100;\n"
              "  maxusers = 100;\n"
              "  mdlimit = 30;\n"
              "  emaillimit = 10;\n"
              "  emailtime = 300;\n"
              // No confirmation mail: an account can log in as soon as it
              // is registered.
              "  auth = none;\n"
              "  casemapping = " << casemapping_ << ";\n"
              "};\n"
              "uplink \"" << serverName_ << "\" {\n"
              "  host = \"127.0.0.1\";\n"
              "  password = \"" << linkPassword_ << "\";\n"
              "  port = " << linkPort_ << ";\n"
              "};\n"
              "nickserv { nick = \"NickServ\"; user = \"NickServ\"; host = \"" << servicesName_
           << "\"; real = \"Nickname Services\"; maxnicks = 5; expire = 30; };\n"
              "chanserv { nick = \"ChanServ\"; user = \"ChanServ\"; host = \"" << servicesName_
           << "\"; real = \"Channel Services\"; maxchans = 100; };\n"
              "saslserv { nick = \"SaslServ\"; user = \"SaslServ\"; host = \"" << servicesName_
           << "\"; real = \"SASL Authentication Agent\"; };\n"
              // Tests register accounts and talk to services in bursts:
              // no flood protection, no limit on registrations.
              "general {\n"
              "  flood_msgs = 0;\n"
              "  flood_time = 10;\n"
              "  ratelimit_uses = 1000;\n"
              "  ratelimit_period = 1;\n"
              "  kline_time = 7;\n"
              "  clone_time = 0;\n"
              "  commit_interval = 5;\n"
              "  default_clone_allowed = 1000;\n"
              "  default_clone_warn = 1000;\n"
              "  uplink_sendq_limit = 1048576;\n"
              "  language = \"en\";\n"
              "};\n";
  }

  const auto started = std::chrono::steady_clock::now();
  const std::vector<std::string> ircd =
      AsNobodyWhenRoot(folder_, {InspircdBinary(), "--nofork", "--nopid", "--config=" + folder_ + "/inspircd.conf"});
  if (!ircd_.Start(ircd, folder_ + "/inspircd.out", port_)) return false;
  for (int i = 0; tlsPort_ && !PortAccepts(tlsPort_); ++i) {
    if (i == 200) {
      Stop();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!services_) return true;
  const std::vector<std::string> atheme =
      AsNobodyWhenRoot(folder_, {AthemeBinary(), "-n", "-c", folder_ + "/atheme.conf", "-D", folder_, "-l",
                                 folder_ + "/atheme.log", "-p", folder_ + "/atheme.pid"});
  const int left = 15000 - static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - started)
                                                .count());
  if (!atheme_.Spawn(atheme, folder_ + "/atheme.out") || !WaitForServices(left)) {
    Stop();
    return false;
  }
  return true;
}

void InspircdServer::Stop() {
  atheme_.Stop();
  ircd_.Stop();
}

bool InspircdServer::WaitForServices(int timeoutMs) {
  EnsureQtApp();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  auto left = [&] {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
  };
  RawClient probe;
  if (!probe.Connect(port_) || !probe.Register("attesa" + std::to_string(::getpid() % 10000), left())) return false;
  // Linked once the server offers SASL (it does while the services server
  // is on the network) and NickServ, which registers the accounts, is on.
  while (left() > 0 && atheme_.Alive()) {
    const std::size_t from = Mark(probe);
    probe.Send("CAP LS 302");
    probe.Send("WHOIS NickServ");
    if (probe.WaitFor(" 318 ", left(), from).empty()) return false;
    bool sasl = false, nickServ = false;
    for (std::size_t i = from; i < probe.Lines().size(); ++i) {
      const std::string& line = probe.Lines()[i];
      sasl = sasl || (line.find(" CAP ") != std::string::npos && line.find(" sasl") != std::string::npos);
      nickServ = nickServ || line.find(" 311 ") != std::string::npos;
    }
    if (sasl && nickServ) {
      probe.Send("QUIT");
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool InspircdServer::RegisterAccount(const std::string& name, const std::string& password) {
  if (!services_ || !Running()) return false;
  EnsureQtApp();
  RawClient client;
  if (!client.Connect(port_) || !client.Register(name, 5000)) return false;
  const std::size_t from = Mark(client);
  client.Send("PRIVMSG NickServ :REGISTER " + password + " " + name + "@example.org");
  // NickServ answers with one notice, the confirmation or why not.
  const std::string answer = client.WaitFor(":NickServ!", 10000, from);
  client.Send("QUIT");
  return answer.find(" is now registered to ") != std::string::npos;
}

bool InspircdServer::AddCertificate(const std::string& account, const std::string& password,
                                    const std::string& fingerprint) {
  if (!services_ || !Running()) return false;
  // Atheme keeps the fingerprint as the server reports it: lower-case hex.
  std::string hex;
  for (char c : fingerprint)
    if (c != ':') hex += static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
  EnsureQtApp();
  RawClient client;
  if (!client.Connect(port_) || !client.Register("cert" + std::to_string(::getpid() % 10000), 5000)) return false;
  std::size_t from = Mark(client);
  client.Send("PRIVMSG NickServ :IDENTIFY " + account + " " + password);
  if (client.WaitFor(" 900 ", 10000, from).empty()) return false;
  from = Mark(client);
  client.Send("PRIVMSG NickServ :CERT ADD " + hex);
  // Notices about the login may still come first; the answer names the
  // fingerprint, added or why not, in bold (^B) as NickServ writes names.
  const std::string answer = client.WaitFor(hex, 10000, from);
  client.Send("QUIT");
  return answer.find("Added fingerprint ") != std::string::npos;
}
