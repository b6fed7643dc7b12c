// DCC file transfers over loopback: the engine's send and receive windows
// against a minimal sender and receiver of the same protocol written plainly
// here, in the same run. Each transfer has its sender and its receiver in two
// processes forked from this one; an engine side has its own QCoreApplication
// and its own Murmel home, whose prefs.ini gives the PacketSize.
//
// The protocol, both ways: the sender sends a block of PacketSize bytes and
// waits until the receiver acknowledged everything sent before it sends the
// next; the receiver reads at most 2048 bytes at a time, appends them to its
// file and answers each read with the running count as 4 big-endian bytes.
// Both ends set TCP_NODELAY, as the engine's DCC sockets do: without it each
// 4-byte answer would wait for the peer's delayed ACK.
//
// A transfer is timed on the sender, from the accepted connection to the
// last acknowledgement. The received file must have the size and the content
// of the one sent, or the run counts as failed, not as fast.
//
// Usage: dcc_transfer_bench [--size MIB] [--runs N] [--packet BYTES]
// (256 MiB and 3 runs by default; --packet measures one block size only,
// for profiling). Prints every transfer with the CPU time its two processes
// used (start-up included), then per block size the medians of
// the runs: MB/s (10^6 bytes per second) of the engine and of the minimal
// pair, their ratio, and whether the engine reaches 70% of the minimal pair.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../loopback_listener.h"
#include "config/global_data.h"
#include "config/home.h"
#include "config/ini_file.h"
#include "dcc/dcc_receive_form.h"
#include "dcc/dcc_send_form.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPacketSizes[] = {512, 1024, 2048, 4096, 8192, 16384};
constexpr std::size_t kReadSize = 2048;  // what a receiver takes per read
constexpr double kTargetRatio = 0.70;
constexpr const char* kLoopbackOfferAddress = "2130706433";  // 127.0.0.1 as an offer writes it

enum class Implementation { Engine, Minimal };

const char* Name(Implementation implementation) {
  return implementation == Implementation::Engine ? "engine" : "minimal";
}

// ---- the two processes of a transfer -------------------------------------------

// What one side tells the benchmark when it is done.
struct SideReport {
  bool finished = false;   // the side reached the end of the file
  std::uint64_t bytes = 0; // acknowledged (sender) or received (receiver)
  double seconds = 0;      // the sender's time from connection to the last acknowledgement
};

// Everything a side needs to know; the child gets a copy with the fork.
struct SideSetup {
  Implementation implementation;
  int packetSize;
  std::uint64_t size;
  std::string source, target, home;
  int port = 0;  // the receiver's: where the sender listens
  int timeoutMs;
};

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* from = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, from, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    from += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void SetNoDelay(int fd) {
  int yes = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

// ---- the engine's windows ------------------------------------------------------

// The side's own home, with the block size the send window reads when it is
// made. The receiver gets one too: it reads its settings when it finishes.
void UseHome(const std::string& home, int packetSize) {
  SetHomeFolder(home);
  const std::string prefs = HomeFolder() + "prefs.ini";
  std::ofstream(prefs) << "[DCC]\nPacketSize=" << packetSize << "\n";
  NoteIniFileChanged(prefs);
  RecreateGlobalData();
}

// Runs the event loop the way the program does, sleeping while nothing
// happens, until `stopped` answers true or the time is up. Not
// platform::RunLoopUntil: that one polls without ever blocking, and two
// processes spinning on two cores would not measure the program.
void RunEventLoopUntil(const std::function<bool()>& stopped, int timeoutMs) {
  QEventLoop loop;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (stopped() || Clock::now() > deadline) loop.quit();
  });
  check.start(10);
  if (!stopped()) loop.exec();
}

SideReport EngineSender(const SideSetup& setup, int reportFd) {
  SideReport report;
  TDCCSendForm sender;
  if (sender.BlockSize() != static_cast<std::size_t>(setup.packetSize)) {
    std::fprintf(stderr, "engine sender: blocks of %zu bytes, not %d\n", sender.BlockSize(), setup.packetSize);
    return report;
  }
  std::optional<Clock::time_point> connectedAt, completedAt;
  // Changes are announced at once, so the times are those of the events.
  sender.OnChanged = [&] {
    if (!connectedAt && sender.Connected()) connectedAt = Clock::now();
    if (!completedAt && sender.Complete()) completedAt = Clock::now();
  };
  sender.SetNick("ricevente");
  if (!sender.SetFile(setup.source) || !sender.Listening()) {
    std::fprintf(stderr, "engine sender: not listening\n");
    return report;
  }
  const int port = std::stoi(sender.Port());
  if (!WriteAll(reportFd, &port, sizeof port)) return report;
  // Busy from the connection until the file is acknowledged or the transfer
  // broke off.
  RunEventLoopUntil([&] { return connectedAt && !sender.Busy(); }, setup.timeoutMs);
  report.finished = sender.Complete();
  report.bytes = sender.Acknowledged();
  if (connectedAt && completedAt) report.seconds = std::chrono::duration<double>(*completedAt - *connectedAt).count();
  return report;
}

SideReport EngineReceiver(const SideSetup& setup) {
  TDCCRecvForm receiver(setup.target, "mittente", setup.size, kLoopbackOfferAddress, std::to_string(setup.port));
  receiver.Start();
  // Busy from the start until the file is complete, the sender went or the
  // connection failed.
  RunEventLoopUntil([&] { return !receiver.Busy(); }, setup.timeoutMs);
  SideReport report;
  report.finished = receiver.Complete();
  report.bytes = receiver.Received();
  return report;
}

// One engine side in a child process: a QCoreApplication of its own, made
// after the fork (the benchmark itself never makes one).
int EngineSide(const SideSetup& setup, bool sending, int reportFd) {
  UseHome(setup.home, setup.packetSize);
  int argc = 1;
  char name[] = "dcc_transfer_bench";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  const SideReport report = sending ? EngineSender(setup, reportFd) : EngineReceiver(setup);
  return WriteAll(reportFd, &report, sizeof report) ? 0 : 1;
}

// ---- the minimal pair ----------------------------------------------------------

std::uint32_t DecodeCount(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
         static_cast<std::uint32_t>(b[2]) << 8 | b[3];
}

void EncodeCount(std::uint64_t count, unsigned char* b) {
  const auto c = static_cast<std::uint32_t>(count);
  b[0] = static_cast<unsigned char>(c >> 24);
  b[1] = static_cast<unsigned char>(c >> 16);
  b[2] = static_cast<unsigned char>(c >> 8);
  b[3] = static_cast<unsigned char>(c);
}

// Blocks until the receiver acknowledged `sent` bytes; answers false when the
// connection ends first. Acknowledgements may come several at once or cut in
// pieces: the last complete one counts.
bool AwaitAcknowledgement(int fd, std::uint64_t sent, std::uint64_t& acknowledged) {
  unsigned char pending[4 + 64];
  std::size_t have = 0;
  while (acknowledged < sent) {
    const ssize_t n = ::recv(fd, pending + have, sizeof pending - have, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    have += static_cast<std::size_t>(n);
    const std::size_t whole = have / 4 * 4;
    if (whole == 0) continue;
    acknowledged = DecodeCount(pending + whole - 4);
    std::memmove(pending, pending + whole, have - whole);
    have -= whole;
  }
  return true;
}

SideReport MinimalSender(const SideSetup& setup, int reportFd) {
  SideReport report;
  int port = 0;
  const int listener = ListenOnLoopback(port);
  const int file = ::open(setup.source.c_str(), O_RDONLY | O_CLOEXEC);
  if (listener < 0 || file < 0 || !WriteAll(reportFd, &port, sizeof port)) return report;
  const int fd = ::accept(listener, nullptr, nullptr);
  ::close(listener);
  if (fd < 0) return report;
  SetNoDelay(fd);
  const auto start = Clock::now();
  std::vector<char> block(static_cast<std::size_t>(setup.packetSize));
  std::uint64_t sent = 0;
  while (sent < setup.size) {
    const ssize_t n = ::read(file, block.data(), block.size());
    if (n <= 0 || !SendAll(fd, block.data(), static_cast<std::size_t>(n))) break;
    sent += static_cast<std::uint64_t>(n);
    if (!AwaitAcknowledgement(fd, sent, report.bytes)) break;
  }
  report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  report.finished = sent == setup.size && report.bytes == setup.size;
  ::close(fd);
  ::close(file);
  return report;
}

int ConnectToLoopback(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  SetNoDelay(fd);
  return fd;
}

SideReport MinimalReceiver(const SideSetup& setup) {
  SideReport report;
  const int fd = ConnectToLoopback(setup.port);
  const int file = ::open(setup.target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || file < 0) return report;
  char buffer[kReadSize];
  while (report.bytes < setup.size) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !WriteAll(file, buffer, static_cast<std::size_t>(n))) break;
    report.bytes += static_cast<std::uint64_t>(n);
    unsigned char ack[4];
    EncodeCount(report.bytes, ack);
    if (!SendAll(fd, reinterpret_cast<const char*>(ack), sizeof ack)) break;
  }
  report.finished = report.bytes == setup.size;
  ::close(file);
  ::close(fd);
  return report;
}

int MinimalSide(const SideSetup& setup, bool sending, int reportFd) {
  const SideReport report = sending ? MinimalSender(setup, reportFd) : MinimalReceiver(setup);
  return WriteAll(reportFd, &report, sizeof report) ? 0 : 1;
}

// ---- child processes -----------------------------------------------------------

// The children of the transfer under way, for the signal handler.
volatile sig_atomic_t interrupted = 0;
pid_t runningChildren[2] = {-1, -1};

void OnInterrupt(int) {
  interrupted = 1;
  for (pid_t pid : runningChildren)
    if (pid > 0) ::kill(pid, SIGKILL);
}

// Without SA_RESTART, so that a wait in progress ends at once.
void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

struct Child {
  pid_t pid = -1;
  int reports = -1;  // what the child writes comes out here
  double cpuSeconds = 0;
};

// Forks a side; it reports on a pipe and dies with the benchmark.
Child StartSide(const SideSetup& setup, bool sending, int slot) {
  Child child;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return child;
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t parent = ::getpid();
  child.pid = ::fork();
  if (child.pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    ::close(fds[0]);
    const int rc = setup.implementation == Implementation::Engine ? EngineSide(setup, sending, fds[1])
                                                                  : MinimalSide(setup, sending, fds[1]);
    // Not exit(): the benchmark's own clean-up belongs to the benchmark.
    ::_exit(rc);
  }
  ::close(fds[1]);
  if (child.pid < 0) {
    ::close(fds[0]);
    return child;
  }
  child.reports = fds[0];
  runningChildren[slot] = child.pid;
  return child;
}

// Reads exactly `size` bytes before the deadline; false at the end of the
// pipe (the child died), at the deadline or on an interrupt.
bool ReadReport(int fd, void* into, std::size_t size, Clock::time_point deadline) {
  char* to = static_cast<char*>(into);
  while (size > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || interrupted) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
    if (ready <= 0) continue;
    const ssize_t n = ::read(fd, to, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    to += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Waits for the child to end, killing it if it has not within a few seconds
// (or at once when `kill` says so), and keeps the CPU time it used.
void EndSide(Child& child, bool kill, int slot) {
  if (child.pid <= 0) return;
  if (kill) ::kill(child.pid, SIGKILL);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  int status = 0;
  rusage usage{};
  while (::wait4(child.pid, &status, WNOHANG, &usage) == 0) {
    if (Clock::now() > deadline) {
      ::kill(child.pid, SIGKILL);
      ::wait4(child.pid, &status, 0, &usage);
      break;
    }
    ::usleep(1000);
  }
  child.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  runningChildren[slot] = -1;
  ::close(child.reports);
  child.pid = -1;
}

// ---- one transfer --------------------------------------------------------------

struct Outcome {
  double megabytesPerSecond = 0;
  double cpuSeconds = 0;  // both sides together
  std::string failure;    // empty when the file arrived whole
};

// Compares the two files block by block.
bool SameContent(const std::string& a, const std::string& b) {
  std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
  std::vector<char> x(1 << 20), y(1 << 20);
  while (first && second) {
    first.read(x.data(), static_cast<std::streamsize>(x.size()));
    second.read(y.data(), static_cast<std::streamsize>(y.size()));
    if (first.gcount() != second.gcount() ||
        std::memcmp(x.data(), y.data(), static_cast<std::size_t>(first.gcount())) != 0)
      return false;
  }
  return first.eof() && second.eof();
}

std::string Check(const SideSetup& setup, const SideReport& sent, const SideReport& received) {
  std::error_code error;
  const auto size = std::filesystem::file_size(setup.target, error);
  if (!sent.finished) return "the sender did not finish (" + std::to_string(sent.bytes) + " bytes acknowledged)";
  if (!received.finished) return "the receiver did not finish (" + std::to_string(received.bytes) + " bytes)";
  if (error || size != setup.size) return "the received file has " + std::to_string(size) + " bytes";
  if (!SameContent(setup.source, setup.target)) return "the received file differs from the one sent";
  if (sent.seconds <= 0) return "the sender measured no time";
  return {};
}

Outcome Transfer(Implementation implementation, int packetSize, std::uint64_t size, const std::string& folder,
                 const std::string& source) {
  SideSetup setup{implementation, packetSize, size, source, folder + "/received.bin", {}, 0, 0};
  // Generous: a megabyte per second would be very slow even for 512-byte blocks.
  setup.timeoutMs = 60000 + static_cast<int>(size / 1000);
  std::filesystem::remove(setup.target);
  const auto deadline = Clock::now() + std::chrono::milliseconds(setup.timeoutMs + 10000);

  Outcome outcome;
  setup.home = folder + "/home-sender";
  Child sender = StartSide(setup, true, 0);
  if (sender.pid < 0) return {0, 0, "cannot start the sender"};
  SideReport sent, received;
  if (!ReadReport(sender.reports, &setup.port, sizeof setup.port, Clock::now() + std::chrono::seconds(20))) {
    EndSide(sender, true, 0);
    return {0, 0, "the sender did not listen"};
  }
  setup.home = folder + "/home-receiver";
  Child receiver = StartSide(setup, false, 1);
  const bool sentReported = ReadReport(sender.reports, &sent, sizeof sent, deadline);
  const bool receivedReported =
      receiver.pid > 0 && ReadReport(receiver.reports, &received, sizeof received, deadline);
  EndSide(sender, !sentReported, 0);
  EndSide(receiver, !receivedReported, 1);
  outcome.cpuSeconds = sender.cpuSeconds + receiver.cpuSeconds;
  if (interrupted) outcome.failure = "interrupted";
  else if (!sentReported || !receivedReported) outcome.failure = "a side did not report (crashed or too slow)";
  else outcome.failure = Check(setup, sent, received);
  if (outcome.failure.empty()) outcome.megabytesPerSecond = static_cast<double>(size) / 1e6 / sent.seconds;
  std::filesystem::remove(setup.target);
  return outcome;
}

// ---- the run -------------------------------------------------------------------

// Random bytes, so that a misplaced block cannot go unnoticed.
bool WriteSource(const std::string& path, std::uint64_t size) {
  std::ofstream out(path, std::ios::binary);
  std::vector<std::uint64_t> chunk(1 << 17);  // 1 MiB
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (std::uint64_t written = 0; written < size && out;) {
    for (auto& word : chunk) {  // xorshift64
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      word = state;
    }
    const std::uint64_t n = std::min<std::uint64_t>(size - written, chunk.size() * sizeof chunk[0]);
    out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(n));
    written += n;
  }
  return static_cast<bool>(out);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Figures {
  int packetSize;
  std::vector<double> engine, minimal;  // MB/s of the transfers that arrived whole
  int failures = 0;
};

struct Options {
  std::uint64_t mebibytes = 256;
  int runs = 3;
  int onlyPacket = 0;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const long value = std::atol(argv[++i]);
    if (value < 1) return false;
    if (arg == "--size") options.mebibytes = static_cast<std::uint64_t>(value);
    else if (arg == "--runs") options.runs = static_cast<int>(value);
    else if (arg == "--packet") options.onlyPacket = static_cast<int>(value);
    else return false;
  }
  return options.mebibytes <= 4095;  // the protocol's counts are 32 bits
}

void PrintTable(const std::vector<Figures>& table, int runs) {
  std::printf("\nMedians of %d run(s), MB/s = 10^6 bytes per second, from the connection to the last\n"
              "acknowledgement; target: the engine reaches %.0f%% of the minimal pair at every block size.\n\n",
              runs, kTargetRatio * 100);
  std::printf("%8s %12s %13s %8s  %s\n", "packet", "engine MB/s", "minimal MB/s", "ratio", "target");
  for (const Figures& f : table) {
    const double engine = Median(f.engine), minimal = Median(f.minimal);
    const double ratio = minimal > 0 ? engine / minimal : 0;
    const bool complete = f.failures == 0 && !f.engine.empty() && !f.minimal.empty();
    // In percent with a decimal, so that a ratio just short of the target
    // does not print as the target itself.
    std::printf("%8d %12.1f %13.1f %7.1f%%  %s%s\n", f.packetSize, engine, minimal, ratio * 100,
                complete && ratio >= kTargetRatio ? "met" : "NOT met",
                complete ? "" : " (failed transfers)");
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [--size MIB (1-4095)] [--runs N] [--packet BYTES]\n", argv[0]);
    return 2;
  }
  CatchInterrupts();
  const std::string pattern = (std::filesystem::temp_directory_path() / "murmel-dcc-bench-XXXXXX").string();
  std::vector<char> folderName(pattern.begin(), pattern.end());
  folderName.push_back('\0');
  if (!::mkdtemp(folderName.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string folder = folderName.data();
  const std::string source = folder + "/sent.bin";
  const std::uint64_t size = options.mebibytes << 20;
  if (!WriteSource(source, size)) {
    std::fprintf(stderr, "cannot write %s\n", source.c_str());
    std::filesystem::remove_all(folder);
    return 1;
  }

  std::vector<Figures> table;
  for (int packet : kPacketSizes)
    if (options.onlyPacket == 0 || options.onlyPacket == packet) table.push_back({packet, {}, {}, 0});
  if (table.empty()) {
    std::fprintf(stderr, "--packet must be one of 512, 1024, 2048, 4096, 8192, 16384\n");
    std::filesystem::remove_all(folder);
    return 2;
  }
  std::printf("%llu MiB over 127.0.0.1, sender and receiver in two processes, %d run(s)\n",
              static_cast<unsigned long long>(options.mebibytes), options.runs);

  int failures = 0;
  // Engine and minimal transfers take turns, and swap who goes first every
  // run, so that the machine's moods fall on both.
  for (int run = 1; run <= options.runs && !interrupted; ++run) {
    for (Figures& f : table) {
      for (int turn = 0; turn < 2 && !interrupted; ++turn) {
        const bool engineTurn = (turn == 0) == (run % 2 == 1);
        const Implementation implementation = engineTurn ? Implementation::Engine : Implementation::Minimal;
        const Outcome outcome = Transfer(implementation, f.packetSize, size, folder, source);
        std::printf("run %d  packet %5d  %-7s ", run, f.packetSize, Name(implementation));
        if (outcome.failure.empty()) {
          std::printf("%8.1f MB/s  cpu %6.2f s\n", outcome.megabytesPerSecond, outcome.cpuSeconds);
          (engineTurn ? f.engine : f.minimal).push_back(outcome.megabytesPerSecond);
        } else {
          std::printf("FAILED: %s\n", outcome.failure.c_str());
          ++f.failures;
          ++failures;
        }
        std::fflush(stdout);
      }
    }
  }
  if (!interrupted) PrintTable(table, options.runs);
  std::filesystem::remove_all(folder);
  if (interrupted) return 130;
  return failures == 0 ? 0 : 1;
}
