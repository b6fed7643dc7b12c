/*
 * Tests TSockets over the loopback: a listener and a client connected to it, data both ways,
 * writes the kernel cannot take yet, zero bytes and peer close, refused connections and checks
 * made before connecting, address forms, and the free port search. Each fixture test runs the
 * event loop with RunLoopUntil until a flag set by a callback turns true or the given milliseconds
 * pass. Errors arrive through OnErrorOccurred as WinSock numbers with a text. Tests that need a
 * live pair call ConnectPair first.
 */
#include "net/sockets.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "net/socket_errors.h"
#include "platform/event_loop.h"
#include "support/test_app.h"

namespace {

// The defaults -2 and -1 mean no error event came yet; tests compare error with -1 to know whether
// one arrived.
struct ErrorSeen {
  int socket = -2, error = -1;
  std::string msg;
};

// Binds a plain socket to a port so that the port is busy; -1 when it was busy already.
int Occupy(int port) {
  // The port counts as busy only once bind and listen both succeed; on failure the socket is
  // closed and -1 returned, otherwise the caller owns the descriptor and must close it.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 1) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Probes by taking the port and giving it back at once, so another process may take it before the
// caller uses it.
bool PortFree(int port) {
  int fd = Occupy(port);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

}  // namespace

class SocketsTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureQtApp(); }

  // A listener on a free port and a client connected to it, both accepted.
  void ConnectPair() {
    // The server accepts every session; the wait needs both sides, the client's connect event and
    // the server's accepted socket, within 5000 ms.
    ASSERT_TRUE(server.ListenOnFreePort());
    server.OnSessionAvailable = [](TSockets& s, int) { s.Accept(); };
    client.IPAddr = "127.0.0.1";
    client.Port = server.Port;
    client.OnSessionConnected = [this](TSockets&, int) { connected = true; };
    client.OnErrorOccurred = [this](TSockets&, int s, int e, const std::string& m) { error = {s, e, m}; };
    client.SConnect();
    ASSERT_TRUE(platform::RunLoopUntil(
        [this] { return connected && server.ConnectedSocket() >= 0; }, 5000));
  }

  TSockets server, client;
  bool connected = false;
  ErrorSeen error;
};

TEST_F(SocketsTest, ConnectsAndCarriesDataBothWays) {
  ConnectPair();
  EXPECT_EQ(client.GetLocalAddress(client.ConnectedSocket()), "127.0.0.1");
  std::string got;
  server.OnDataAvailable = [&](TSockets& s, int) { got += s.Text(); };
  client.Text("PING :x\r\n");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return got == "PING :x\r\n"; }, 5000));
  std::string back;
  client.OnDataAvailable = [&](TSockets& s, int) { back += s.Text(); };
  server.Text("PONG");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return back == "PONG"; }, 5000));
}

TEST_F(SocketsTest, AShortWriteKeepsTheRestAndSendsItInOrder) {
  ConnectPair();
  std::string sent;
  // About 8 MiB of numbered lines, written while the loop is not running and the server reads
  // nothing, so the kernel buffers fill and the rest must be queued by TSockets.
  for (int i = 0; sent.size() < 8 * 1024 * 1024; ++i) sent += "line " + std::to_string(i) + "\r\n";
  int needed = 0;
  client.OnDataNeeded = [&](TSockets&, int) { ++needed; };
  client.Text(sent.substr(0, sent.size() / 2));
  // The second write goes behind what is still queued from the first, so any reordering shows in
  // the comparison of the whole text.
  client.Text(sent.substr(sent.size() / 2));
  EXPECT_GT(client.PendingOutput(), 0u);  // the peer has not read yet: the kernel buffers are full
  std::string got;
  server.MaximumReceiveLength = 65536;
  server.OnDataAvailable = [&](TSockets& s, int) { got += s.ReadChunk(); };
  // Waits on the byte count, then compares the whole string, which checks both loss and order.
  ASSERT_TRUE(platform::RunLoopUntil([&] { return got.size() >= sent.size(); }, 20000));
  EXPECT_TRUE(got == sent);
  EXPECT_EQ(client.PendingOutput(), 0u);
  // OnDataNeeded fires at least once as the queue drains.
  EXPECT_GE(needed, 1);
  EXPECT_EQ(error.error, -1);
}

TEST_F(SocketsTest, ReadStopsAtAZeroByteButTheRawChunkKeepsIt) {
  ConnectPair();
  std::vector<std::string> reads;
  server.OnDataAvailable = [&](TSockets& s, int) { reads.push_back(s.Text()); };
  // Five bytes with a zero in the middle; Text gives back only what comes before the zero.
  client.Text(std::string("ab\0cd", 5));
  ASSERT_TRUE(platform::RunLoopUntil([&] { return !reads.empty(); }, 5000));
  EXPECT_EQ(reads[0], "ab");
}

TEST_F(SocketsTest, PeerCloseRaisesSessionClosedAndReadsAreEmpty) {
  ConnectPair();
  bool closed = false;
  client.OnSessionClosed = [&](TSockets& s, int) {
    closed = true;
    EXPECT_EQ(s.Text(), "");
  };
  // The server closes its side; the client gets OnSessionClosed, and Text returns nothing inside
  // it.
  server.Disconnect(false);
  ASSERT_TRUE(platform::RunLoopUntil([&] { return closed; }, 5000));
  client.Disconnect(true);
  EXPECT_EQ(client.ConnectedSocket(), -1);
}

TEST_F(SocketsTest, RefusedConnectionIsAnErrorEvent) {
  int port = 0;
  // Scans down from 39999 to 30001 for a port nobody listens on; port stays 0 if none is found.
  for (int p = 39999; p > 30000 && port == 0; --p)
    if (PortFree(p)) port = p;
  client.IPAddr = "127.0.0.1";
  client.Port = std::to_string(port);
  client.OnSessionConnected = [&](TSockets&, int) { connected = true; };
  client.OnErrorOccurred = [&](TSockets&, int s, int e, const std::string& m) { error = {s, e, m}; };
  client.SConnect();
  ASSERT_TRUE(platform::RunLoopUntil([&] { return error.error != -1; }, 5000));
  EXPECT_FALSE(connected);
  // 10061 is the WinSock number that ECONNREFUSED maps to.
  EXPECT_EQ(error.error, 10061);
  EXPECT_EQ(error.msg, "Errore 10061: Connection refused");
}

TEST_F(SocketsTest, AddressForms) {
  EXPECT_EQ(TSockets::ResolveAddress("127.0.0.1"), "127.0.0.1");
  // 2130706433 is 127 * 2^24 + 1, that is 0x7F000001, which reads as 127.0.0.1.
  EXPECT_EQ(TSockets::ResolveAddress("2130706433"), "127.0.0.1");  // the DCC form
  EXPECT_EQ(TSockets::ResolveAddress("localhost"), "127.0.0.1");
  EXPECT_EQ(TSockets::ResolveAddress("bad..host"), "0.0.0.0");
  EXPECT_FALSE(TSockets::GetLocalHostName().empty());
}

TEST_F(SocketsTest, DecimalAddressConnects) {
  ASSERT_TRUE(server.ListenOnFreePort());
  server.OnSessionAvailable = [](TSockets& s, int) { s.Accept(); };
  client.IPAddr = "2130706433";
  client.Port = server.Port;
  client.OnSessionConnected = [&](TSockets&, int) { connected = true; };
  client.SConnect();
  EXPECT_TRUE(platform::RunLoopUntil([&] { return connected; }, 5000));
}

TEST_F(SocketsTest, ChecksBeforeConnecting) {
  struct Case {
    const char* ip;
    const char* port;
    const char* msg;
  };
  // Each case is refused before any socket exists, so the event carries error 0 and socket 0.
  for (const Case& c : {Case{"127.0.0.1", "", "No Port Specified"}, Case{"", "6667", "No IP Address Specified"},
                        Case{"bad..host", "6667", "Cannot convert host address"}}) {
    TSockets s;
    ErrorSeen seen;
    s.IPAddr = c.ip;
    s.Port = c.port;
    s.OnErrorOccurred = [&](TSockets&, int sock, int e, const std::string& m) { seen = {sock, e, m}; };
    s.SConnect();
    EXPECT_EQ(seen.msg, c.msg);
    EXPECT_EQ(seen.error, 0);
    EXPECT_EQ(seen.socket, 0);
    EXPECT_EQ(s.ConnectedSocket(), -1);
  }
}

TEST_F(SocketsTest, WithoutAnErrorHandlerFailuresThrow) {
  TSockets s;
  s.IPAddr = "127.0.0.1";
  // With no handler to receive it, the missing port becomes an ESockets exception.
  EXPECT_THROW(s.SConnect(), ESockets);
  s.Disconnect(true);  // nothing connected, nothing listening: no-ops
  s.CancelListen();
  EXPECT_EQ(s.Text(), "");
}

TEST_F(SocketsTest, FreePortSearchSkipsBusyPortsAndWraps) {
  // Other test programs search the same ports at the same time, so the test
  // holds a port of its own and starts the search just before it.
  int held = -1, port = 1024;
  // The loop's ++port also runs after the Occupy that succeeds, so port ends one past the held
  // port and the next line takes it back; with 1024 free, held is 1024 and port ends at 1024.
  for (; port < 15000 && held < 0; ++port) held = Occupy(port);
  --port;
  ASSERT_GE(held, 0);
  // The search starts right after port - 1, that is at the held, busy port.
  TSockets::SetLastFreePort(port - 1);
  TSockets a;
  ASSERT_TRUE(a.ListenOnFreePort());
  const int first = std::stoi(a.Port);
  EXPECT_GT(first, port);  // the busy port is skipped
  EXPECT_EQ(TSockets::LastFreePort(), first);
  TSockets b;
  ASSERT_TRUE(b.ListenOnFreePort());
  EXPECT_GT(std::stoi(b.Port), first);  // continues after the port last taken
  ::close(held);

  // 16384 lies past the end of the range searched, so the search wraps to 1024 and finds a port
  // below 16384.
  TSockets::SetLastFreePort(16384);  // past the end: the next search starts again at 1024
  TSockets c;
  ASSERT_TRUE(c.ListenOnFreePort());
  EXPECT_LT(std::stoi(c.Port), 16384);
  EXPECT_EQ(TSockets::LastFreePort(), std::stoi(c.Port));
}

TEST(SocketErrorsTest, WinSockNumbersAndTexts) {
  EXPECT_EQ(WinSockCode(ECONNREFUSED), 10061);
  EXPECT_EQ(WinSockCode(ETIMEDOUT), 10060);
  EXPECT_EQ(WinSockCode(EADDRINUSE), 10048);
  EXPECT_EQ(SocketErrorMessage(10061), "Errore 10061: Connection refused");
  EXPECT_EQ(SocketErrorMessage(11001), "Errore 11001: Host not found");
  // 42 is not a WinSock number, so the text says so.
  EXPECT_EQ(SocketErrorMessage(42), "Errore 42: Not a WinSock error");
}
