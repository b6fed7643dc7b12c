#pragma once
// The TLS side of an outgoing connection, on a non-blocking socket that is
// already connected: every call does what it can at once and says whether it
// waits for the socket to become readable or writable.
//
// The peer's certificate is checked against the system's trusted authorities
// (OpenSSL's default places, so SSL_CERT_FILE and SSL_CERT_DIR count) and the
// server's name or address, but a failed check does not end the handshake:
// the connection is made, and whoever opened it decides, from Peer(),
// whether to go on.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "net/peer_certificate.h"

typedef struct ssl_st SSL;

class TTlsClient {
 public:
  enum class Wait { None, Read, Write };
  struct Result {
    long bytes = 0;  // > 0: bytes moved
    Wait wait = Wait::None;
    bool closed = false;  // the peer ended the session
    bool reset = false;   // the peer reset the connection (error is set too)
    std::string error;    // in Italian; empty when nothing failed
  };

  // Whether the process-wide settings (the trusted authorities) are loaded.
  // Loading reads files, so it is done once, on a worker thread: `ready`
  // runs on the UI thread when it is over (at once when it already is).
  static bool ContextReady();
  static void PrepareContext(std::function<void()> ready);

  // On the connected socket `fd`; `peerName` is the host name or address
  // the certificate must name; `clientCertificate`, when not empty, a PEM
  // file with the user's certificate and its key. Null, with `error` set,
  // when it cannot start (the context is not ready, the client certificate
  // cannot be read).
  static std::unique_ptr<TTlsClient> Start(int fd, const std::string& peerName, const std::string& clientCertificate,
                                           std::string& error);
  ~TTlsClient();
  TTlsClient(const TTlsClient&) = delete;
  TTlsClient& operator=(const TTlsClient&) = delete;

  // One step of the handshake: done when bytes > 0 in the answer.
  Result Handshake();
  Result Read(char* buffer, std::size_t size);
  Result Write(const char* data, std::size_t size);
  // Whether application bytes are there to read, without taking them; the
  // session's own records (tickets, the close notification) are handled on
  // the way.
  Result Peek();
  // Bytes already decrypted and waiting, that no readiness of the socket
  // will announce.
  bool Pending() const;
  // Sends the close notification if the socket takes it at once.
  void Shutdown();
  const TTlsPeer& Peer() const { return peer_; }

 private:
  explicit TTlsClient(SSL* ssl);
  Result Failure(int ret, const char* during);
  SSL* ssl_;
  TTlsPeer peer_;
  long firstVerifyError_ = 0;  // the first problem the chain check met
  friend int RecordVerifyProblem(int ok, struct x509_store_ctx_st* store);
};
