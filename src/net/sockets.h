#pragma once
// The TCP stream socket of the program: server links, DCC chats and file
// transfers all go through it. It never blocks the user interface (host
// names are looked up on a worker thread) and reports everything as events
// on the UI thread, one at a time.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/name_lookup.h"
#include "net/peer_certificate.h"

class TTlsClient;

namespace platform {
class FdWatcher;
class PlatformTimer;
}

// Raised for a failure when no OnErrorOccurred handler is set.
class ESockets : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TSockets {
 public:
  using Event = std::function<void(TSockets& sender, int socket)>;
  using ErrorEvent = std::function<void(TSockets& sender, int socket, int error, const std::string& msg)>;

  TSockets();
  ~TSockets();
  TSockets(const TSockets&) = delete;
  TSockets& operator=(const TSockets&) = delete;

  // Dotted address, IPv6 literal (with or without square brackets), host
  // name, or one decimal 32-bit number.
  std::string IPAddr;
  std::string Port;    // service name or decimal number
  int MaximumReceiveLength = 8192;
  bool NonBlocking = true;
  // Seconds an outgoing connection may take, the name lookup included;
  // past them it fails with 10060. 0: no bound beyond the system's.
  int Timeout = 30;
  // A host name may have several addresses (IPv6 and IPv4, or several
  // servers behind one name): they are tried in turn, each for at most this
  // long while others are left, so that one address that swallows the
  // connection attempt does not hold up the others.
  static constexpr int kPerAddressWaitMs = 4000;
  // The first this many addresses of a name are tried, the rest never: a
  // name server that answers thousands would have them all tried, one
  // after the other, on the interface thread.
  static constexpr std::size_t kMostAddressesTried = 32;
  // Small writes leave at once instead of waiting for the peer's TCP
  // acknowledgement: the DCC protocols answer every block with four bytes,
  // and Nagle's rule would hold each answer for the peer's delayed ACK.
  bool NoDelay = false;
  // An outgoing connection that speaks TLS: once TCP is up the handshake
  // runs on the same readiness events, and OnSessionConnected fires when it
  // is over; reads and writes then go through the TLS layer. The
  // certificate must name TlsPeerName (IPAddr when empty); whether it did,
  // and what it says, is in TlsPeer() for the caller to judge. A handshake
  // that fails, or is not over by the connection's time limit, is reported
  // as an error with an Italian text.
  bool Tls = false;
  std::string TlsPeerName;
  // A PEM file with the user's certificate and key, shown when the server
  // asks for one; empty for none.
  std::string ClientCertificate;

  Event OnDataAvailable;
  Event OnDataNeeded;
  Event OnSessionClosed;
  Event OnSessionAvailable;
  Event OnSessionConnected;
  ErrorEvent OnErrorOccurred;

  // Opens an outgoing connection to IPAddr:Port. A numeric address starts
  // the connection at once; a host name is looked up on a worker thread and
  // the connection starts when the answer comes back to the UI thread. The
  // outcome arrives as OnSessionConnected or OnErrorOccurred either way: a
  // name that cannot be found as 11001 "Host not found" (or 11002..11004),
  // with Socket 0.
  void SConnect();
  void Listen();
  bool ListenOnFreePort();
  int Accept();
  void CancelListen();
  void Disconnect(bool abortive);
  // Hands the connection over to whoever does its reads and writes from now
  // on (a blocking transfer on a thread of its own): no more events, and the
  // caller closes the descriptor. Answers -1 when nothing is connected.
  int ReleaseConnection();

  // One receive of at most MaximumReceiveLength bytes, cut at its first zero
  // byte; empty when nothing is connected, on failure or when the peer closed.
  std::string Text();
  // The same receive with every byte kept.
  std::string ReadChunk();
  // The same receive appended to `buffer`; answers the number of bytes read.
  std::size_t ReadAppend(std::string& buffer);
  // Sends the whole text. What the socket does not take at once is kept and
  // sent, in order, as soon as the socket can take more.
  void Text(const std::string& data);
  std::size_t PendingOutput() const { return output_.size(); }

  int SReceive(int socket, char* buffer, int& size);
  int SSend(int socket, const char* buffer, int& size);

  // Numeric addresses of either family ("192.0.2.1", "2001:db8::1"); an
  // IPv4 address mapped into IPv6 is written dotted. "0.0.0.0" when the
  // socket has none.
  std::string GetLocalAddress(int socket) const;
  std::string GetPeerAddress(int socket) const;
  static std::string GetLocalHostName();
  // These two wait for the system's resolver, which may ask the network:
  // never on the UI thread.
  static std::string GetLocalHostAddress();
  static std::string ResolveAddress(const std::string& host);
  // The IPv4 addresses of the machine's interfaces that are up, those of
  // the loopback interface last; read from the system, no lookup.
  static std::vector<std::string> LocalIPv4Addresses();
  // How many host names were looked up so far (each one may wait on the
  // network), on whatever thread: tests check that reply handling never
  // does.
  static int NameLookups();

  // The connection is up and speaks TLS.
  bool Secure() const;
  // The server's certificate and the outcome of its check; null unless
  // Secure().
  const TTlsPeer* TlsPeer() const;

  int ConnectedSocket() const { return conn_; }
  int ListeningSocket() const { return listen_; }
  // From SConnect until the connection is made or fails, the name lookup
  // included (ConnectedSocket is -1 while the name is looked up).
  bool Connecting() const { return connecting_; }

  // The free-port search continues from here, process-wide.
  static int LastFreePort();
  static void SetLastFreePort(int port);

 private:
  void Report(int socket, int error, const std::string& msg);
  void ReportErrno(int socket, int posixErrno);
  bool ListenOn(const std::string& port);
  void WatchConnection(bool connecting);
  void NameAnswered(TNameAnswer answer, int port);
  // Starts a connection to the next address left; addresses that fail at
  // once are passed over. Answers false when none was left to start.
  bool TryNextAddress(int& lastError);
  void StartAttempts(std::vector<TResolvedAddress> addresses, int port);
  void ArmAttemptTimer();
  void AttemptTimedOut();
  void DropAttempt();
  // Reports the failure of this attempt from the event loop, unless the
  // attempt was closed or replaced by then.
  void FailLater(int code);
  void StopConnecting();
  bool PastDeadline() const;
  void Connected(int fd);
  void StartTls(int fd);
  void BeginHandshake(int fd);
  void ContinueHandshake();
  // A TLS read left decrypted bytes behind that no readiness of the socket
  // will announce: a read event is made for them.
  void ReadPendingLater();
  long TlsRead(char* buffer, std::size_t size);
  void OnConnectionReadable();
  void OnConnectionWritable();
  void OnListenerReadable();
  bool FlushOutput();
  void CloseConnection(bool abortive);

  int conn_ = -1;
  int listen_ = -1;
  bool connecting_ = false;
  bool lookingUp_ = false;
  // Tells the answer of a lookup from an outdated one (the connection was
  // closed or opened anew meanwhile).
  unsigned long connectRound_ = 0;
  std::vector<TResolvedAddress> candidates_;
  std::size_t nextCandidate_ = 0;
  bool deadlineSet_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::unique_ptr<platform::PlatformTimer> attemptTimer_;
  bool quiet_ = false;         // the free-port search: failures only end an attempt
  bool failedQuietly_ = false;
  unsigned long reads_ = 0;    // receive calls made; a read event nobody served pauses reading
  unsigned long accepts_ = 0;
  std::string output_;
  std::unique_ptr<TTlsClient> tls_;
  bool handshaking_ = false;
  bool pendingReadPosted_ = false;
  std::unique_ptr<platform::FdWatcher> connWatch_;
  std::unique_ptr<platform::FdWatcher> listenWatch_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
