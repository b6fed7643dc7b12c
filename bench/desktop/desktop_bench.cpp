// The whole program under load: Murmel runs on its own virtual X display
// (Xvfb, no window manager), connected to a scripted server on loopback that
// pours a stream into it, and is timed from the first byte of the stream to
// its PONG for the PING that closes it. A raw reader of the same stream in
// the same run is the baseline. Meanwhile a small X client here pings the
// channel window every 20 ms (_NET_WM_PING, which Qt answers from its event
// loop) and watches the repaints of the program's windows (DAMAGE).
//
// Scenarios, one fresh program each:
//   messages  100 000 channel messages of about 100 bytes from 300 nicks,
//             one in ten with colour codes, to the visible channel window;
//   big       a NAMES reply of 20 000 users, then 10 000 JOIN, 10 000 PART,
//             5 000 NICK and 5 000 QUIT;
//   storm     5 000 private messages from 200 nicks.
//
// Usage: desktop_bench path/to/murmel [--runs N] [--only SCENARIO] [--shots DIR]
// (N defaults to 3; --only runs one scenario, for profiling it, and then
// also prints when each stream began and ended on the monotonic clock, the
// clock `perf record -k CLOCK_MONOTONIC` stamps its samples with; --shots
// keeps a picture of the screen at the end of each scenario's first run, as
// DIR/SCENARIO.png, taken with ImageMagick's import)
// Prints, per scenario, the medians of the runs: lines per second of the
// program and of the baseline, their ratio, the program's peak resident
// memory (VmHWM), the longest answer to a ping and the longest time without
// a repaint, each beside the figure it should reach.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

#include "../loopback_listener.h"

namespace {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;
using std::chrono::milliseconds;

constexpr const char* kNick = "Murmelino";
constexpr const char* kChannel = "#bench";
// A stream the program has not swallowed by then is reported as unfinished.
constexpr auto kStreamLimit = std::chrono::minutes(10);
constexpr auto kPingEvery = milliseconds(20);

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// ---- child processes ---------------------------------------------------------

// Every process started here, so that an error or a signal still ends them.
std::mutex childrenMutex;
std::set<pid_t> children;

void KillAllChildren(int) {
  // Also a signal handler: only kill() here.
  for (pid_t pid : children) ::kill(pid, SIGKILL);
}

void OnFatalSignal(int sig) {
  KillAllChildren(sig);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Starts `argv` with `env`, its output to `log`; `keepFd` (if not -1) stays
// open in the child under the same number. The child dies with the bench.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log,
            int keepFd = -1) {
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t parent = ::getpid();
  std::lock_guard lock(childrenMutex);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here on: other threads are running.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    ::setpgid(0, 0);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    if (keepFd >= 0) ::fcntl(keepFd, F_SETFD, 0);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  if (out >= 0) ::close(out);
  if (pid > 0) children.insert(pid);
  return pid;
}

void Forget(pid_t pid) {
  std::lock_guard lock(childrenMutex);
  children.erase(pid);
}

bool Running(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, WNOHANG) == 0) return true;
  Forget(pid);  // reaped: its number may go to another process
  return false;
}

// SIGTERM, then SIGKILL if it is still there after a few seconds.
void Stop(pid_t pid) {
  {
    std::lock_guard lock(childrenMutex);
    if (!children.count(pid)) return;
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(3);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(milliseconds(20));
  }
  Forget(pid);
}

std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = folder + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

std::string Tail(const std::string& file, std::size_t bytes = 2000) {
  std::ifstream in(file, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return all.size() > bytes ? all.substr(all.size() - bytes) : all;
}

// The virtual display: Xvfb picks a free display number and writes it to the
// descriptor it is given once it accepts clients.
class VirtualDisplay {
 public:
  bool Start(const std::string& folder, std::string& error) {
    const std::string xvfb = FindInPath("Xvfb");
    if (xvfb.empty()) {
      error = "Xvfb not found in PATH";
      return false;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      error = "pipe failed";
      return false;
    }
    log_ = folder + "/xvfb.log";
    pid_ = Spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x900x24", "-nolisten", "tcp"},
                 {}, log_, fds[1]);
    ::close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c[16];
      const ssize_t n = ::read(fds[0], c, sizeof c);
      if (n <= 0) break;
      number.append(c, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) {
      error = "Xvfb did not start:\n" + Tail(log_);
      return false;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
  }
  ~VirtualDisplay() { Stop(pid_); }
  const std::string& Name() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_, log_;
};

// ---- streams -------------------------------------------------------------------

struct Stream {
  std::string name, title;
  std::string setup;    // after the welcome: the join and, when not measured, its names
  std::string traffic;  // the measured lines
  int lines = 0;
  // Where repaints are watched: the channel window, or (false) any window
  // of the program, for a stream that does not write to the channel.
  bool channelRepaints = true;

  void Add(const std::string& line) {
    traffic += line + "\r\n";
    ++lines;
  }
};

std::string Welcome() {
  std::string w;
  for (const char* line : {"001 %s :Benvenuto su BenchNet, %s", "002 %s :Your host is bench.server",
                           "003 %s :This server was created today", "004 %s bench.server bench-1 iow biklmnostv",
                           "005 %s CHANTYPES=# PREFIX=(ov)@+ CHANMODES=b,k,l,imnst NICKLEN=30 NETWORK=BenchNet "
                           ":are supported by this server",
                           "376 %s :End of MOTD command."}) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, line, kNick, kNick);
    w += std::string(":bench.server ") + buffer + "\r\n";
  }
  return w;
}

std::string SelfJoin(bool withNames) {
  std::string s = std::string(":") + kNick + "!u@h JOIN :" + kChannel + "\r\n";
  if (withNames)
    s += std::string(":bench.server 353 ") + kNick + " = " + kChannel + " :@" + kNick + "\r\n" +
         ":bench.server 366 " + kNick + " " + kChannel + " :End of NAMES list.\r\n";
  return s;
}

std::string Nick(int i) { return "utente" + std::to_string(i); }

Stream MessageStream() {
  Stream s;
  s.name = "messages";
  s.title = "100 000 channel messages";
  s.setup = SelfJoin(true);
  std::mt19937 random(42);
  for (int i = 0; i < 100000; ++i) {
    const int who = static_cast<int>(random() % 300);
    const std::string text = i % 10 == 0 ? "\x03" "4,1colori\x0F e \x02grassetto\x02 per tutti quanti voi, ciao!"
                                          : "un messaggio qualunque sul canale di prova, ciao a tutti quanti!";
    s.Add(":" + Nick(who) + "!user" + std::to_string(who) + "@host.example PRIVMSG " + kChannel + " :" + text);
  }
  return s;
}

Stream BigChannelStream() {
  Stream s;
  s.name = "big";
  s.title = "20 000 names, 30 000 joins/parts/nicks/quits";
  // The names are part of the stream: the join alone opens the window.
  s.setup = SelfJoin(false);
  const std::string names = std::string(":bench.server 353 ") + kNick + " = " + kChannel + " :";
  std::string batch = "@" + std::string(kNick);
  for (int i = 0; i < 20000; ++i) {
    const char* mark = i % 50 == 0 ? "@" : i % 10 == 0 ? "+" : "";
    batch += " " + std::string(mark) + Nick(i);
    if (batch.size() > 400) {
      s.Add(names + batch);
      batch.clear();
    }
  }
  if (!batch.empty()) s.Add(names + batch);
  s.Add(std::string(":bench.server 366 ") + kNick + " " + kChannel + " :End of NAMES list.");
  for (int i = 0; i < 10000; ++i) s.Add(":nuovo" + std::to_string(i) + "!n@host JOIN :" + kChannel);
  for (int i = 0; i < 10000; ++i) s.Add(":" + Nick(i) + "!u@host PART " + kChannel + " :ciao");
  for (int i = 10000; i < 15000; ++i) s.Add(":" + Nick(i) + "!u@host NICK :altro" + std::to_string(i));
  for (int i = 15000; i < 20000; ++i) s.Add(":" + Nick(i) + "!u@host QUIT :Ping timeout");
  return s;
}

Stream PrivateStorm() {
  Stream s;
  s.name = "storm";
  s.title = "5 000 private messages, 200 nicks";
  s.setup = SelfJoin(true);
  s.channelRepaints = false;
  for (int i = 0; i < 5000; ++i) {
    s.Add(":stranger" + std::to_string(i % 200) + "!s@spam.example PRIVMSG " + kNick + " :compra adesso, offerta " +
          std::to_string(i));
  }
  return s;
}

// ---- the scripted server --------------------------------------------------------

enum class Outcome { Done, TimedOut, Closed, Failed };

const char* Describe(Outcome o) {
  switch (o) {
    case Outcome::Done: return "done";
    case Outcome::TimedOut: return "did not finish within 10 minutes";
    case Outcome::Closed: return "the connection closed before the PONG";
    case Outcome::Failed: return "no client came";
  }
  return "?";
}

bool IsPongLine(const std::string& line) { return line.rfind("PONG", 0) == 0 && line.find("fine") != std::string::npos; }

// One client on a free loopback port: its registration is answered with the
// welcome and the stream's setup; on Pour() the traffic and a closing PING
// go out while whatever the client says is read (a client whose output is
// not read would fill its own queue), until its PONG comes back.
class ScriptedServer {
 public:
  ScriptedServer() { listener_ = ListenOnLoopback(port_); }
  ~ScriptedServer() {
    if (client_ >= 0) ::close(client_);
    ::close(listener_);
  }
  int Port() const { return port_; }
  // Makes a Greet() that waits for a client that will not come give up.
  void Abandon() { abandoned_ = true; }

  // Takes the client and answers NICK and USER.
  bool Greet(const std::string& setup, Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    pollfd p{listener_, POLLIN, 0};
    while (::poll(&p, 1, 100) <= 0)
      if (Clock::now() > deadline || abandoned_) return false;
    client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client_ < 0) return false;
    bool nick = false, user = false;
    while (!(nick && user)) {
      if (!ReadSome(deadline)) return false;
      for (std::string line; NextLine(line);) {
        nick = nick || line.rfind("NICK ", 0) == 0;
        user = user || line.rfind("USER ", 0) == 0;
      }
    }
    return Write(Welcome() + setup, deadline) == Outcome::Done;
  }

  struct Timing {
    Outcome outcome = Outcome::Failed;
    TimePoint start, end;
  };

  Timing Pour(const std::string& traffic) {
    Timing t;
    t.start = Clock::now();
    const auto deadline = t.start + kStreamLimit;
    t.outcome = Write(traffic + "PING :fine\r\n", deadline);
    while (t.outcome == Outcome::Done && !pong_) {
      if (!ReadSome(deadline)) t.outcome = Clock::now() > deadline ? Outcome::TimedOut : Outcome::Closed;
      for (std::string line; NextLine(line);) {
      }
    }
    t.end = Clock::now();
    return t;
  }

 private:
  // Writes all of `data`, reading what comes meanwhile.
  Outcome Write(const std::string& data, TimePoint deadline) {
    std::size_t sent = 0;
    while (sent < data.size()) {
      if (Clock::now() > deadline || abandoned_) return Outcome::TimedOut;
      pollfd p{client_, POLLIN | POLLOUT, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      if (p.revents & (POLLERR | POLLHUP)) return Outcome::Closed;
      if (p.revents & POLLIN) {
        if (!ReadSome(deadline)) return Outcome::Closed;
        for (std::string line; NextLine(line);) {
        }
      }
      if (p.revents & POLLOUT) {
        const ssize_t n = ::send(client_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return Outcome::Closed;
        if (n > 0) sent += static_cast<std::size_t>(n);
      }
    }
    return Outcome::Done;
  }

  // Waits for bytes from the client; false when it closed or time is up.
  bool ReadSome(TimePoint deadline) {
    char buffer[65536];
    while (Clock::now() < deadline && !abandoned_) {
      const ssize_t n = ::recv(client_, buffer, sizeof buffer, 0);
      if (n > 0) {
        pending_.append(buffer, static_cast<std::size_t>(n));
        return true;
      }
      if (n == 0) return false;
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
      pollfd p{client_, POLLIN, 0};
      ::poll(&p, 1, 100);
    }
    return false;
  }

  bool NextLine(std::string& line) {
    const std::size_t end = pending_.find('\n');
    if (end == std::string::npos) return false;
    line = pending_.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pending_.erase(0, end + 1);
    pong_ = pong_ || IsPongLine(line);
    return true;
  }

  int listener_ = -1, client_ = -1, port_ = 0;
  std::string pending_;
  bool pong_ = false;
  std::atomic<bool> abandoned_{false};
};

// The baseline: a plain socket client that registers, reads the stream in
// 64 KiB reads, cuts it into lines and answers the PING.
ScriptedServer::Timing RunRawReader(const Stream& stream) {
  ScriptedServer server;
  ScriptedServer::Timing timing;
  std::thread serverThread([&] {
    if (server.Greet(stream.setup, std::chrono::seconds(10))) timing = server.Pour(stream.traffic);
  });
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  timeval wait{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(server.Port()));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    const std::string hello = std::string("NICK ") + kNick + "\r\nUSER raw 0 * :raw reader\r\n";
    ::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL);
    std::string pending;
    std::vector<char> buffer(65536);
    std::size_t lines = 0;
    const auto deadline = Clock::now() + kStreamLimit + std::chrono::seconds(30);
    for (bool done = false; !done && Clock::now() < deadline;) {
      const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
        break;
      }
      pending.append(buffer.data(), static_cast<std::size_t>(n));
      std::size_t start = 0;
      for (std::size_t end; (end = pending.find("\r\n", start)) != std::string::npos; start = end + 2) {
        ++lines;
        if (pending.compare(start, 5, "PING ") == 0) {
          const std::string pong = "PONG :fine\r\n";
          ::send(fd, pong.data(), pong.size(), MSG_NOSIGNAL);
          done = true;
        }
      }
      pending.erase(0, start);
    }
  }
  serverThread.join();
  ::close(fd);
  return timing;
}

// ---- the X client ------------------------------------------------------------------

// Pings and repaints, as seen from the window system. It takes the role a
// window manager would have (nobody else has it on this display): it maps
// and configures the program's windows as asked and receives on the root
// window the answers to _NET_WM_PING.
class WindowWatcher {
 public:
  struct Report {
    double longestPingMs = 0;
    int pings = 0, unanswered = 0;
    double longestGapMs = 0;  // without a repaint of the watched window(s)
    int repaints = 0;
    int windows = 0;  // top-level windows of the program on screen
    // Windows that came on screen after the stream began, and when the last
    // of them was first painted (from the stream's first byte; it may be
    // after the PONG).
    int newWindows = 0;
    double newWindowsPaintedMs = 0;
  };

  ~WindowWatcher() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (connection_) xcb_disconnect(connection_);
  }

  bool Start(const std::string& display, std::string& error) {
    connection_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection_)) {
      error = "cannot connect to the display " + display;
      return false;
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (xcb_generic_error_t* e = xcb_request_check(
            connection_, xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask))) {
      std::free(e);
      error = "another client already manages the windows of " + display;
      return false;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (!damage || !damage->present) {
      error = "the display has no DAMAGE extension";
      return false;
    }
    damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    std::free(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
    protocols_ = Atom("WM_PROTOCOLS");
    ping_ = Atom("_NET_WM_PING");
    netName_ = Atom("_NET_WM_NAME");
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  // The channel window was found and painted at least once.
  bool ChannelShown() {
    std::lock_guard lock(mutex_);
    if (channel_ == XCB_NONE) return false;
    return std::any_of(repaints_.begin(), repaints_.end(), [&](const auto& r) { return r.second == channel_; });
  }

  // What happened between `start` and `end`; pings still unanswered count
  // with the time they have waited until now.
  Report Between(TimePoint start, TimePoint end, bool channelOnly) {
    std::lock_guard lock(mutex_);
    Report r;
    const TimePoint now = Clock::now();
    for (const Ping& p : pings_) {
      if (p.sent < start || p.sent > end) continue;
      ++r.pings;
      if (!p.answered) ++r.unanswered;
      r.longestPingMs = std::max(r.longestPingMs, Millis((p.answered ? *p.answered : now) - p.sent));
    }
    TimePoint last = start;
    for (const auto& [when, window] : repaints_) {
      if (when < start || when > end || (channelOnly && window != channel_)) continue;
      ++r.repaints;
      r.longestGapMs = std::max(r.longestGapMs, Millis(when - last));
      last = when;
    }
    r.longestGapMs = std::max(r.longestGapMs, Millis(end - last));
    r.windows = windowCount_;
    for (const auto& [window, when] : mapped_) {
      if (when < start) continue;
      ++r.newWindows;
      for (const auto& [painted, drawable] : repaints_)
        if (drawable == window && painted >= when) {
          r.newWindowsPaintedMs = std::max(r.newWindowsPaintedMs, Millis(painted - start));
          break;
        }
    }
    return r;
  }

 private:
  struct Ping {
    TimePoint sent;
    std::optional<TimePoint> answered;
  };

  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
  }

  std::string Title(xcb_window_t w) {
    for (xcb_atom_t property : {netName_, static_cast<xcb_atom_t>(XCB_ATOM_WM_NAME)}) {
      xcb_get_property_reply_t* reply = xcb_get_property_reply(
          connection_, xcb_get_property(connection_, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
      std::string title;
      if (reply) title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                              static_cast<std::size_t>(xcb_get_property_value_length(reply)));
      std::free(reply);
      if (!title.empty()) return title;
    }
    return {};
  }

  void Watch(xcb_window_t w) {
    if (damages_.count(w)) return;
    const xcb_damage_damage_t damage = xcb_generate_id(connection_);
    xcb_damage_create(connection_, damage, w, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    damages_[w] = damage;
    windowCount_ = static_cast<int>(damages_.size());
    std::lock_guard lock(mutex_);
    mapped_[w] = Clock::now();
  }

  void FindChannel() {
    for (const auto& [w, damage] : damages_)
      if (Title(w).rfind(kChannel, 0) == 0) {
        std::lock_guard lock(mutex_);
        channel_ = w;
        return;
      }
  }

  void SendPing() {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = channel_;
    event.type = protocols_;
    event.data.data32[0] = ping_;
    event.data.data32[1] = XCB_CURRENT_TIME;
    event.data.data32[2] = channel_;
    {
      std::lock_guard lock(mutex_);
      // The answer is the same message sent back: the number finds the ping.
      event.data.data32[3] = static_cast<uint32_t>(pings_.size());
      pings_.push_back({Clock::now(), std::nullopt});
    }
    xcb_send_event(connection_, 0, channel_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  }

  void Handle(xcb_generic_event_t* event) {
    const TimePoint now = Clock::now();
    const uint8_t type = event->response_type & 0x7f;
    if (type == damageEvent_) {
      auto* e = reinterpret_cast<xcb_damage_notify_event_t*>(event);
      xcb_damage_subtract(connection_, e->damage, XCB_NONE, XCB_NONE);
      std::lock_guard lock(mutex_);
      repaints_.emplace_back(now, e->drawable);
      return;
    }
    switch (type) {
      case XCB_MAP_REQUEST:
        xcb_map_window(connection_, reinterpret_cast<xcb_map_request_event_t*>(event)->window);
        break;
      case XCB_CONFIGURE_REQUEST: {
        auto* e = reinterpret_cast<xcb_configure_request_event_t*>(event);
        uint32_t values[7];
        int n = 0;
        const uint16_t mask = e->value_mask;
        if (mask & XCB_CONFIG_WINDOW_X) values[n++] = static_cast<uint32_t>(static_cast<int32_t>(e->x));
        if (mask & XCB_CONFIG_WINDOW_Y) values[n++] = static_cast<uint32_t>(static_cast<int32_t>(e->y));
        if (mask & XCB_CONFIG_WINDOW_WIDTH) values[n++] = e->width;
        if (mask & XCB_CONFIG_WINDOW_HEIGHT) values[n++] = e->height;
        if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH) values[n++] = e->border_width;
        if (mask & XCB_CONFIG_WINDOW_SIBLING) values[n++] = e->sibling;
        if (mask & XCB_CONFIG_WINDOW_STACK_MODE) values[n++] = e->stack_mode;
        xcb_configure_window(connection_, e->window, mask, values);
        break;
      }
      case XCB_MAP_NOTIFY: {
        auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (e->event == root_ && !e->override_redirect) Watch(e->window);
        break;
      }
      case XCB_DESTROY_NOTIFY: {
        auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
        damages_.erase(e->window);  // the server frees the damage with the window
        windowCount_ = static_cast<int>(damages_.size());
        std::lock_guard lock(mutex_);
        if (channel_ == e->window) channel_ = XCB_NONE;
        break;
      }
      case XCB_CLIENT_MESSAGE: {
        auto* e = reinterpret_cast<xcb_client_message_event_t*>(event);
        if (e->window != root_ || e->type != protocols_ || e->data.data32[0] != ping_) break;
        std::lock_guard lock(mutex_);
        const uint32_t number = e->data.data32[3];
        if (number < pings_.size() && !pings_[number].answered) pings_[number].answered = now;
        break;
      }
      default:
        break;
    }
  }

  void Run() {
    const int fd = xcb_get_file_descriptor(connection_);
    TimePoint nextPing = Clock::now();
    while (!stop_ && !xcb_connection_has_error(connection_)) {
      const auto wait = std::chrono::duration_cast<milliseconds>(nextPing - Clock::now()).count();
      pollfd p{fd, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(std::clamp<long long>(wait, 0, 20)));
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        Handle(event);
        std::free(event);
      }
      if (Clock::now() >= nextPing) {
        nextPing += kPingEvery;
        if (Clock::now() > nextPing) nextPing = Clock::now() + kPingEvery;
        bool found;
        {
          std::lock_guard lock(mutex_);
          found = channel_ != XCB_NONE;
        }
        if (!found) FindChannel();
        else SendPing();
      }
      xcb_flush(connection_);
    }
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
  xcb_atom_t protocols_ = XCB_NONE, ping_ = XCB_NONE, netName_ = XCB_NONE;
  uint8_t damageEvent_ = 0;
  std::map<xcb_window_t, xcb_damage_damage_t> damages_;  // the watcher thread's only
  std::atomic<int> windowCount_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;  // guards what follows
  xcb_window_t channel_ = XCB_NONE;
  std::vector<Ping> pings_;
  std::vector<std::pair<TimePoint, xcb_window_t>> repaints_;
  std::map<xcb_window_t, TimePoint> mapped_;  // when each window came on screen
};

// ---- one run of one scenario ---------------------------------------------------

struct RunResult {
  std::string failure;  // empty when the program finished the stream
  double rawLinesPerSecond = 0, linesPerSecond = 0;
  double peakMiB = 0;
  double cpuMs = 0, wallMs = 0;  // the program's CPU time during the stream, and the stream's length
  TimePoint start, end;          // of the stream
  WindowWatcher::Report window;
};

// CPU time all the program's threads have run, from the scheduler's own
// count in nanoseconds: it tells a program that computes from one that waits.
double CpuMs(pid_t pid) {
  double ns = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream stat(task.path() / "schedstat");
    double onCpu = 0;
    if (stat >> onCpu) ns += onCpu;
  }
  return ns / 1e6;
}

double PeakMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

std::vector<std::string> ProgramEnvironment(const std::string& display) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
        entry.rfind("WAYLAND_DISPLAY=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  env.push_back("DISPLAY=" + display);
  return env;
}

// The whole screen into `file`, once the program has painted what it holds.
void TakeScreenshot(const VirtualDisplay& display, const std::string& file, const std::string& folder) {
  const std::string import = FindInPath("import");
  if (import.empty()) {
    std::fprintf(stderr, "no screenshot: ImageMagick's import is not in PATH\n");
    return;
  }
  std::this_thread::sleep_for(milliseconds(500));
  const pid_t pid = Spawn({import, "-display", display.Name(), "-window", "root", file}, ProgramEnvironment(display.Name()),
                          folder + "/import.log");
  int status = 0;
  ::waitpid(pid, &status, 0);
  Forget(pid);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::fprintf(stderr, "no screenshot %s:\n%s\n", file.c_str(), Tail(folder + "/import.log").c_str());
}

RunResult RunProgram(const std::string& program, const VirtualDisplay& display, const Stream& stream,
                     const std::string& folder, const std::string& screenshot) {
  RunResult result;
  const std::string home = folder + "/home";
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);

  ScriptedServer server;
  std::ofstream(home + "/Orb.dll") << "[Server]\nAddress=127.0.0.1\nPort=" << server.Port() << "\n";
  std::ofstream(home + "/prefs.ini") << "[Server]\nFirstNick=" << kNick << "\n";

  WindowWatcher watcher;
  if (!watcher.Start(display.Name(), result.failure)) return result;

  std::atomic<int> stage{0};  // 1 greeted, 2 go, 3 finished; -1 greeting failed
  ScriptedServer::Timing timing;
  std::thread serverThread([&] {
    if (!server.Greet(stream.setup, std::chrono::seconds(60))) {
      stage = -1;
      return;
    }
    stage = 1;
    while (stage == 1) std::this_thread::sleep_for(milliseconds(5));
    if (stage != 2) return;
    timing = server.Pour(stream.traffic);
    stage = 3;
  });

  const std::string log = folder + "/murmel.log";
  const pid_t pid = Spawn({program, "--home", home}, ProgramEnvironment(display.Name()), log);
  auto fail = [&](const std::string& why) {
    result.failure = why + "\n--- program output:\n" + Tail(log);
    if (stage == 1) stage = 4;  // the server thread gives up
  };

  // Registered, the channel window open and painted, then a moment for the
  // work that follows start-up.
  const auto readyBy = Clock::now() + std::chrono::seconds(60);
  while (result.failure.empty() && !(stage == 1 && watcher.ChannelShown())) {
    if (!Running(pid)) fail("the program ended before the stream");
    else if (stage == -1) fail("the program did not connect and register");
    else if (Clock::now() > readyBy) fail("the channel window did not appear");
    std::this_thread::sleep_for(milliseconds(20));
  }
  if (result.failure.empty()) {
    std::this_thread::sleep_for(milliseconds(500));
    const double cpuBefore = CpuMs(pid);
    stage = 2;
    while (stage != 3) std::this_thread::sleep_for(milliseconds(1));
    if (timing.outcome == Outcome::Done) {
      result.cpuMs = CpuMs(pid) - cpuBefore;
      result.wallMs = Millis(timing.end - timing.start);
      result.start = timing.start;
      result.end = timing.end;
      result.peakMiB = PeakMiB(pid);
      // Pings in flight at the PONG get a moment to come back.
      std::this_thread::sleep_for(milliseconds(200));
      result.window = watcher.Between(timing.start, timing.end, stream.channelRepaints);
      result.linesPerSecond = stream.lines / Seconds(timing.end - timing.start);
      if (!screenshot.empty()) TakeScreenshot(display, screenshot, folder);
    } else {
      fail(Describe(timing.outcome));
    }
  }
  // The program goes first: that closes the connection the server may wait on.
  Stop(pid);
  server.Abandon();
  serverThread.join();
  return result;
}

// ---- report ------------------------------------------------------------------------

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct ScenarioFigures {
  int finished = 0, runs = 0;
  double raw = 0, program = 0, peakMiB = 0, pingMs = 0, gapMs = 0;
  int unanswered = 0;
};

ScenarioFigures Summarise(const std::vector<RunResult>& results) {
  ScenarioFigures f;
  std::vector<double> raw, program, peak, ping, gap;
  for (const RunResult& r : results) {
    ++f.runs;
    if (r.rawLinesPerSecond > 0) raw.push_back(r.rawLinesPerSecond);
    if (!r.failure.empty()) continue;
    ++f.finished;
    program.push_back(r.linesPerSecond);
    peak.push_back(r.peakMiB);
    ping.push_back(r.window.longestPingMs);
    gap.push_back(r.window.longestGapMs);
    f.unanswered += r.window.unanswered;
  }
  f.raw = Median(raw);
  f.program = Median(program);
  f.peakMiB = Median(peak);
  f.pingMs = Median(ping);
  f.gapMs = Median(gap);
  return f;
}

const char* Verdict(bool met) { return met ? "met" : "NOT met"; }

}  // namespace

int main(int argc, char** argv) {
  std::string program;
  int runs = 3;
  std::string only, shots;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--only" && i + 1 < argc) only = argv[++i];
    else if (arg == "--shots" && i + 1 < argc) shots = argv[++i];
    else if (program.empty() && arg.rfind("--", 0) != 0) program = arg;
    else {
      std::fprintf(stderr, "usage: %s path/to/murmel [--runs N] [--only messages|big|storm] [--shots DIR]\n", argv[0]);
      return 2;
    }
  }
  if (program.empty() || ::access(program.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "usage: %s path/to/murmel [--runs N] [--only messages|big|storm] [--shots DIR]\n", argv[0]);
    return 2;
  }
  program = std::filesystem::absolute(program).string();
  if (!shots.empty()) {
    std::filesystem::create_directories(shots);
    shots = std::filesystem::absolute(shots).string();
  }

  ::signal(SIGPIPE, SIG_IGN);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT}) ::signal(sig, OnFatalSignal);

  char folderTemplate[] = "/tmp/murmel-desktop-bench-XXXXXX";
  if (!::mkdtemp(folderTemplate)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string folder = folderTemplate;
  int rc = 0;
  {
    VirtualDisplay display;
    std::string error;
    if (!display.Start(folder, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::filesystem::remove_all(folder);
      return 1;
    }
    std::printf("Xvfb on %s; %s; %d run(s) of each scenario\n", display.Name().c_str(), program.c_str(), runs);
    std::fflush(stdout);

    const std::vector<Stream> streams = {MessageStream(), BigChannelStream(), PrivateStorm()};
    std::vector<std::vector<RunResult>> results(streams.size());
    // The machine is shared: the scenarios take turns, run after run.
    for (int run = 1; run <= runs; ++run) {
      for (std::size_t s = 0; s < streams.size(); ++s) {
        const Stream& stream = streams[s];
        if (!only.empty() && stream.name != only) continue;
        const ScriptedServer::Timing raw = RunRawReader(stream);
        const std::string screenshot = run == 1 && !shots.empty() ? shots + "/" + stream.name + ".png" : "";
        RunResult r = RunProgram(program, display, stream, folder, screenshot);
        if (raw.outcome == Outcome::Done) r.rawLinesPerSecond = stream.lines / Seconds(raw.end - raw.start);
        std::printf("run %d %-8s raw %10.0f lines/s  ", run, stream.name.c_str(), r.rawLinesPerSecond);
        if (r.failure.empty())
          std::printf("program %8.0f lines/s  cpu %5.1f of %5.1f ms  peak %5.1f MiB  ping %6.1f ms (%d pings, "
                      "%d unanswered)  longest without repaint %6.1f ms (%d repaints)  %d windows\n",
                      r.linesPerSecond, r.cpuMs, r.wallMs, r.peakMiB, r.window.longestPingMs, r.window.pings,
                      r.window.unanswered,
                      r.window.longestGapMs, r.window.repaints, r.window.windows);
        else
          std::printf("program FAILED: %s\n", r.failure.c_str());
        if (r.failure.empty() && r.window.newWindows > 0)
          std::printf("  %d new windows, the last first painted %.1f ms after the stream's first byte\n",
                      r.window.newWindows, r.window.newWindowsPaintedMs);
        if (!only.empty() && r.failure.empty())
          std::printf("  stream from %.6f to %.6f s (monotonic)\n", Seconds(r.start.time_since_epoch()),
                      Seconds(r.end.time_since_epoch()));
        std::fflush(stdout);
        results[s].push_back(std::move(r));
      }
    }

    std::vector<ScenarioFigures> f;
    for (const auto& r : results) f.push_back(Summarise(r));
    const double messageRate = f[0].program;
    std::printf("\nMedians of %d run(s). Lines per second from the first byte of the stream to the PONG of a\n"
                "closing PING; peak = VmHWM at the PONG; ping = longest _NET_WM_PING answer; repaint gap =\n"
                "longest time without a DAMAGE event (channel window; for the storm, any window).\n\n",
                runs);
    std::printf("%-46s %10s %10s %8s %9s %9s %10s\n", "scenario", "raw /s", "Murmel /s", "ratio", "peak MiB",
                "ping ms", "repaint ms");
    for (std::size_t s = 0; s < streams.size(); ++s) {
      const ScenarioFigures& x = f[s];
      if (x.runs == 0) continue;  // not chosen
      if (x.finished == 0) {
        std::printf("%-46s %10.0f %10s\n", streams[s].title.c_str(), x.raw, "unfinished");
        rc = 1;
        continue;
      }
      char ratio[32];
      std::snprintf(ratio, sizeof ratio, "1/%.1f", x.program > 0 ? x.raw / x.program : 0.0);
      std::printf("%-46s %10.0f %10.0f %8s %9.1f %9.1f %10.1f%s\n", streams[s].title.c_str(), x.raw, x.program,
                  ratio, x.peakMiB, x.pingMs, x.gapMs,
                  x.finished < x.runs ? "  (some runs unfinished)" : "");
    }

    std::printf("\nTargets\n");
    auto line = [](const char* what, const std::string& figure, const std::string& target, bool met) {
      std::printf("  %-44s %-22s target %-26s %s\n", what, figure.c_str(), target.c_str(), Verdict(met));
    };
    auto fmt = [](const char* format, double v) {
      char b[64];
      std::snprintf(b, sizeof b, format, v);
      return std::string(b);
    };
    if (f[0].finished) {
      line("messages: against the raw baseline", "1/" + fmt("%.1f", f[0].raw / f[0].program), "1/80 or better",
           f[0].program * 80 >= f[0].raw);
      line("messages: peak memory", fmt("%.1f MiB", f[0].peakMiB), "below 60 MiB", f[0].peakMiB < 60);
    }
    if (f[1].finished && f[0].finished)
      line("big channel: against the message stream", fmt("%.2f", f[1].program / messageRate), "0.50 or more",
           f[1].program * 2 >= messageRate);
    if (f[2].finished && f[0].finished)
      line("storm: against the message stream", fmt("%.2f", f[2].program / messageRate), "0.25 or more",
           f[2].program * 4 >= messageRate);
    if (f[2].finished) line("storm: peak memory", fmt("%.1f MiB", f[2].peakMiB), "below 80 MiB", f[2].peakMiB < 80);
    for (std::size_t s = 0; s < streams.size(); ++s) {
      if (!f[s].finished) continue;
      const std::string name = streams[s].name;
      line((name + ": longest ping answer").c_str(), fmt("%.1f ms", f[s].pingMs), "50 ms or less",
           f[s].pingMs <= 50);
      line((name + ": longest without repaint").c_str(), fmt("%.1f ms", f[s].gapMs), "100 ms or less",
           f[s].gapMs <= 100);
    }
  }
  std::filesystem::remove_all(folder);
  return rc;
}
