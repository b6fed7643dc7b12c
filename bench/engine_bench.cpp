// Lines per second through the whole engine — socket, framing, pipeline,
// dispatcher, channel window behaviour, text view store — measured against a
// raw reader of the same stream in the same run. A scripted server thread
// writes the stream on a real loopback socket and times it until the PONG
// for its closing PING comes back.
//
// Scenario 1: channel messages of about 100 bytes, one in ten with colour
// codes, from a few hundred nicks; the same with a time tag and a message id
// on every line.
// Scenario 2: a channel whose NAMES reply lists 20 000 users, then 10 000
// JOIN, 10 000 PART, 5 000 NICK and 5 000 QUIT lines.
// Scenario 4: a storm of private messages, 5 000 from 200 nicks, with the
// bound on new private windows and without it (a bound too large to bite):
// windows opened, peak heap and time.
// Scenario 3: what a hostile server sends to freeze a client: a rename of
// the user to a 30 000-byte nick, then message-of-the-day lines of 60 000
// bytes and MODE lines of 5 000 letters. Reported in bytes per second
// against the raw reader of the same stream: a cost linear in the input
// keeps the ratio near that of ordinary traffic.
// Scenario 5: floods of the newest protocol: a server announcing MONITOR
// repeats that a friend of the notify list came, without the address, and
// a server acknowledges capabilities nobody asked for (with offers and
// withdrawals between). Each at two lengths, a quarter and all of it: time
// per line and peak heap stay the same when the cost follows the lines and
// not the history; the USERHOST questions sent are counted.
#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <new>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QTimer>

#include "config/global_data.h"
#include "config/home.h"
#include "config/irc_user.h"
#include "config/user_database.h"
#include "config/users_list.h"
#include "irc/protocol/presence.h"
#include "irc/protocol/server_features.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/channel_form.h"
#include "config/trusted_certificates.h"
#include "loopback_listener.h"
#include "platform/event_loop.h"
#include "tls_loopback.h"

// Heap use, counted at every allocation of the process: resident sizes hide
// what the allocator keeps for reuse, so the engine's memory is measured here.
namespace heap {
// Counting costs time: it is on only for the runs that measure memory.
bool counting = false;
std::atomic<long long> live{0}, peak{0};
void Add(long long n) {
  long long now = live += n;
  long long seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
}
}  // namespace heap

void* operator new(std::size_t size) {
  void* p = std::malloc(size);
  if (!p) throw std::bad_alloc();
  if (heap::counting) heap::Add(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
void operator delete(void* p) noexcept {
  if (p && heap::counting) heap::Add(-static_cast<long long>(malloc_usable_size(p)));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }


namespace {

using Clock = std::chrono::steady_clock;

// The stream the server sends after registration.
struct Stream {
  std::string setup;    // registration, the channel join and its names
  std::string traffic;  // the measured lines
  int lines = 0;
};

std::string Nick(int i) { return "utente" + std::to_string(i); }

// With `tagged`, every line carries the tags a modern server puts on it: the
// time it was sent and a message id.
Stream MessageStream(int count, bool tagged = false) {
  Stream s;
  s.setup = ":srv 001 me :Welcome\r\n:me!u@h JOIN :#bench\r\n:srv 353 me = #bench :@me\r\n"
            ":srv 366 me #bench :End of NAMES list.\r\n";
  std::mt19937 random(42);
  for (int i = 0; i < count; ++i) {
    const int who = static_cast<int>(random() % 300);
    std::string text = i % 10 == 0 ? "\x03" "4,1colori\x0F e \x02grassetto\x02 per tutti quanti voi, ciao!"
                                    : "un messaggio qualunque sul canale di prova, ciao a tutti quanti!";
    if (tagged) {
      char tags[80];
      std::snprintf(tags, sizeof tags, "@time=2026-12-13T18:%02d:%02d.%03dZ;msgid=m%d ", i / 60000 % 60, i / 1000 % 60,
                    i % 1000, i);
      s.traffic += tags;
    }
    s.traffic += ":" + Nick(who) + "!user" + std::to_string(who) + "@host.example PRIVMSG #bench :" + text + "\r\n";
    ++s.lines;
  }
  return s;
}

Stream BigChannelStream() {
  Stream s;
  s.setup = ":srv 001 me :Welcome\r\n:me!u@h JOIN :#big\r\n";
  std::string names;
  for (int i = 0; i < 20000; ++i) {
    const char* mark = i % 50 == 0 ? "@" : i % 10 == 0 ? "+" : "";
    names += std::string(names.empty() ? "" : " ") + mark + Nick(i);
    if (names.size() > 400) {
      s.traffic += ":srv 353 me = #big :" + names + "\r\n";
      names.clear();
      ++s.lines;
    }
  }
  if (!names.empty()) {
    s.traffic += ":srv 353 me = #big :" + names + "\r\n";
    ++s.lines;
  }
  s.traffic += ":srv 366 me #big :End of NAMES list.\r\n";
  ++s.lines;
  auto add = [&](const std::string& line) {
    s.traffic += line + "\r\n";
    ++s.lines;
  };
  for (int i = 0; i < 10000; ++i) add(":nuovo" + std::to_string(i) + "!n@host JOIN :#big");
  for (int i = 0; i < 10000; ++i) add(":" + Nick(i) + "!u@host PART #big :ciao");
  for (int i = 10000; i < 15000; ++i) add(":" + Nick(i) + "!u@host NICK :altro" + std::to_string(i));
  for (int i = 15000; i < 20000; ++i) add(":" + Nick(i) + "!u@host QUIT :Ping timeout");
  return s;
}

Stream PrivateStorm() {
  Stream s;
  s.setup = ":srv 001 me :Welcome\r\n:me!u@h JOIN :#bench\r\n:srv 353 me = #bench :@me\r\n"
            ":srv 366 me #bench :End of NAMES list.\r\n";
  for (int i = 0; i < 5000; ++i)
    s.traffic += ":stranger" + std::to_string(i % 200) + "!s@spam.example PRIVMSG me :compra adesso, offerta " +
                 std::to_string(i) + "\r\n";
  s.lines = 5000;
  return s;
}

Stream HostileStream(int count) {
  Stream s;
  s.setup = ":srv 001 me :Welcome\r\n:me!u@h JOIN :#bench\r\n:srv 353 me = #bench :@me\r\n"
            ":srv 366 me #bench :End of NAMES list.\r\n";
  s.traffic = ":me!u@h NICK :" + std::string(30000, 'n') + "\r\n";
  std::string modeArgs;
  for (int i = 0; i < 5000; ++i) modeArgs += " " + Nick(i % 300);
  for (int i = 0; i < count; ++i) {
    s.traffic += ":srv 372 me :- " + std::string(60000, "*a?"[i % 3]) + "\r\n";
    s.traffic += ":op!o@h MODE #bench +" + std::string(5000, "ovbk"[i % 4]) + modeArgs + "\r\n";
    s.lines += 2;
  }
  return s;
}

// Writes the setup, waits for `ready`, then writes the traffic and a PING and
// answers the time until the PONG came back.
// With `tls`, the session is secure: the same bytes through TLS.
class ScriptedServer {
 public:
  explicit ScriptedServer(const TlsServerSide* tls = nullptr) : tls_(tls) { listener_ = ListenOnLoopback(port_); }
  ~ScriptedServer() { ::close(listener_); }
  int Port() const { return port_; }

  void Run(const Stream& stream, std::atomic<bool>& ready, double& seconds) {
    fd_ = ::accept(listener_, nullptr, nullptr);
    if (tls_ && !(ssl_ = tls_->Accept(fd_))) {
      ::close(fd_);
      seconds = -1;
      return;
    }
    std::string pending;
    ReadUntil(pending, "NICK ");
    SendAll(stream.setup);
    while (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = Clock::now();
    SendAll(stream.traffic);
    SendAll("PING :fine\r\n");
    ReadUntil(pending, "PONG fine");
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (ssl_) SSL_free(ssl_);
    ::close(fd_);
  }

 private:
  void SendAll(const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
      ssize_t n;
      if (ssl_) {
        std::size_t written = 0;
        n = SSL_write_ex(ssl_, data.data() + sent, data.size() - sent, &written) == 1 ? static_cast<ssize_t>(written)
                                                                                      : -1;
      } else {
        n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      }
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }
  void ReadUntil(std::string& pending, const char* text) {
    char buffer[65536];
    while (pending.find(text) == std::string::npos) {
      ssize_t n;
      if (ssl_) {
        std::size_t got = 0;
        n = SSL_read_ex(ssl_, buffer, sizeof buffer, &got) == 1 ? static_cast<ssize_t>(got) : -1;
      } else {
        n = ::recv(fd_, buffer, sizeof buffer, 0);
      }
      if (n <= 0) return;
      pending.append(buffer, static_cast<std::size_t>(n));
    }
    for (std::size_t at = 0; (at = pending.find("USERHOST", at)) != std::string::npos; ++at) ++userhosts;
    pending.clear();
  }

 public:
  // USERHOST lines the client sent.
  int userhosts = 0;

 private:

  const TlsServerSide* tls_;
  SSL* ssl_ = nullptr;
  int fd_ = -1;
  int listener_;
  int port_;
};

double ThreadCpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// With `tls` the link connects securely, to a server whose certificate is
// trusted by its fingerprint; `connectCpuMs` then receives the interface
// thread's processor time from the connect until the session was up.
double RunEngine(const Stream& stream, const char* channel, long& addedKiB, int* targets = nullptr,
                 const TlsServerSide* tls = nullptr, double* connectCpuMs = nullptr, int* userhosts = nullptr) {
  ScriptedServer server(tls);
  std::atomic<bool> ready{false};
  double seconds = 0;
  std::thread writer([&] { server.Run(stream, ready, seconds); });
  // The peak counts from what the heap holds now (the streams to send).
  heap::peak = heap::live.load();
  const long long before = heap::live.load();
  {
    TIRCServerLink link;
    if (tls) {
      TTrustedCertificates(TTrustedCertificates::DefaultPath())
          .Trust(TTrustedCertificates::ServerKey("127.0.0.1", server.Port()), tls->Fingerprint());
      link.SetServerPort(std::string(1, '+').append(std::to_string(server.Port())));
    } else {
      link.SetServerPort(server.Port());
    }
    link.SetFirstNick("me");
    const double cpuBefore = ThreadCpuMs();
    link.Connect();
    if (connectCpuMs) {
      // Sleeps between events, so that the time counted is the time spent
      // on them (the loop helper of the tests polls, which would count its
      // own turns).
      QTimer limit;
      limit.start(10000);
      while (!link.Registering() && !link.Connected() && limit.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      *connectCpuMs = ThreadCpuMs() - cpuBefore;
    }
    platform::RunLoopUntil(
        [&] {
          TIRCCommChanUser* t = link.Targets().Find(channel);
          const TChannelState* s = t ? t->State() : nullptr;
          return s && s->Members().Count() > 0;
        },
        10000);
    // The notify list's watch, which the program starts at its next idle
    // turn after the message of the day.
    if (link.Features().MonitorLimit() > 0) link.Presence().StartTimers();
    ready = true;
    platform::RunLoopUntil([&] { return seconds > 0; }, 600000);
    addedKiB = static_cast<long>((heap::peak.load() - before) / 1024);
    if (targets) {
      platform::RunLoopUntilIdle(5000);  // whatever is still queued for the link
      *targets = link.Targets().Count();
    }
    writer.join();
    if (userhosts) *userhosts = server.userhosts;
  }
  return seconds;
}

// A friend on the notify list, watched by a server that offers MONITOR, and
// that server saying again and again that the friend came, without the
// address.
Stream MonitorFlood(int count) {
  Stream s;
  s.setup = ":srv 001 me :Welcome\r\n:srv 005 me MONITOR=100 :are supported\r\n:srv 376 me :End of MOTD\r\n"
            ":me!u@h JOIN :#bench\r\n:srv 353 me = #bench :@me\r\n:srv 366 me #bench :End of NAMES list.\r\n";
  for (int i = 0; i < count; ++i) s.traffic += ":srv 730 me :anna\r\n";
  s.lines = count;
  return s;
}

// Acknowledgements of forty new names a line, and offers and withdrawals
// of as many, after a negotiation that asked for one capability.
Stream CapabilityFlood(int count) {
  Stream s;
  s.setup = ":srv CAP * LS :batch\r\n:srv CAP me ACK :batch\r\n:srv 001 me :Welcome\r\n"
            ":me!u@h JOIN :#bench\r\n:srv 353 me = #bench :@me\r\n:srv 366 me #bench :End of NAMES list.\r\n";
  for (int i = 0; i < count; ++i) {
    std::string names;
    for (int j = 0; j < 40; ++j) names += (j ? " nome" : "nome") + std::to_string(i) + "-" + std::to_string(j);
    const char* sub = i % 3 == 0 ? "ACK" : i % 3 == 1 ? "NEW" : "DEL";
    s.traffic += ":srv CAP me " + std::string(sub) + " :" + names + "\r\n";
  }
  s.lines = count;
  return s;
}

void AddFriend(const std::string& nick) {
  auto list = std::make_unique<TIRCUsersList>();
  TIRCUser& user = list->Add(std::make_unique<TIRCUser>());
  user.SetName("Amica");
  user.Masks = {"*!*@*"};
  user.Active = true;
  user.Notify = true;
  user.NotifyNicks = nick;
  SetUsersList(std::move(list));
}

// The baseline: 64 KiB reads, lines cut at CR LF, the PING answered.
double RunRaw(const Stream& stream) {
  ScriptedServer server;
  std::atomic<bool> ready{false};
  double seconds = 0;
  std::thread writer([&] { server.Run(stream, ready, seconds); });
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(server.Port()));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  const std::string hello = "NICK me\r\n";
  ::send(fd, hello.data(), hello.size(), 0);
  ready = true;
  std::string pending;
  std::vector<char> buffer(65536);
  std::size_t lines = 0;
  for (bool done = false; !done;) {
    ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (n <= 0) break;
    pending.append(buffer.data(), static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find("\r\n", start)) != std::string::npos; start = end + 2) {
      ++lines;
      if (pending.compare(start, 5, "PING ") == 0) {
        const std::string pong = "PONG fine\r\n";
        ::send(fd, pong.data(), pong.size(), 0);
        done = true;
      }
    }
    pending.erase(0, start);
  }
  writer.join();
  ::close(fd);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  char folder[] = "/tmp/murmel-bench-XXXXXX";
  SetHomeFolder(::mkdtemp(folder));
  RecreateGlobalData();
  // --quick: small streams; --ordinary: without the hostile stream, for a
  // comparison with builds that predate it.
  bool quick = false, hostileToo = true;
  for (int i = 1; i < argc; ++i) {
    quick = quick || std::string(argv[i]) == "--quick";
    hostileToo = hostileToo && std::string(argv[i]) != "--ordinary";
  }

  const Stream messages = MessageStream(quick ? 20000 : 200000);
  const Stream taggedMessages = MessageStream(quick ? 20000 : 200000, true);
  const Stream big = BigChannelStream();
  const Stream hostile = HostileStream(quick ? 20 : 200);

  // The machine is shared: each scenario runs several times, interleaved,
  // and the best and the median of each are reported.
  const int runs = quick ? 2 : 5;
  std::vector<double> raw, engine, tagged, bigChannel, hostileRaw, hostileEngine;
  long messageKiB = 0, bigKiB = 0;
  // Each scenario's memory is measured on a run of its own, not timed. Only
  // what is allocated and freed during that run is counted.
  heap::counting = true;
  RunEngine(big, "#big", bigKiB);
  RunEngine(messages, "#bench", messageKiB);
  heap::counting = false;
  long ignored = 0;
  for (int i = 0; i < runs; ++i) {
    raw.push_back(messages.lines / RunRaw(messages));
    engine.push_back(messages.lines / RunEngine(messages, "#bench", ignored));
    tagged.push_back(taggedMessages.lines / RunEngine(taggedMessages, "#bench", ignored));
    bigChannel.push_back(big.lines / RunEngine(big, "#big", ignored));
    if (!hostileToo) continue;
    const double megabytes = static_cast<double>(hostile.traffic.size()) / 1e6;
    hostileRaw.push_back(megabytes / RunRaw(hostile));
    hostileEngine.push_back(megabytes / RunEngine(hostile, "#bench", ignored));
  }
  auto best = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("Message stream: %d lines of about 100 bytes; best and median of %d runs\n", messages.lines, runs);
  std::printf("  raw baseline (64 KiB reads, split, PONG): %11.0f %11.0f lines/s\n", best(raw), median(raw));
  std::printf("  whole engine:                             %11.0f %11.0f lines/s\n", best(engine), median(engine));
  std::printf("  engine against the baseline: best 1/%.1f, median 1/%.1f\n", best(raw) / best(engine),
              median(raw) / median(engine));
  std::printf("  whole engine, a time tag and an id on every line: %6.0f %11.0f lines/s\n", best(tagged),
              median(tagged));
  std::printf("  tagged against untagged: best %.0f%%, median %.0f%%\n", 100 * best(tagged) / best(engine),
              100 * median(tagged) / median(engine));
  std::printf("  peak heap added (a channel with a full 1000-line view): %ld KiB\n", messageKiB);
  std::printf("Big channel: 20 000 names, 10 000 JOIN, 10 000 PART, 5 000 NICK, 5 000 QUIT (%d lines)\n", big.lines);
  std::printf("  whole engine:                             %11.0f %11.0f lines/s\n", best(bigChannel),
              median(bigChannel));
  std::printf("  cost per line against the message stream: best %.2f, median %.2f times\n",
              best(engine) / best(bigChannel), median(engine) / median(bigChannel));
  std::printf("  peak heap added (20 000 users, full 1000-line views): %ld KiB\n", bigKiB);

  // The storm, bounded (the default: 5 new windows per 30 s) and unbounded.
  const Stream storm = PrivateStorm();
  std::vector<double> bounded, unbounded;
  int boundedWindows = 0, unboundedWindows = 0;
  long boundedKiB = 0, unboundedKiB = 0;
  // Two homes, one with the default settings and one without the bound.
  const std::string boundHome = HomeFolder();
  char unboundFolder[] = "/tmp/murmel-bench-XXXXXX";
  const std::string unboundHome = std::string(::mkdtemp(unboundFolder)) + "/";
  std::ofstream(unboundHome + "prefs.ini") << "[Query]\nNewWindowsMax=1000000\n";
  auto stormRun = [&](bool bound, bool measure) {
    SetHomeFolder(bound ? boundHome : unboundHome);
    RecreateGlobalData();
    long kib = 0;
    int windows = 0;
    heap::counting = measure;
    const double seconds = RunEngine(storm, "#bench", kib, &windows);
    heap::counting = false;
    if (measure) (bound ? boundedKiB : unboundedKiB) = kib;
    (bound ? boundedWindows : unboundedWindows) = windows;
    return seconds;
  };
  stormRun(true, true);
  stormRun(false, true);
  for (int i = 0; i < runs; ++i) {
    bounded.push_back(storm.lines / stormRun(true, false));
    unbounded.push_back(storm.lines / stormRun(false, false));
  }
  SetHomeFolder(boundHome);
  RecreateGlobalData();
  std::printf("Private storm: 5 000 private messages from 200 nicks\n");
  std::printf("  with the bound on new windows:    %3d windows, peak heap added %7ld KiB, %9.0f %9.0f lines/s\n",
              boundedWindows, boundedKiB, best(bounded), median(bounded));
  std::printf("  without it:                       %3d windows, peak heap added %7ld KiB, %9.0f %9.0f lines/s\n",
              unboundedWindows, unboundedKiB, best(unbounded), median(unbounded));

  // The floods of the newest protocol, at a quarter and at all of their
  // length: lines per second and peak heap added.
  {
    AddFriend("anna");
    const int full = quick ? 4000 : 20000;
    struct Flood {
      const char* name;
      Stream quarter, whole;
    } floods[] = {{"MONITOR 730 without the address", MonitorFlood(full / 4), MonitorFlood(full)},
                  {"CAP ACK/NEW/DEL of 40 unknown names", CapabilityFlood(full / 4), CapabilityFlood(full)}};
    for (Flood& flood : floods) {
      std::vector<double> quarterRate, wholeRate;
      long quarterKiB = 0, wholeKiB = 0;
      int quarterAsked = 0, wholeAsked = 0;
      heap::counting = true;
      RunEngine(flood.quarter, "#bench", quarterKiB, nullptr, nullptr, nullptr, &quarterAsked);
      RunEngine(flood.whole, "#bench", wholeKiB, nullptr, nullptr, nullptr, &wholeAsked);
      heap::counting = false;
      for (int i = 0; i < runs; ++i) {
        quarterRate.push_back(flood.quarter.lines / RunEngine(flood.quarter, "#bench", ignored));
        wholeRate.push_back(flood.whole.lines / RunEngine(flood.whole, "#bench", ignored));
      }
      std::printf("Flood: %s, %d and %d lines, best and median of %d runs\n", flood.name, flood.quarter.lines,
                  flood.whole.lines, runs);
      std::printf("  %6d lines: %11.0f %11.0f lines/s, peak heap added %6ld KiB, %d USERHOST sent\n",
                  flood.quarter.lines, best(quarterRate), median(quarterRate), quarterKiB, quarterAsked);
      std::printf("  %6d lines: %11.0f %11.0f lines/s, peak heap added %6ld KiB, %d USERHOST sent\n",
                  flood.whole.lines, best(wholeRate), median(wholeRate), wholeKiB, wholeAsked);
      std::printf("  time per line, all against a quarter: best %.2f, median %.2f times\n",
                  best(quarterRate) / best(wholeRate), median(quarterRate) / median(wholeRate));
    }
    SetUsersList(nullptr);
  }

  // The message stream through TLS, against the same stream in the clear.
  // The secure side's trusted authorities are loaded before: that happens
  // once in a program's life, on a worker thread.
  {
    const TlsServerSide tls;
    std::vector<double> plainLines, secureLines, plainConnectMs, handshakeMs;
    double firstHandshakeMs = 0;
    RunEngine(messages, "#bench", ignored, nullptr, &tls, &firstHandshakeMs);
    for (int i = 0; i < runs; ++i) {
      double cpu = 0;
      plainLines.push_back(messages.lines / RunEngine(messages, "#bench", ignored, nullptr, nullptr, &cpu));
      plainConnectMs.push_back(cpu);
      secureLines.push_back(messages.lines / RunEngine(messages, "#bench", ignored, nullptr, &tls, &cpu));
      handshakeMs.push_back(cpu);
    }
    auto least = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    std::printf("Message stream over TLS on loopback (%d lines), best and median of %d runs\n", messages.lines, runs);
    std::printf("  plain TCP:                                %11.0f %11.0f lines/s\n", best(plainLines),
                median(plainLines));
    std::printf("  TLS:                                      %11.0f %11.0f lines/s\n", best(secureLines),
                median(secureLines));
    std::printf("  TLS against plain: best %.0f%%, median %.0f%%\n", 100 * best(secureLines) / best(plainLines),
                100 * median(secureLines) / median(plainLines));
    std::printf("  interface thread's processor time from connect to session up, least and median:\n");
    std::printf("    plain TCP:                              %8.2f %8.2f ms\n", least(plainConnectMs),
                median(plainConnectMs));
    std::printf("    TLS:                                    %8.2f %8.2f ms (the process's first: %.2f ms; the "
                "authorities are loaded on a worker)\n",
                least(handshakeMs), median(handshakeMs), firstHandshakeMs);
  }

  if (!hostileToo) return 0;
  std::printf("Hostile stream: a 30 000-byte nick, then %d lines of 60 000-byte MOTD and 5 000-letter MODE (%.0f MB)\n",
              hostile.lines, static_cast<double>(hostile.traffic.size()) / 1e6);
  std::printf("  raw baseline:                             %11.1f %11.1f MB/s\n", best(hostileRaw),
              median(hostileRaw));
  std::printf("  whole engine:                             %11.1f %11.1f MB/s\n", best(hostileEngine),
              median(hostileEngine));
  std::printf("  engine against the baseline: best 1/%.1f, median 1/%.1f\n", best(hostileRaw) / best(hostileEngine),
              median(hostileRaw) / median(hostileEngine));
  return 0;
}
