// Connections to names and to IPv6 addresses: the lookup runs on a worker
// while the loop goes on, the addresses of a name are tried in turn, and a
// socket that goes away while its name is looked up is left alone.
#include "net/name_lookup.h"

#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "net/socket_errors.h"
#include "net/sockets.h"
#include "platform/event_loop.h"
#include "platform/platform_timer.h"
#include "support/server_process.h"
#include "support/test_app.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A name server that takes its time: the test says how long, which
// addresses it answers (in order) or which failure. Counts its answers, so
// that a test knows when the worker is done.
struct ResolverScript {
  std::atomic<int> delayMs{0};
  std::atomic<int> failure{0};
  std::atomic<bool> ipv6First{false};  // answer ::1 before 127.0.0.1
  std::atomic<int> refusing{0};        // addresses nobody listens on (the IPv6 loopback), first
  std::atomic<int> answered{0};
};
ResolverScript script;

TNameAnswer ScriptedResolver(const std::string&) {
  std::this_thread::sleep_for(std::chrono::milliseconds(script.delayMs.load()));
  TNameAnswer answer;
  if (script.failure.load() != 0) {
    answer.error = script.failure.load();
  } else {
    if (script.ipv6First.load()) answer.addresses.push_back(*NumericAddress("::1"));
    for (int i = 0; i < script.refusing.load(); ++i) answer.addresses.push_back(*NumericAddress("::1"));
    answer.addresses.push_back(*NumericAddress("127.0.0.1"));
  }
  ++script.answered;
  return answer;
}

// A listening socket of our own on the IPv6 loopback. With `silent` its
// queue is filled and nobody accepts: the kernel then drops further
// connection requests, as a server behind a black hole would.
class Ipv6Listener {
 public:
  Ipv6Listener(int port, bool silent) {
    fd_ = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    ::setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &yes, sizeof yes);
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    a.sin6_port = htons(static_cast<uint16_t>(port));
    ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, silent ? 0 : 5) == 0;
    if (!ok_ || !silent) return;
    for (int i = 0; i < 3; ++i) {
      const int c = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
      fillers_.push_back(c);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ~Ipv6Listener() {
    for (int c : fillers_) ::close(c);
    if (accepted_ >= 0) ::close(accepted_);
    if (fd_ >= 0) ::close(fd_);
  }
  bool Ok() const { return ok_; }
  bool AcceptNow() {
    accepted_ = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    return accepted_ >= 0;
  }

 private:
  int fd_ = -1, accepted_ = -1;
  bool ok_ = false;
  std::vector<int> fillers_;
};

class NameLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    script.delayMs = 0;
    script.failure = 0;
    script.ipv6First = false;
    script.refusing = 0;
    SetNameResolver(&ScriptedResolver);
    ASSERT_TRUE(server.ListenOnFreePort());
    server.OnSessionAvailable = [](TSockets& s, int) { s.Accept(); };
    client.Port = server.Port;
    client.OnSessionConnected = [this](TSockets&, int) { connected = true; };
    client.OnErrorOccurred = [this](TSockets&, int s, int e, const std::string& m) {
      errorSocket = s;
      error = e;
      message = m;
    };
  }
  void TearDown() override { SetNameResolver(nullptr); }

  // Runs the loop until the worker answered `count` lookups in all and the
  // call it posted was handled.
  static void WaitForAnswers(int count) {
    ASSERT_TRUE(platform::RunLoopUntil([count] { return script.answered.load() >= count; }, 20000));
    platform::RunLoopUntil([] { return false; }, 200);
  }

  TSockets server, client;
  bool connected = false;
  int errorSocket = -2, error = -1;
  std::string message;
};

TEST_F(NameLookupTest, ASlowLookupLeavesTheLoopTurningAndThenConnects) {
  script.delayMs = 3000;
  const int lookupsBefore = TSockets::NameLookups();
  // A timer of the loop, as the windows' repaints and the lag probe are.
  platform::PlatformTimer ticker;
  int ticks = 0;
  long long longestGap = 0;
  Clock::time_point last = Clock::now();
  ticker.OnTimeout = [&] {
    ++ticks;
    longestGap = std::max(longestGap, MsSince(last));
    last = Clock::now();
  };
  ticker.Start(20);

  const Clock::time_point start = Clock::now();
  client.IPAddr = "slow.murmel.test";
  client.SConnect();
  EXPECT_LT(MsSince(start), 500) << "SConnect waited for the name server";
  EXPECT_TRUE(client.Connecting());
  EXPECT_EQ(client.ConnectedSocket(), -1);  // no socket before the answer
  last = Clock::now();
  ASSERT_TRUE(platform::RunLoopUntil([&] { return connected; }, 15000)) << message;
  const long long took = MsSince(start);
  EXPECT_GE(took, 2900);
  EXPECT_GE(ticks, took / 20 / 3) << "the loop's timer stood still during the lookup";
  EXPECT_LT(longestGap, 500);
  EXPECT_EQ(TSockets::NameLookups(), lookupsBefore + 1);
  EXPECT_EQ(client.GetPeerAddress(client.ConnectedSocket()), "127.0.0.1");
  EXPECT_EQ(error, -1);
}

// A name with thousands of addresses: only the first few are tried. Here
// every one of them refuses, and the one that would answer comes after.
TEST_F(NameLookupTest, OnlyTheFirstAddressesOfAManyAddressedNameAreTried) {
  for (const int refusing : {static_cast<int>(TSockets::kMostAddressesTried) - 1, 20000}) {
    SCOPED_TRACE(refusing);
    script.refusing = refusing;
    connected = false;
    error = -1;
    client.IPAddr = "molti.murmel.test";
    client.SConnect();
    ASSERT_TRUE(platform::RunLoopUntil([&] { return connected || error != -1; }, 15000));
    EXPECT_EQ(connected, refusing < static_cast<int>(TSockets::kMostAddressesTried));
    client.Disconnect(false);
    platform::RunLoopUntil([] { return false; }, 100);
  }
}

TEST_F(NameLookupTest, ASocketGoneDuringItsLookupIsNotTouchedByTheAnswer) {
  script.delayMs = 700;
  const int before = script.answered.load();
  bool heard = false;
  {
    auto doomed = std::make_unique<TSockets>();
    doomed->IPAddr = "slow.murmel.test";
    doomed->Port = server.Port;
    doomed->OnSessionConnected = [&](TSockets&, int) { heard = true; };
    doomed->OnErrorOccurred = [&](TSockets&, int, int, const std::string&) { heard = true; };
    doomed->SConnect();
  }
  WaitForAnswers(before + 1);
  EXPECT_FALSE(heard);
  EXPECT_EQ(server.ConnectedSocket(), -1);  // nobody connected on its behalf
}

TEST_F(NameLookupTest, ADisconnectDuringTheLookupEndsTheAttempt) {
  script.delayMs = 500;
  const int before = script.answered.load();
  client.IPAddr = "slow.murmel.test";
  client.SConnect();
  client.Text("NICK early\r\n");  // kept for the connection, no error
  EXPECT_EQ(error, -1);
  client.Disconnect(true);
  EXPECT_FALSE(client.Connecting());
  WaitForAnswers(before + 1);
  EXPECT_FALSE(connected);
  EXPECT_EQ(error, -1);
  EXPECT_EQ(server.ConnectedSocket(), -1);

  // A new attempt after it connects, and what was written before the
  // disconnect is not sent on it.
  script.delayMs = 0;
  client.SConnect();
  ASSERT_TRUE(platform::RunLoopUntil([&] { return connected && server.ConnectedSocket() >= 0; }, 5000));
  std::string got;
  server.OnDataAvailable = [&](TSockets& s, int) { got += s.Text(); };
  client.Text("PING :x\r\n");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return got.find("PING :x") != std::string::npos; }, 5000));
  EXPECT_EQ(got.find("NICK early"), std::string::npos);
}

TEST_F(NameLookupTest, FailedLookupsReadAsWinSockErrors) {
  const struct {
    int code;
    const char* message;
  } cases[] = {{11001, "Errore 11001: Host not found"},
               {11002, "Errore 11002: Non-authoritative host not found"},
               {11003, "Errore 11003: Non-recoverable error"},
               {11004, "Errore 11004: No Data"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    script.failure = c.code;
    error = -1;
    client.IPAddr = "missing.murmel.test";
    client.SConnect();
    ASSERT_TRUE(platform::RunLoopUntil([&] { return error != -1; }, 5000));
    EXPECT_EQ(error, c.code);
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(errorSocket, 0);
    EXPECT_FALSE(client.Connecting());
    EXPECT_EQ(client.ConnectedSocket(), -1);
  }
  EXPECT_FALSE(connected);
}

TEST(LookupErrorCodes, SystemFailuresMapToTheWinSockNumbers) {
  EXPECT_EQ(WinSockLookupCode(EAI_NONAME, 0), 11001);
  EXPECT_EQ(WinSockLookupCode(EAI_AGAIN, 0), 11002);
  EXPECT_EQ(WinSockLookupCode(EAI_FAIL, 0), 11003);
  EXPECT_EQ(WinSockLookupCode(EAI_NODATA, 0), 11004);
  EXPECT_EQ(WinSockLookupCode(EAI_SYSTEM, ECONNREFUSED), 10061);
}

TEST_F(NameLookupTest, ARefusingAddressGivesWayToTheNextAtOnce) {
  if (!HasIpv6Loopback()) GTEST_SKIP() << "this machine has no IPv6 loopback address";
  script.ipv6First = true;  // nothing listens on [::1] at the server's port
  const Clock::time_point start = Clock::now();
  client.IPAddr = "both.murmel.test";
  client.SConnect();
  ASSERT_TRUE(platform::RunLoopUntil([&] { return connected; }, 10000)) << message;
  EXPECT_LT(MsSince(start), 2000);
  EXPECT_EQ(client.GetPeerAddress(client.ConnectedSocket()), "127.0.0.1");
  EXPECT_EQ(error, -1);
}

TEST_F(NameLookupTest, AnAddressThatNeverAnswersHasItsShareThenTheNextIsTried) {
  if (!HasIpv6Loopback()) GTEST_SKIP() << "this machine has no IPv6 loopback address";
  Ipv6Listener blackHole(std::stoi(server.Port), true);
  ASSERT_TRUE(blackHole.Ok());
  script.ipv6First = true;
  const Clock::time_point start = Clock::now();
  client.IPAddr = "both.murmel.test";
  client.SConnect();
  ASSERT_TRUE(platform::RunLoopUntil([&] { return connected; }, 15000)) << message;
  const long long took = MsSince(start);
  EXPECT_GE(took, TSockets::kPerAddressWaitMs - 200);
  EXPECT_LT(took, TSockets::kPerAddressWaitMs + 3000);
  EXPECT_EQ(client.GetPeerAddress(client.ConnectedSocket()), "127.0.0.1");
}

TEST_F(NameLookupTest, TheTimeoutBoundsTheWholeAttempt) {
  if (!HasIpv6Loopback()) GTEST_SKIP() << "this machine has no IPv6 loopback address";
  Ipv6Listener blackHole(std::stoi(server.Port), true);
  ASSERT_TRUE(blackHole.Ok());
  client.Timeout = 1;
  const Clock::time_point start = Clock::now();
  client.IPAddr = "[::1]";
  client.SConnect();
  ASSERT_TRUE(platform::RunLoopUntil([&] { return error != -1; }, 10000));
  EXPECT_EQ(error, 10060);
  EXPECT_EQ(message, "Errore 10060: Connection timed out");
  EXPECT_GE(MsSince(start), 900);
  EXPECT_LT(MsSince(start), 3000);
  EXPECT_FALSE(connected);
  EXPECT_FALSE(client.Connecting());

  // A lookup that outlasts the timeout ends the same way.
  script.delayMs = 2500;
  error = -1;
  client.IPAddr = "slow.murmel.test";
  client.SConnect();
  ASSERT_TRUE(platform::RunLoopUntil([&] { return error != -1; }, 10000));
  EXPECT_EQ(error, 10060);
  const int answeredNow = script.answered.load();
  WaitForAnswers(answeredNow + 1);
  EXPECT_FALSE(connected);  // the late answer starts nothing
}

TEST_F(NameLookupTest, IPv6LiteralsConnectWithOrWithoutBracketsAndNeedNoLookup) {
  if (!HasIpv6Loopback()) GTEST_SKIP() << "this machine has no IPv6 loopback address";
  for (const char* address : {"::1", "[::1]"}) {
    SCOPED_TRACE(address);
    Ipv6Listener listener(std::stoi(server.Port), false);
    ASSERT_TRUE(listener.Ok());
    const int lookups = TSockets::NameLookups();
    connected = false;
    client.IPAddr = address;
    client.SConnect();
    EXPECT_GE(client.ConnectedSocket(), 0);  // started at once
    ASSERT_TRUE(platform::RunLoopUntil([&] { return connected; }, 5000)) << message;
    EXPECT_EQ(client.GetPeerAddress(client.ConnectedSocket()), "::1");
    EXPECT_EQ(client.GetLocalAddress(client.ConnectedSocket()), "::1");
    EXPECT_EQ(TSockets::NameLookups(), lookups);
    EXPECT_TRUE(listener.AcceptNow());
    client.Disconnect(true);
  }
}

TEST(NumericAddresses, FormsThatNeedNoLookup) {
  const struct {
    const char* text;
    const char* shown;  // nullptr: not numeric
  } cases[] = {
      {"127.0.0.1", "127.0.0.1"}, {"2130706433", "127.0.0.1"},  // the DCC form
      {"::1", "::1"},             {"[::1]", "::1"},
      {"2001:DB8::1", "2001:db8::1"}, {"::ffff:192.0.2.7", "192.0.2.7"},
      {"fe80::1%lo", "fe80::1"},  {"irc.example.org", nullptr},
      {"[::1", nullptr},          {"::g", nullptr},
      {"", nullptr},              {"[127.0.0.1]", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto address = NumericAddress(c.text);
    ASSERT_EQ(address.has_value(), c.shown != nullptr);
    if (address) {
      EXPECT_EQ(AddressText(*address), c.shown);
    }
  }
  EXPECT_EQ(TSockets::ResolveAddress("[::1]"), "::1");
}

TEST(NumericAddresses, OnlyPlausibleNamesAreLookedUp) {
  for (const char* name : {"localhost", "irc.example.org", "irc.example.org.", "a-b_c.d1", "città.example"})
    EXPECT_TRUE(PlausibleHostName(name)) << name;
  for (const char* name : {"", ".", "bad..host", ".lead", "a b", "a:b", "[x]", "a|b", "a/b"})
    EXPECT_FALSE(PlausibleHostName(name)) << name;
  EXPECT_FALSE(PlausibleHostName(std::string(64, 'a') + ".example"));  // a label of 64
  EXPECT_TRUE(PlausibleHostName(std::string(63, 'a') + ".example"));
}

}  // namespace
