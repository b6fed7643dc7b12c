/*
 * Manages one outgoing or accepted TCP connection and one listening socket, driven by fd watchers
 * on the event loop and reported through callbacks. SConnect resolves the target, numeric forms at
 * once and names on a worker, then tries the addresses in turn under one attempt timer, optionally
 * runs a TLS handshake, and ends in OnSessionConnected. Unsent output waits in output_ and is
 * flushed as the socket becomes writable. connectRound_ and the weak alive_ token let posted or
 * background callbacks see that their attempt or the whole object is gone. Failures go to
 * OnErrorOccurred, or are thrown when no handler is set, unless quiet_ holds.
 */
#include "net/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "net/socket_errors.h"
#include "net/tls_client.h"
#include "platform/background_work.h"
#include "platform/event_loop.h"
#include "platform/fd_watcher.h"
#include "platform/platform_timer.h"

namespace {

// One counter for the whole process, shared by every TSockets; ListenOnFreePort starts searching
// just above it.
int& FreePortCounter() {
  static int last = 1023;
  return last;
}

bool SetNonBlocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL, 0);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

int ResolvePort(const std::string& port) {
  // A name from the system's services database wins; otherwise the text is read as decimal, and
  // text without leading digits gives 0.
  if (const servent* service = ::getservbyname(port.c_str(), "tcp")) return ntohs(service->s_port);
  return static_cast<int>(std::strtol(port.c_str(), nullptr, 10));
}

void SetLinger(int fd, bool on) {
  // With linger on and a zero timeout, close drops unsent data and resets the connection; with
  // linger off, close behaves normally.
  linger l{on ? 1 : 0, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
}

}  // namespace

TSockets::TSockets() = default;

TSockets::~TSockets() {
  quiet_ = true;  // nobody is left to hear about failures while going away
  // The listener goes first, then the connection abortively, so no queued output is flushed during
  // destruction.
  CancelListen();
  CloseConnection(true);
}

int TSockets::LastFreePort() { return FreePortCounter(); }
void TSockets::SetLastFreePort(int port) { FreePortCounter() = port; }

void TSockets::Report(int socket, int error, const std::string& msg) {
  // While quiet, a failure is only recorded in failedQuietly_; ListenOnFreePort relies on this to
  // try ports without raising errors.
  if (quiet_) {
    failedQuietly_ = true;
    return;
  }
  if (OnErrorOccurred) {
    OnErrorOccurred(*this, socket, error, msg);
    return;
  }
  // With neither quiet mode nor a handler, the failure becomes an ESockets exception carrying the
  // message.
  throw ESockets(msg);
}

void TSockets::ReportErrno(int socket, int posixErrno) {
  int code = WinSockCode(posixErrno);
  Report(socket, code, SocketErrorMessage(code));
}

void TSockets::SConnect() {
  // Port and address are checked before anything is closed, so a call with bad settings leaves an
  // existing connection untouched.
  if (Port.empty()) return Report(0, 0, "No Port Specified");
  if (IPAddr.empty()) return Report(0, 0, "No IP Address Specified");
  const int port = ResolvePort(Port);
  const std::optional<TResolvedAddress> numeric = NumericAddress(IPAddr);
  // The name path needs the brackets removed; NumericAddress strips them itself for IPv6.
  const std::string host(WithoutBrackets(IPAddr));
  // A text no name server could know is refused without asking one.
  if (!numeric && !PlausibleHostName(host)) return Report(0, 0, "Cannot convert host address");

  CloseConnection(true);  // also ends an earlier attempt still under way
  // Output of an earlier connection must not leak into this one; text sent from here on is queued
  // until the connection exists.
  output_.clear();
  connecting_ = true;
  // Timeout is in seconds, and 0 or less means no overall deadline.
  deadlineSet_ = Timeout > 0;
  if (deadlineSet_) deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(Timeout);
  if (numeric) return StartAttempts({*numeric}, port);

  // The name server may take its time: the lookup runs on a worker, and the
  // answer is taken up on this thread only if this very attempt still waits
  // for it (the socket may be gone, closed or connecting elsewhere by then).
  lookingUp_ = true;
  ArmAttemptTimer();  // the deadline counts the lookup too
  // StopConnecting increments the round, so an answer arriving after a cancel or a newer SConnect
  // sees a different value and is dropped.
  const unsigned long round = connectRound_;
  // The worker writes and the loop-side callback reads the same shared object, whichever finishes
  // last.
  auto answer = std::make_shared<TNameAnswer>();
  const TNameResolver resolver = CurrentNameResolver();
  CountNameLookup();
  // The weak token expires when this object is destroyed, so the completion callback never touches
  // a dead TSockets.
  std::weak_ptr<int> alive = alive_;
  const bool started = platform::RunInBackground([answer, resolver, host] { *answer = resolver(host); },
                                                 [this, alive, round, answer, port] {
                                                   if (alive.expired() || round != connectRound_ || !lookingUp_) return;
                                                   NameAnswered(std::move(*answer), port);
                                                 });
  // A worker that cannot be started is reported like any other failure, as a posted event with the
  // EAGAIN code.
  if (!started) FailLater(WinSockCode(EAGAIN));
}

void TSockets::NameAnswered(TNameAnswer answer, int port) {
  lookingUp_ = false;
  if (answer.addresses.empty()) {
    StopConnecting();
    // The resolver's WinSock number is reported, or 11001 when the resolver gave none.
    const int code = answer.error != 0 ? answer.error : 11001;
    return Report(0, code, SocketErrorMessage(code));
  }
  StartAttempts(std::move(answer.addresses), port);
}

void TSockets::StartAttempts(std::vector<TResolvedAddress> addresses, int port) {
  candidates_ = std::move(addresses);
  // At most kMostAddressesTried addresses are kept; a host listing more has only its first ones
  // tried, in resolver order.
  if (candidates_.size() > kMostAddressesTried) candidates_.resize(kMostAddressesTried);
  // Resolved addresses carry port 0, so each gets the port here.
  for (TResolvedAddress& address : candidates_) address.SetPort(port);
  nextCandidate_ = 0;
  int lastError = 0;
  // True means a connect is under way with its watcher and timer; false means every address failed
  // at once.
  if (TryNextAddress(lastError)) return;
  // A connection that fails at once is still reported later, as an event, the
  // way a refused connection always arrives.
  FailLater(WinSockCode(lastError));
}

bool TSockets::TryNextAddress(int& lastError) {
  // nextCandidate_ advances before the attempt, so a later retry, after a timeout or a refused
  // connect, goes on with the following address.
  while (nextCandidate_ < candidates_.size()) {
    const TResolvedAddress& address = candidates_[nextCandidate_++];
    const int fd = ::socket(address.Family(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
      lastError = errno;  // say, IPv6 switched off on this machine: the next address may do
      continue;
    }
    // A non-blocking connect normally answers EINPROGRESS; its outcome then shows as writability
    // in OnConnectionWritable.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.address), address.length) == 0 ||
        errno == EINPROGRESS) {
      conn_ = fd;
      WatchConnection(true);
      // Re-armed for each address, so this address gets its own share of time while others remain.
      ArmAttemptTimer();
      return true;
    }
    lastError = errno;  // an unreachable network fails at once
    ::close(fd);
  }
  return false;
}

void TSockets::FailLater(int code) {
  // Posted rather than reported at once, so SConnect returns before any error handler runs; the
  // round check drops it if the attempt ended or restarted meanwhile.
  const unsigned long round = connectRound_;
  std::weak_ptr<int> alive = alive_;
  platform::PostToLoop([this, alive, round, code] {
    if (alive.expired() || round != connectRound_ || !connecting_) return;
    StopConnecting();
    Report(0, code, SocketErrorMessage(code));
  });
}

bool TSockets::PastDeadline() const { return deadlineSet_ && std::chrono::steady_clock::now() >= deadline_; }

// One timer serves the whole attempt: it fires at the overall deadline, or
// earlier when the address being tried has had its share and others wait.
void TSockets::ArmAttemptTimer() {
  using namespace std::chrono;
  long long wait = -1;
  // Time left to the overall deadline, clipped at 0 so that an expired deadline fires at once; -1
  // above means no timer is needed.
  if (deadlineSet_) wait = std::max<long long>(0, duration_cast<milliseconds>(deadline_ - steady_clock::now()).count());
  // While more addresses wait, the current one gets the smaller of the time left and
  // kPerAddressWaitMs.
  if (!lookingUp_ && nextCandidate_ < candidates_.size())
    wait = wait < 0 ? kPerAddressWaitMs : std::min<long long>(wait, kPerAddressWaitMs);
  // No deadline and no further address: there is nothing to time, so a running timer stops.
  if (wait < 0) {
    if (attemptTimer_) attemptTimer_->Stop();
    return;
  }
  // Created on first use and reused for every later attempt.
  if (!attemptTimer_) {
    attemptTimer_ = std::make_unique<platform::PlatformTimer>();
    attemptTimer_->OnTimeout = [this] { AttemptTimedOut(); };
  }
  // Capped at one day of milliseconds so the value fits the int that Start takes.
  attemptTimer_->Start(static_cast<int>(std::min<long long>(wait, 24LL * 3600 * 1000)));
}

void TSockets::AttemptTimedOut() {
  attemptTimer_->Stop();
  if (!connecting_) return;
  // A running handshake, or TCP that is up while the TLS context still loads (StartTls cleared the
  // candidates), times out as a secure-negotiation failure.
  if (handshaking_ || (conn_ >= 0 && Tls && candidates_.empty())) {
    DropAttempt();
    StopConnecting();
    return Report(0, 10060, "la negoziazione della connessione sicura non si è conclusa in tempo");
  }
  // Time is left overall and another address waits, so this address has had its share: it is
  // dropped and the next one tried, with ETIMEDOUT reported if none can start.
  if (!lookingUp_ && !PastDeadline() && nextCandidate_ < candidates_.size()) {
    DropAttempt();
    int lastError = ETIMEDOUT;
    if (TryNextAddress(lastError)) return;
    StopConnecting();
    return ReportErrno(0, lastError);
  }
  // Otherwise the overall deadline has passed, during the lookup or on the last address, and the
  // failure is reported with code 10060.
  DropAttempt();
  StopConnecting();
  Report(0, 10060, SocketErrorMessage(10060));
}

// Closes the address being tried, keeping what waits to be sent and the
// addresses left.
void TSockets::DropAttempt() {
  // The TLS state goes together with the socket it was bound to.
  tls_.reset();
  handshaking_ = false;
  if (conn_ < 0) return;
  connWatch_.reset();
  // A zero linger resets the half-open attempt instead of closing it gracefully.
  SetLinger(conn_, true);
  ::close(conn_);
  conn_ = -1;
}

void TSockets::StopConnecting() {
  // Every posted or background callback that captured the old round now ignores itself.
  ++connectRound_;
  connecting_ = false;
  lookingUp_ = false;
  candidates_.clear();
  nextCandidate_ = 0;
  if (attemptTimer_) attemptTimer_->Stop();
}

void TSockets::WatchConnection(bool connecting) {
  connecting_ = connecting;
  // TCP_NODELAY is set before any data is sent, when NoDelay asks for it.
  if (NoDelay) {
    int yes = 1;
    ::setsockopt(conn_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  }
  connWatch_ = std::make_unique<platform::FdWatcher>(conn_);
  connWatch_->OnReadable = [this] { OnConnectionReadable(); };
  connWatch_->OnWritable = [this] { OnConnectionWritable(); };
  connWatch_->SetWriteEnabled(true);  // connect completion, or the first "can send"
  // A connecting socket is not read until the connect completes; an accepted one reads at once.
  connWatch_->SetReadEnabled(!connecting);
}

void TSockets::OnConnectionReadable() {
  // Taken before any callback, so changes to conn_ made inside the callbacks can be noticed
  // afterwards.
  const int fd = conn_;
  if (handshaking_) return ContinueHandshake();
  ssize_t n;
  if (tls_) {
    const TTlsClient::Result peek = tls_->Peek();
    if (!peek.error.empty()) {
      connWatch_->SetReadEnabled(false);
      return Report(fd, 0, peek.error);
    }
    if (peek.wait == TTlsClient::Wait::Write) connWatch_->SetWriteEnabled(true);
    if (peek.wait != TTlsClient::Wait::None) return;
    n = peek.closed ? 0 : peek.bytes;
  } else {
    char probe;
    // A one-byte MSG_PEEK tells data from an orderly close (0) without consuming anything, leaving
    // the read to the handler.
    n = ::recv(fd, &probe, 1, MSG_PEEK);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n < 0) {
      connWatch_->SetReadEnabled(false);
      return ReportErrno(fd, errno);
    }
  }
  // The peer closed, so neither direction is watched any more; the descriptor stays open until
  // CloseConnection.
  if (n == 0) {
    connWatch_->SetReadEnabled(false);
    connWatch_->SetWriteEnabled(false);
    if (OnSessionClosed) OnSessionClosed(*this, fd);
    return;
  }
  // A read made inside the handler increments reads_, which keeps reading enabled below.
  const unsigned long readsBefore = reads_;
  std::weak_ptr<int> alive = alive_;
  if (OnDataAvailable) OnDataAvailable(*this, fd);
  // Like the socket library this stands for, no new read event until somebody
  // reads: a handler that defers its read must not make the loop spin.
  if (!alive.expired() && conn_ == fd && reads_ == readsBefore && connWatch_)
    connWatch_->SetReadEnabled(false);
}

void TSockets::OnConnectionWritable() {
  const int fd = conn_;
  std::weak_ptr<int> alive = alive_;
  if (handshaking_) return ContinueHandshake();
  // Writability while connecting means the non-blocking connect has finished; SO_ERROR tells how.
  if (connecting_) {
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    // A failure moves on to the next address only while addresses remain and the deadline has not
    // passed; otherwise it is reported for this socket.
    if (err != 0 && nextCandidate_ < candidates_.size() && !PastDeadline()) {
      // Refused or unreachable there: the host's next address may answer.
      DropAttempt();
      int lastError = err;
      if (TryNextAddress(lastError)) return;
      StopConnecting();
      return ReportErrno(0, lastError);
    }
    // Success with Tls set leads into the handshake instead of Connected, and connecting_ stays
    // true until the handshake ends.
    if (err == 0 && Tls) return StartTls(fd);
    StopConnecting();
    if (err != 0) {
      connWatch_->SetWriteEnabled(false);
      connWatch_->SetReadEnabled(false);
      return ReportErrno(fd, err);
    }
    return Connected(fd);
  }
  // After a reported failure nothing more runs here, since the handlers may have closed or
  // destroyed the object.
  if (!FlushOutput()) return;
  if (alive.expired() || conn_ != fd) return;
  // Write events stay on only while output remains; once it is empty, OnDataNeeded asks the owner
  // for more.
  if (connWatch_) connWatch_->SetWriteEnabled(!output_.empty());
  if (output_.empty() && OnDataNeeded) OnDataNeeded(*this, fd);
}

void TSockets::Connected(int fd) {
  std::weak_ptr<int> alive = alive_;
  // Reading is enabled before any callback, so data that is already waiting is seen.
  connWatch_->SetReadEnabled(true);
  if (!FlushOutput()) return;
  connWatch_->SetWriteEnabled(!output_.empty());
  if (OnSessionConnected) OnSessionConnected(*this, fd);
  // A handler may have deleted or reconnected the object; OnDataNeeded is raised only for the same
  // live connection.
  if (alive.expired() || conn_ != fd) return;
  if (OnDataNeeded) OnDataNeeded(*this, fd);
}

// TCP is up: no other address is tried from here, and the overall time
// limit goes on counting through the handshake.
void TSockets::StartTls(int fd) {
  candidates_.clear();
  nextCandidate_ = 0;
  ArmAttemptTimer();
  // The context is prepared only once, so later secure connections start their handshake at once.
  if (TTlsClient::ContextReady()) return BeginHandshake(fd);
  // The first secure connection loads the trusted authorities on a worker;
  // the socket is not watched meanwhile.
  connWatch_->SetReadEnabled(false);
  connWatch_->SetWriteEnabled(false);
  const unsigned long round = connectRound_;
  std::weak_ptr<int> alive = alive_;
  TTlsClient::PrepareContext([this, alive, round, fd] {
    // Ignored if the attempt changed or ended, or the object went away, while the context loaded.
    if (alive.expired() || round != connectRound_ || !connecting_ || conn_ != fd) return;
    BeginHandshake(fd);
  });
}

void TSockets::BeginHandshake(int fd) {
  std::string error;
  // The name checked against the certificate is TlsPeerName when set, otherwise the address as the
  // user typed it.
  tls_ = TTlsClient::Start(fd, TlsPeerName.empty() ? IPAddr : TlsPeerName, ClientCertificate, error);
  if (!tls_) {
    DropAttempt();
    StopConnecting();
    return Report(0, 0, error);
  }
  // handshaking_ sends both read and write events to ContinueHandshake until the handshake ends.
  handshaking_ = true;
  ContinueHandshake();
}

void TSockets::ContinueHandshake() {
  const int fd = conn_;
  const TTlsClient::Result step = tls_->Handshake();
  // The handshake needs the socket readable or writable again; only that event is watched, and it
  // resumes here.
  if (step.wait != TTlsClient::Wait::None) {
    connWatch_->SetReadEnabled(step.wait == TTlsClient::Wait::Read);
    connWatch_->SetWriteEnabled(step.wait == TTlsClient::Wait::Write);
    return;
  }
  if (!step.error.empty()) {
    DropAttempt();
    StopConnecting();
    return Report(0, 0, step.error);
  }
  // Handshake done: the attempt and its timer end, and the session continues as a plain one would.
  handshaking_ = false;
  StopConnecting();
  Connected(fd);
}

// A TLS session counts only after its handshake; until then Secure is false and TlsPeer is null.
bool TSockets::Secure() const { return tls_ && !handshaking_; }

const TTlsPeer* TSockets::TlsPeer() const { return Secure() ? &tls_->Peer() : nullptr; }

// One TLS read: the bytes read, 0 when the peer closed, -1 when nothing
// came or the read failed (which is then reported).
long TSockets::TlsRead(char* buffer, std::size_t size) {
  const TTlsClient::Result got = tls_->Read(buffer, size);
  // When the TLS layer must write before it can read, write events are turned on to let it.
  if (got.wait == TTlsClient::Wait::Write && connWatch_) connWatch_->SetWriteEnabled(true);
  if (!got.error.empty()) Report(conn_, 0, got.error);
  else ReadPendingLater();
  if (got.bytes > 0) return got.bytes;
  return got.closed ? 0 : -1;
}

void TSockets::ReadPendingLater() {
  // Bytes already decrypted inside the TLS layer raise no socket event, so a readable callback is
  // posted to the loop; pendingReadPosted_ keeps it to one at a time.
  if (pendingReadPosted_ || !tls_ || !tls_->Pending()) return;
  pendingReadPosted_ = true;
  const int fd = conn_;
  std::weak_ptr<int> alive = alive_;
  platform::PostToLoop([this, alive, fd] {
    if (alive.expired()) return;
    pendingReadPosted_ = false;
    // Raised only if the same connection and TLS session still exist.
    if (conn_ == fd && tls_ && connWatch_) OnConnectionReadable();
  });
}

// Sends what is waiting; answers false after a failure was reported.
bool TSockets::FlushOutput() {
  // A TLS wait leaves the rest in output_ for the next writable event.
  while (!output_.empty() && tls_) {
    const TTlsClient::Result sent = tls_->Write(output_.data(), output_.size());
    if (sent.wait != TTlsClient::Wait::None) break;
    if (!sent.error.empty() || sent.closed) {
      output_.clear();
      if (sent.closed) ReportErrno(conn_, EPIPE);
      else Report(conn_, 0, sent.error);
      return false;
    }
    // Only the bytes written leave the buffer; after a partial write the tail stays.
    output_.erase(0, static_cast<std::size_t>(sent.bytes));
  }
  while (!output_.empty() && !tls_) {
    // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE.
    ssize_t n = ::send(conn_, output_.data(), output_.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    if (n < 0) {
      output_.clear();
      ReportErrno(conn_, errno);
      return false;
    }
    output_.erase(0, static_cast<std::size_t>(n));
  }
  return true;
}

std::size_t TSockets::ReadAppend(std::string& buffer) {
  if (conn_ < 0) return 0;
  ++reads_;
  if (connWatch_) connWatch_->SetReadEnabled(true);
  // At most MaximumReceiveLength bytes per call, or 8192 when that is 0 or less; the buffer grows
  // by that much and then shrinks back to what arrived.
  const std::size_t size = static_cast<std::size_t>(MaximumReceiveLength > 0 ? MaximumReceiveLength : 8192);
  const std::size_t old = buffer.size();
  buffer.resize(old + size);
  if (tls_) {
    const long got = TlsRead(buffer.data() + old, size);
    // A failed or empty read shrinks the buffer back to its old size, so nothing is appended.
    buffer.resize(old + static_cast<std::size_t>(got > 0 ? got : 0));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  }
  ssize_t n;
  do n = ::recv(conn_, buffer.data() + old, size, 0);
  while (n < 0 && errno == EINTR);
  buffer.resize(old + static_cast<std::size_t>(n > 0 ? n : 0));
  // EAGAIN means no data yet and is not reported; a close also returns 0 and shows up through
  // OnSessionClosed.
  if (n < 0 && errno != EAGAIN) ReportErrno(conn_, errno);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::string TSockets::ReadChunk() {
  std::string chunk;
  ReadAppend(chunk);
  return chunk;
}

std::string TSockets::Text() {
  std::string chunk = ReadChunk();
  // The text ends at the first NUL byte: "ab\0cd" gives "ab".
  std::size_t zero = chunk.find('\0');
  if (zero != std::string::npos) chunk.resize(zero);
  return chunk;
}

void TSockets::Text(const std::string& data) {
  // While the name is looked up there is no socket yet, but the text is
  // kept for the connection as it would be during the connect itself.
  if (conn_ < 0 && !connecting_) return ReportErrno(-1, ENOTSOCK);
  if (data.empty()) return;
  const bool idle = output_.empty();
  output_ += data;
  if (!idle || connecting_) return;  // already waiting for the socket: keep the order
  if (!FlushOutput()) return;
  // Whatever the socket did not take at once goes out on the next writable event.
  if (!output_.empty() && connWatch_) connWatch_->SetWriteEnabled(true);
}

int TSockets::SReceive(int socket, char* buffer, int& size) {
  // -1 stands for no socket: nothing is read and -1 is returned.
  if (socket == -1) {
    size = 0;
    return -1;
  }
  // Only reads on the managed connection re-enable its read events; any other descriptor is just
  // read.
  if (socket == conn_) {
    ++reads_;
    if (connWatch_) connWatch_->SetReadEnabled(true);
  }
  if (socket == conn_ && tls_) {
    const long got = TlsRead(buffer, static_cast<std::size_t>(size));
    size = static_cast<int>(got > 0 ? got : 0);
    // size holds the byte count; the return is -1 when nothing came, otherwise that count, which
    // is 0 on close.
    return got >= 0 ? size : -1;
  }
  ssize_t n;
  do n = ::recv(socket, buffer, static_cast<std::size_t>(size), 0);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    size = 0;
    if (errno != EAGAIN) ReportErrno(socket, errno);
    return -1;
  }
  size = static_cast<int>(n);
  return size;
}

int TSockets::SSend(int socket, const char* buffer, int& size) {
  if (socket == -1) {
    // Sending to no socket sends nothing and returns 0.
    size = 0;
    return 0;
  }
  const int wanted = size;
  if (socket == conn_ && tls_) {
    const TTlsClient::Result sent = tls_->Write(buffer, static_cast<std::size_t>(size));
    size = static_cast<int>(sent.bytes > 0 ? sent.bytes : 0);
    if (sent.wait != TTlsClient::Wait::None && connWatch_) connWatch_->SetWriteEnabled(true);
    if (!sent.error.empty()) Report(socket, 0, sent.error);
    // -1 when no byte went out, a TLS wait included.
    return sent.bytes > 0 ? size : -1;
  }
  ssize_t n;
  do n = ::send(socket, buffer, static_cast<std::size_t>(size), MSG_NOSIGNAL);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    size = 0;
    if (errno == EAGAIN) {
      // Only the managed connection gets a write event that tells when to retry.
      if (socket == conn_ && connWatch_) connWatch_->SetWriteEnabled(true);
    } else {
      ReportErrno(socket, errno);
    }
    return -1;
  }
  size = static_cast<int>(n);
  // A partial send asks for a write event so the caller learns when the rest can go.
  if (socket == conn_ && connWatch_ && size < wanted) connWatch_->SetWriteEnabled(true);
  return size;
}

bool TSockets::ListenOn(const std::string& port) {
  // The listener is IPv4 only and binds to all interfaces.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    ReportErrno(0, errno);
    return false;
  }
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);  // not blocked by old TIME_WAITs
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<uint16_t>(ResolvePort(port)));
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  // A failure in any of the three steps closes the socket and reports the errno saved before close
  // could change it.
  if (!SetNonBlocking(fd) || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::listen(fd, 5) != 0) {
    int err = errno;
    ::close(fd);
    ReportErrno(fd, err);
    return false;
  }
  listen_ = fd;
  listenWatch_ = std::make_unique<platform::FdWatcher>(fd);
  listenWatch_->OnReadable = [this] { OnListenerReadable(); };
  listenWatch_->SetReadEnabled(true);
  return true;
}

void TSockets::Listen() {
  if (Port.empty()) return Report(0, 0, "No Port Specified");
  // An earlier listener closes before the new one opens, even when the new one then fails.
  CancelListen();
  ListenOn(Port);
}

bool TSockets::ListenOnFreePort() {
  int& last = FreePortCounter();
  // The search restarts above 1023 once the last port found is past 15884; for example, last 2000
  // tries 2001 to 16384 in turn.
  if (last > 15884) last = 1023;
  CancelListen();
  const bool wasQuiet = quiet_;
  // Quiet mode keeps each busy port from raising an error; the caller's own mode is restored
  // afterwards.
  quiet_ = true;
  bool found = false;
  for (int port = last + 1; port <= 16384 && !found; ++port) {
    failedQuietly_ = false;
    if (ListenOn(std::to_string(port))) {
      // Port and the shared counter both keep the port found, so the next search starts above it.
      Port = std::to_string(port);
      last = port;
      found = true;
    }
  }
  quiet_ = wasQuiet;
  // False when no port up to 16384 could be opened; nothing is reported then.
  return found;
}

void TSockets::OnListenerReadable() {
  // Same rule as for reads: if OnSessionAvailable made no Accept, the listener is muted until an
  // Accept turns it back on.
  const unsigned long acceptsBefore = accepts_;
  const int fd = listen_;
  std::weak_ptr<int> alive = alive_;
  if (OnSessionAvailable) OnSessionAvailable(*this, fd);
  if (!alive.expired() && listen_ == fd && accepts_ == acceptsBefore && listenWatch_)
    listenWatch_->SetReadEnabled(false);
}

int TSockets::Accept() {
  ++accepts_;
  if (listenWatch_) listenWatch_->SetReadEnabled(true);
  int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) {
    ReportErrno(listen_, errno);
    return -1;
  }
  // Accepting replaces any current connection, which is dropped abortively; the listener stays
  // open.
  CloseConnection(true);
  conn_ = fd;
  output_.clear();
  WatchConnection(false);
  return fd;
}

void TSockets::CancelListen() {
  if (listen_ < 0) return;
  listenWatch_.reset();
  ::shutdown(listen_, SHUT_RDWR);
  // A zero linger makes the listener's close immediate.
  SetLinger(listen_, true);
  int fd = listen_;
  listen_ = -1;
  if (::close(fd) != 0) ReportErrno(fd, errno);
}

void TSockets::CloseConnection(bool abortive) {
  // Kept before StopConnecting clears it: output queued during a connect is never flushed.
  const bool wasConnecting = connecting_;
  StopConnecting();
  // With no socket, as while a name is looked up, the queued output is simply dropped.
  if (conn_ < 0) {
    output_.clear();
    return;
  }
  connWatch_.reset();
  // A QUIT still waiting goes out first (not before the connection exists).
  if (!abortive && !wasConnecting && !output_.empty()) FlushOutput();
  output_.clear();
  // A graceful close sends the TLS shutdown; an abortive close, or one made mid-handshake, skips
  // it.
  if (tls_ && !handshaking_ && !abortive) tls_->Shutdown();
  tls_.reset();
  handshaking_ = false;
  ::shutdown(conn_, SHUT_RDWR);
  // abortive chooses between a reset (zero linger) and a normal close.
  SetLinger(conn_, abortive);
  int fd = conn_;
  conn_ = -1;
  if (::close(fd) != 0) ReportErrno(fd, errno);
}

void TSockets::Disconnect(bool abortive) { CloseConnection(abortive); }

int TSockets::ReleaseConnection() {
  // A TLS session cannot be handed over with the bare descriptor.
  if (conn_ < 0 || connecting_ || tls_) return -1;
  // From here the caller owns the descriptor: there is no watcher and no queued output, and
  // closing this object leaves it open.
  connWatch_.reset();
  output_.clear();
  const int fd = conn_;
  conn_ = -1;
  return fd;
}

std::string TSockets::GetLocalAddress(int socket) const {
  sockaddr_storage local{};
  socklen_t len = sizeof local;
  // A failed query gives the same text as an unknown family does in AddressText.
  if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &len) != 0) return "0.0.0.0";
  return AddressText(reinterpret_cast<sockaddr*>(&local), len);
}

std::string TSockets::GetPeerAddress(int socket) const {
  sockaddr_storage peer{};
  socklen_t len = sizeof peer;
  if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &len) != 0) return "0.0.0.0";
  return AddressText(reinterpret_cast<sockaddr*>(&peer), len);
}

std::string TSockets::GetLocalHostName() {
  // One byte more than gethostname may fill, so the name stays NUL-terminated even if it is cut.
  char name[129] = {};
  if (::gethostname(name, 128) != 0) return {};
  return name;
}

std::string TSockets::GetLocalHostAddress() { return ResolveAddress(GetLocalHostName()); }

std::vector<std::string> TSockets::LocalIPv4Addresses() {
  std::vector<std::string> found, loopback;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return found;
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    // Only interfaces that are up and carry an IPv4 address count.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
    const std::string text = AddressText(i->ifa_addr, sizeof(sockaddr_in));
    (i->ifa_flags & IFF_LOOPBACK ? loopback : found).push_back(text);
  }
  ::freeifaddrs(list);
  // Loopback addresses come last, after all others.
  found.insert(found.end(), loopback.begin(), loopback.end());
  return found;
}

int TSockets::NameLookups() { return NameLookupCount(); }

// The dotted address when the name has one: the callers compare it with
// dotted texts.
std::string TSockets::ResolveAddress(const std::string& host) {
  if (const auto numeric = NumericAddress(host)) return AddressText(*numeric);
  if (!PlausibleHostName(host)) return "0.0.0.0";
  CountNameLookup();
  // This lookup runs on the calling thread and may block until the resolver answers.
  const TNameAnswer answer = CurrentNameResolver()(host);
  for (const TResolvedAddress& address : answer.addresses)
    if (address.Family() == AF_INET) return AddressText(address);
  return answer.addresses.empty() ? "0.0.0.0" : AddressText(answer.addresses.front());
}
