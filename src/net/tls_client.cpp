#include "net/tls_client.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/background_work.h"

int RecordVerifyProblem(int ok, X509_STORE_CTX* store);

namespace {

// Made once, on a worker; handed to the UI thread by the worker's answer and
// kept for the life of the process.
SSL_CTX* g_context = nullptr;
bool g_preparing = false;
std::vector<std::function<void()>>& Waiting() {
  static std::vector<std::function<void()>> waiting;
  return waiting;
}

SSL_CTX* MakeContext() {
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  if (!context) return nullptr;
  SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
  // The system's authorities; what cannot be read leaves the store empty,
  // and every certificate then goes to the user's judgement.
  SSL_CTX_set_default_verify_paths(context);
  // Writes may be taken in part, and retried from wherever the rest of the
  // output has moved to.
  SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  SSL_CTX_set_verify(context, SSL_VERIFY_PEER, RecordVerifyProblem);
  return context;
}

std::string OpenSslReason() {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return {};
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  const char* reason = ERR_reason_error_string(code);
  return reason ? reason : text;
}

}  // namespace

// The chain check goes on past every problem so that the handshake ends and
// the user can be shown the certificate; the first problem is kept as the
// reason.
int RecordVerifyProblem(int ok, X509_STORE_CTX* store) {
  if (ok) return 1;
  auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  auto* client = ssl ? static_cast<TTlsClient*>(SSL_get_app_data(ssl)) : nullptr;
  if (client && client->firstVerifyError_ == 0) client->firstVerifyError_ = X509_STORE_CTX_get_error(store);
  return 1;
}

bool TTlsClient::ContextReady() { return g_context != nullptr; }

void TTlsClient::PrepareContext(std::function<void()> ready) {
  if (g_context) return ready();
  // OpenSSL writes to its socket with write(), which raises SIGPIPE on a
  // connection the server has closed and would end the program: the
  // failure is taken as an error of the write instead, as every other send
  // of the program already does (MSG_NOSIGNAL). A handler somebody set is
  // left alone.
  struct sigaction current {};
  if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) ::signal(SIGPIPE, SIG_IGN);
  Waiting().push_back(std::move(ready));
  if (g_preparing) return;
  g_preparing = true;
  auto made = std::make_shared<SSL_CTX*>(nullptr);
  const auto finish = [made] {
    g_preparing = false;
    if (!g_context) g_context = *made;
    else if (*made) SSL_CTX_free(*made);
    std::vector<std::function<void()>> waiting;
    waiting.swap(Waiting());
    for (auto& call : waiting) call();
  };
  if (!platform::RunInBackground([made] { *made = MakeContext(); }, finish)) {
    *made = MakeContext();  // no thread to be had: better late than never
    finish();
  }
}

std::unique_ptr<TTlsClient> TTlsClient::Start(int fd, const std::string& peerName,
                                              const std::string& clientCertificate, std::string& error) {
  if (!g_context) {
    error = "le impostazioni della connessione sicura non sono disponibili";
    return nullptr;
  }
  ERR_clear_error();
  SSL* ssl = SSL_new(g_context);
  if (!ssl) {
    error = "connessione sicura non disponibile (" + OpenSslReason() + ")";
    return nullptr;
  }
  std::unique_ptr<TTlsClient> client(new TTlsClient(ssl));
  SSL_set_fd(ssl, fd);
  SSL_set_connect_state(ssl);
  X509_VERIFY_PARAM* check = SSL_get0_param(ssl);
  // An address is checked as an address; a name is also announced (SNI), so
  // that a server with many names shows the right certificate.
  if (X509_VERIFY_PARAM_set1_ip_asc(check, peerName.c_str()) != 1) {
    ERR_clear_error();
    SSL_set_tlsext_host_name(ssl, peerName.c_str());
    SSL_set1_host(ssl, peerName.c_str());
  }
  if (!clientCertificate.empty()) {
    if (SSL_use_certificate_chain_file(ssl, clientCertificate.c_str()) != 1 ||
        SSL_use_PrivateKey_file(ssl, clientCertificate.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_check_private_key(ssl) != 1) {
      error = "il certificato client \"" + clientCertificate +
              "\" non si può usare: serve un file PEM con il certificato e la sua chiave (" + OpenSslReason() + ")";
      return nullptr;
    }
  }
  return client;
}

TTlsClient::TTlsClient(SSL* ssl) : ssl_(ssl) { SSL_set_app_data(ssl_, this); }

TTlsClient::~TTlsClient() { SSL_free(ssl_); }

TTlsClient::Result TTlsClient::Failure(int ret, const char* during) {
  Result result;
  const int saved = errno;
  const int kind = SSL_get_error(ssl_, ret);
  // Many servers hang up without the TLS close notification; OpenSSL 3
  // calls that an error, but it is a close like any other.
  if (kind == SSL_ERROR_SSL && ERR_GET_REASON(ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING) {
    ERR_clear_error();
    result.closed = true;
    return result;
  }
  switch (kind) {
    case SSL_ERROR_WANT_READ:
      result.wait = Wait::Read;
      return result;
    case SSL_ERROR_WANT_WRITE:
      result.wait = Wait::Write;
      return result;
    case SSL_ERROR_ZERO_RETURN:
      result.closed = true;
      return result;
    case SSL_ERROR_SYSCALL: {
      const std::string reason = OpenSslReason();
      if (!reason.empty()) result.error = std::string(during) + " (" + reason + ")";
      else if (ret == 0 || saved == 0) result.closed = true;  // the peer hung up without a close notification
      else result.error = std::string(during) + " (" + std::strerror(saved) + ")";
      result.reset = saved == ECONNRESET;
      return result;
    }
    default: {
      const std::string reason = OpenSslReason();
      result.error = std::string(during) + (reason.empty() ? "" : " (" + reason + ")");
      return result;
    }
  }
}

TTlsClient::Result TTlsClient::Handshake() {
  ERR_clear_error();
  const int ret = SSL_connect(ssl_);
  if (ret != 1) {
    Result result = Failure(ret, "negoziazione della connessione sicura non riuscita");
    // A server that hangs up on our hello resets the connection when the
    // hello was still unread: a close all the same.
    if (result.closed || result.reset) {
      result.closed = false;
      result.error = "il server ha chiuso la connessione durante la negoziazione della connessione sicura";
    }
    return result;
  }
  X509* certificate = SSL_get1_peer_certificate(ssl_);
  peer_.certificate = DescribeCertificate(certificate);
  X509_free(certificate);
  long problem = firstVerifyError_;
  if (problem == 0) problem = SSL_get_verify_result(ssl_);
  peer_.verified = certificate && problem == X509_V_OK;
  peer_.problem = certificate ? CertificateProblemText(problem) : "il server non ha mostrato alcun certificato";
  Result done;
  done.bytes = 1;
  return done;
}

TTlsClient::Result TTlsClient::Read(char* buffer, std::size_t size) {
  ERR_clear_error();
  std::size_t got = 0;
  const int ret = SSL_read_ex(ssl_, buffer, size, &got);
  if (ret == 1) {
    Result result;
    result.bytes = static_cast<long>(got);
    return result;
  }
  return Failure(ret, "errore della connessione sicura");
}

TTlsClient::Result TTlsClient::Write(const char* data, std::size_t size) {
  ERR_clear_error();
  std::size_t sent = 0;
  const int ret = SSL_write_ex(ssl_, data, size, &sent);
  if (ret == 1) {
    Result result;
    result.bytes = static_cast<long>(sent);
    return result;
  }
  return Failure(ret, "errore della connessione sicura");
}

TTlsClient::Result TTlsClient::Peek() {
  ERR_clear_error();
  char probe;
  std::size_t got = 0;
  const int ret = SSL_peek_ex(ssl_, &probe, 1, &got);
  if (ret == 1) {
    Result result;
    result.bytes = static_cast<long>(got);
    return result;
  }
  return Failure(ret, "errore della connessione sicura");
}

bool TTlsClient::Pending() const { return SSL_pending(ssl_) > 0; }

void TTlsClient::Shutdown() {
  ERR_clear_error();
  SSL_shutdown(ssl_);
  ERR_clear_error();
}
