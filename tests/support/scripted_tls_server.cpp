/*
 * A loopback TLS server run by one background thread. Run polls the listening socket and every
 * open connection, Accept adds new connections in the mode set at that moment, and Handle drives
 * each one through handshake, reading, line splitting and writing. Only the thread touches open_
 * and the Connection objects; test threads reach it through atomics and through members guarded by
 * mutex_: lines, outbox, SNI name, client fingerprint and certificate context. Send queues bytes
 * in outbox_, which the thread hands to each handshook connection on its next pass;
 * CloseConnections sets a flag the thread acts on after its next poll.
 */
#include "support/scripted_tls_server.h"

#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "net/peer_certificate.h"

// Per-connection state, owned by the server thread; destroying it frees the TLS object and closes
// the socket, so erasing it from open_ ends the connection.
struct ScriptedTlsServer::Connection {
  ~Connection() {
    if (ssl) SSL_free(ssl);
    if (fd >= 0) ::close(fd);
  }
  int fd = -1;
  Mode mode = Mode::Serve;
  SSL* ssl = nullptr;
  bool handshook = false;
  bool answered = false;  // the garbage went out
  bool closed = false;
  // in holds decrypted bytes not yet ended by a newline; out holds bytes SSL_write has not yet
  // taken.
  std::string in;
  std::string out;
  // Registration state: the welcome goes out once, after a nonempty NICK and a USER, in either
  // order.
  std::string nick;
  bool gotUser = false;
  bool welcomed = false;
};

namespace {

// The first word of an IRC line, upper-cased, and its first parameter.
std::pair<std::string, std::string> CommandOf(const std::string& line) {
  // A leading ':' prefix is skipped up to the first space. Example: ":n!u@h privmsg #c :hi there"
  // gives "PRIVMSG" and "#c"; "PING :abc def" gives "PING" and "abc def", since a trailing
  // parameter keeps its spaces.
  std::size_t at = 0;
  if (!line.empty() && line[0] == ':') at = line.find(' ') == std::string::npos ? line.size() : line.find(' ') + 1;
  // find gives npos when no space follows the command; min turns that into the line's end.
  const std::size_t end = std::min(line.find(' ', at), line.size());
  std::string command = line.substr(at, end - at);
  std::transform(command.begin(), command.end(), command.begin(), [](unsigned char ch) { return std::toupper(ch); });
  std::string param;
  if (end < line.size()) {
    param = line.substr(end + 1);
    if (!param.empty() && param[0] == ':')
      param.erase(0, 1);
    else
      param = param.substr(0, param.find(' '));
  }
  return {command, param};
}

}  // namespace

ScriptedTlsServer::ScriptedTlsServer(Mode mode) : mode_(mode) {
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int on = 1;
  ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0: the system picks a free one while binding, so no other program
  // can take it between the choice and the bind.
  socklen_t len = sizeof a;
  // On any failure listen_ is -1, port_ stays 0 and no thread starts, so the destructor has
  // nothing to join.
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 16) != 0 ||
      ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    ::close(listen_);
    listen_ = -1;
    return;
  }
  port_ = ntohs(a.sin_port);
  // The thread starts last, once listen_ and port_ are final, since Run reads listen_ without the
  // lock.
  thread_ = std::thread([this] { Run(); });
}

// The thread is joined before open_, the listening socket and the context are freed, because Run
// uses all three until it sees stop_.
ScriptedTlsServer::~ScriptedTlsServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  open_.clear();
  if (listen_ >= 0) ::close(listen_);
  if (context_) SSL_CTX_free(context_);
}

bool ScriptedTlsServer::UseCertificate(const std::string& certFile, const std::string& keyFile) {
  // The new context is built and checked before the lock is taken, so a file that fails leaves the
  // context in use untouched.
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  if (!context) return false;
  if (SSL_CTX_use_certificate_chain_file(context, certFile.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_check_private_key(context) != 1) {
    ERR_clear_error();
    SSL_CTX_free(context);
    return false;
  }
  // Asks for a client certificate and takes any, or none: the tests look
  // at which one came.
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, [](int, X509_STORE_CTX*) { return 1; });
  // Partial writes let Flush erase just the bytes SSL_write took; the moving-buffer mode allows a
  // retry after WANT_WRITE with c.out's data pointer, which moves as bytes are erased or appended.
  SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  std::lock_guard<std::mutex> lock(mutex_);
  // Connections already made hold their own reference.
  if (context_) SSL_CTX_free(context_);
  context_ = context;
  return true;
}

std::vector<std::string> ScriptedTlsServer::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

bool ScriptedTlsServer::Saw(const std::string& text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto line = lines_.rbegin(); line != lines_.rend(); ++line)
    if (line->find(text) != std::string::npos) return true;
  return false;
}

std::size_t ScriptedTlsServer::LineCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_.size();
}

int ScriptedTlsServer::IndexOf(const std::string& text) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}

std::string ScriptedTlsServer::LastServerName() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return serverName_;
}

std::string ScriptedTlsServer::LastClientCertificate() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clientCertificate_;
}

void ScriptedTlsServer::Send(const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  outbox_ += bytes;
}

// Only sets the flag; the thread clears open_ after its next poll returns, within the 50 ms
// timeout.
void ScriptedTlsServer::CloseConnections() { closeAll_ = true; }

void ScriptedTlsServer::Run() {
  // OpenSSL writes to the socket with write(): a client gone would end
  // the test program with SIGPIPE. Blocked on this thread, the write fails
  // with EPIPE instead.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  std::vector<pollfd> fds;
  while (!stop_) {
    fds.clear();
    // fds[0] is always the listening socket and only its revents are read; Handle tries every
    // connection on each pass anyway.
    fds.push_back({listen_, POLLIN, 0});
    // POLLOUT is asked for only while bytes wait, otherwise poll would return at once for every
    // writable socket.
    for (const auto& c : open_) fds.push_back({c->fd, static_cast<short>(POLLIN | (c->out.empty() ? 0 : POLLOUT)), 0});
    // The timeout bounds how long stopping and Send wait for the thread.
    ::poll(fds.data(), fds.size(), 50);
    // exchange(false) consumes one request; connections accepted after it, just below, stay open.
    if (closeAll_.exchange(false)) open_.clear();
    if (fds[0].revents & POLLIN) Accept();
    std::string outbox;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Swapping empties outbox_ under the lock, so queued bytes go out in one pass only;
      // connections not yet handshook never get them.
      outbox.swap(outbox_);
    }
    for (auto& c : open_) {
      if (c->handshook) c->out += outbox;
      Handle(*c);
    }
    // Closed connections are dropped after every one was handled this pass.
    open_.erase(std::remove_if(open_.begin(), open_.end(), [](const auto& c) { return c->closed; }), open_.end());
  }
}

void ScriptedTlsServer::Accept() {
  // Accepts until accept4 fails, which on the nonblocking socket happens once none wait, so a
  // burst of clients is taken in one pass.
  for (;;) {
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    // Counted before the mode is looked at, so CloseAtOnce connections and Serve connections
    // without a certificate count too.
    ++connections_;
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->mode = mode_;
    // continue drops the unique_ptr, so the socket closes right after accepting.
    if (c->mode == Mode::CloseAtOnce) continue;  // closed by the destructor
    if (c->mode == Mode::Serve) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!context_) continue;  // nothing to show: the client sees a close
      c->ssl = SSL_new(context_);
      SSL_set_fd(c->ssl, fd);
      // Accept state: the handshake runs later in Handle, one nonblocking step per pass.
      SSL_set_accept_state(c->ssl);
    }
    open_.push_back(std::move(c));
  }
}

void ScriptedTlsServer::Handle(Connection& c) {
  if (c.mode != Mode::Serve) {
    // Reads and drops what comes, so that a close is noticed; the stalling
    // server answers nothing, the other answers the first bytes once.
    char buffer[4096];
    ssize_t n;
    // Drains until recv returns 0 (peer closed), an error, or EAGAIN; only the first two mark the
    // connection closed.
    while ((n = ::recv(c.fd, buffer, sizeof buffer, 0)) > 0) {
      // The reply goes out once, on the first bytes read, whatever they are.
      if (c.mode == Mode::GarbageHandshake && !c.answered) {
        unsigned char garbage[256];
        RAND_bytes(garbage, sizeof garbage);
        // No TLS record starts with this byte (content types are 20 to 24).
        garbage[0] = 'G';
        ::send(c.fd, garbage, sizeof garbage, MSG_NOSIGNAL);
        c.answered = true;
      }
    }
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) c.closed = true;
    return;
  }
  if (!c.handshook) {
    // Retried each pass until it completes; WANT_READ or WANT_WRITE mean the bytes are not there
    // yet, any other error ends the connection.
    const int rc = SSL_do_handshake(c.ssl);
    if (rc != 1) {
      const int error = SSL_get_error(c.ssl, rc);
      if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) c.closed = true;
      ERR_clear_error();
      return;
    }
    c.handshook = true;
    ++handshakes_;
    // Name and fingerprint overwrite the previous ones, so they describe the most recent completed
    // handshake.
    const char* name = SSL_get_servername(c.ssl, TLSEXT_NAMETYPE_host_name);
    // get1 returns a counted reference, freed below once the fingerprint is taken.
    X509* peer = SSL_get1_peer_certificate(c.ssl);
    std::lock_guard<std::mutex> lock(mutex_);
    serverName_ = name ? name : "";
    clientCertificate_ = peer ? Sha256Fingerprint(peer) : "";
    if (peer) X509_free(peer);
  }
  char buffer[4096];
  for (;;) {
    // Reads all OpenSSL has before splitting, since a record may hold several lines or part of
    // one.
    const int n = SSL_read(c.ssl, buffer, sizeof buffer);
    if (n > 0) {
      c.in.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    const int error = SSL_get_error(c.ssl, n);
    ERR_clear_error();
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) c.closed = true;
    break;
  }
  // Only complete lines are handled; a tail without '\n' waits in c.in. A CR before the LF is
  // dropped, so "NICK a\r\n" and "NICK a\n" give the same line.
  for (std::size_t end; (end = c.in.find('\n')) != std::string::npos;) {
    std::string line = c.in.substr(0, end);
    c.in.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    HandleLine(c, line);
  }
  // Flush writes nothing when the read found the peer gone, since closed is checked first.
  Flush(c);
}

void ScriptedTlsServer::HandleLine(Connection& c, const std::string& line) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Every line is recorded, whatever its command, empty ones included.
    lines_.push_back(line);
  }
  const auto [command, param] = CommandOf(line);
  if (command == "PING") {
    // Echoes the first parameter or trailing text: "PING :x y" gets ":scripted.test PONG
    // scripted.test :x y".
    c.out += ":scripted.test PONG scripted.test :" + param + "\r\n";
  } else if (command == "NICK") {
    c.nick = param;
  } else if (command == "USER") {
    c.gotUser = true;
  }
  // Checked after each line, so the welcome follows whichever of NICK and USER comes second, once
  // per connection; a later NICK changes c.nick and sends nothing.
  if (!c.welcomed && c.gotUser && !c.nick.empty()) {
    c.welcomed = true;
    c.out += ":scripted.test 001 " + c.nick + " :Benvenuto\r\n:scripted.test 376 " + c.nick + " :Fine\r\n";
  }
}

void ScriptedTlsServer::Flush(Connection& c) {
  // With partial writes on, n is the count of bytes taken; they are erased from the front and the
  // rest waits, with POLLOUT asked on the next poll.
  while (!c.out.empty() && !c.closed) {
    const int n = SSL_write(c.ssl, c.out.data(), static_cast<int>(c.out.size()));
    if (n > 0) {
      c.out.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    const int error = SSL_get_error(c.ssl, n);
    ERR_clear_error();
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) c.closed = true;
    return;
  }
}
