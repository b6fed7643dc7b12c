#include "support/irssi_client.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/test_app.h"

extern char** environ;

namespace {

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(start, end - start) + "/" + program;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// irssi's config syntax: a quoted string, backslash escapes.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// Whether the process runs irssi (and is not a zombie its tmux left).
bool IsIrssi(pid_t pid) {
  if (pid <= 0) return false;
  const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(") ");
  return stat.find("(irssi)") != std::string::npos && close != std::string::npos && stat.size() > close + 2 &&
         stat[close + 2] != 'Z';
}

}  // namespace

bool IrssiClient::Available() { return OnPath("irssi") && OnPath("tmux"); }

IrssiClient::IrssiClient() {
  const std::string root = MakeTempFolder("murmel-irssi");
  folder_ = root + "/files/";
  downloads_ = root + "/downloads/";
  socket_ = root + "/tmux.socket";
  logPath_ = root + "/irssi.log";
  windows_ = root + "/windows/";
  std::filesystem::create_directories(folder_);
  std::filesystem::create_directories(downloads_);
  std::filesystem::create_directories(root + "/home");
}

IrssiClient::~IrssiClient() {
  const std::string root = std::filesystem::path(socket_).parent_path().string();
  if (started_) {
    Tmux({"kill-server"});
    // irssi leaves on the hang-up the tmux server gives it, and goes before
    // its folder does; a pid that no longer names irssi is left alone.
    for (int i = 0; i < 100 && IsIrssi(pid_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (IsIrssi(pid_)) ::kill(pid_, SIGKILL);
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

bool IrssiClient::Start(int port, const std::string& nick) {
  const std::string root = std::filesystem::path(socket_).parent_path().string();
  const std::string home = root + "/home";
  std::ofstream config(home + "/config");
  config << "settings = {\n"
            "  core = { real_name = \"Murmel interop\"; user_name = \"irssi\"; nick = "
         << Quoted(nick)
         << "; settings_autosave = \"no\"; };\n"
            // Its commands reach the server at once, not at the pace of
            // its flood protection: a test waits for each of them.
            "  \"irc/core\" = { cmd_queue_speed = \"10msec\"; cmds_max_at_once = \"100\"; };\n"
            // Lines typed in a row would otherwise look like a paste and wait
            // for a confirmation.
            "  \"fe-text\" = { paste_detect_time = \"0\"; };\n"
            // One log per conversation besides the log of everything: a
            // DCC chat's lines are told from a query's by the file.
            "  \"fe-common/core\" = { autolog = \"yes\"; autolog_level = \"all\"; autolog_path = "
         << Quoted(windows_ + "$0.log") << "; };\n"
            // Offers and chats are taken only when typed; offers carry the
            // loopback address whatever irssi makes of its host.
            "  \"irc/dcc\" = { dcc_download_path = "
         << Quoted(downloads_)
         << "; dcc_own_ip = \"127.0.0.1\"; dcc_autoget = \"no\"; dcc_autochat_masks = \"\";\n"
            "    dcc_autorename = \"no\"; };\n"
            "};\n"
            // No targets: the log takes every line of every window, the
            // status window's DCC messages and the chats' lines alike.
            "logs = { "
         << Quoted(logPath_) << " = { auto_open = \"yes\"; level = \"ALL\"; }; };\n";
  config.close();
  if (!config) return false;

  // The tmux config keeps the pane when irssi exits, so that Screen() can
  // still show why.
  const std::string tmuxConfig = root + "/tmux.conf";
  std::ofstream(tmuxConfig) << "set-option -g remain-on-exit on\n";
  // A UTF-8 terminal, whatever the test's locale: irssi reads typed text
  // and writes its logs in UTF-8.
  started_ = Tmux({"-u", "-f", tmuxConfig, "new-session", "-d", "-x", "200", "-y", "50", "-e", "LANG=C.UTF-8", "-e",
                   "LC_ALL=C.UTF-8", "irssi", "--home=" + home, "-n", nick, "-c", "127.0.0.1", "-p",
                   std::to_string(port)}) == 0;
  std::string pid;
  if (started_ && Tmux({"display-message", "-p", "#{pane_pid}"}, &pid) == 0)
    pid_ = static_cast<pid_t>(std::atoi(pid.c_str()));
  return started_;
}

bool IrssiClient::Type(const std::string& line) {
  // -l: the words are keys to type, not key names (a line "Enter" stays
  // text). A word ending in ";" would end tmux's command there instead.
  std::string keys = line;
  if (!keys.empty() && keys.back() == ';') keys.insert(keys.size() - 1, "\\");
  return Tmux({"send-keys", "-l", keys}) == 0 && Tmux({"send-keys", "Enter"}) == 0;
}

std::string IrssiClient::WindowLog(const std::string& target) const {
  return ReadWholeFile(windows_ + target + ".log");
}

const std::string& IrssiClient::Log() {
  std::ifstream in(logPath_, std::ios::binary);
  if (!in) return log_;
  in.seekg(static_cast<std::streamoff>(log_.size()));
  char buffer[4096];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    log_.append(buffer, static_cast<std::size_t>(in.gcount()));
  return log_;
}

std::string IrssiClient::Screen() const {
  std::string screen;
  if (Tmux({"capture-pane", "-p"}, &screen) != 0) return "(no screen: " + screen + ")";
  return screen;
}

int IrssiClient::Tmux(const std::vector<std::string>& args, std::string* output) const {
  std::vector<std::string> words = {"tmux", "-S", socket_};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // A test run from inside a tmux session must still talk to its own server.
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TMUX=", 5) != 0) env.push_back(*e);
  env.push_back(nullptr);

  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, "tmux", &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string text;
  if (rc == 0) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
      if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
      else if (n == 0 || errno != EINTR) break;
    }
  }
  ::close(pipeFds[0]);
  if (output) *output = text;
  if (rc != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
