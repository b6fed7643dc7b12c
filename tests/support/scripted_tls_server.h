#pragma once
// A TLS server on 127.0.0.1 inside the test process, on a thread of its own,
// for what a real server cannot be made to do: stall the handshake, close at
// once, answer it with bytes that are not TLS, or show whatever certificate
// a test picks (changed between connections). Serving, it plays a minimal
// IRC registration and records every line a client sent.
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptedTlsServer {
 public:
  enum class Mode {
    Stall,             // accepts the connection and never answers anything
    CloseAtOnce,       // accepts and closes at once
    GarbageHandshake,  // answers the ClientHello with bytes that are not TLS
    Serve,             // TLS with the chosen certificate, then IRC: 001 and
                       // 376 after NICK and USER, PONG to PING
  };

  // Listens on a free loopback port at once; Port() is 0 when it could not.
  explicit ScriptedTlsServer(Mode mode = Mode::Serve);
  // Stops the thread (it notices within a tenth of a second) and closes
  // every connection.
  ~ScriptedTlsServer();
  ScriptedTlsServer(const ScriptedTlsServer&) = delete;
  ScriptedTlsServer& operator=(const ScriptedTlsServer&) = delete;

  int Port() const { return port_; }
  // For the connections accepted from now on. Serving without a
  // certificate chosen closes each connection at once.
  void SetMode(Mode mode) { mode_ = mode; }
  // The certificate and key (PEM files) served from the next connection
  // on; false when they cannot be loaded, and the old ones stay.
  bool UseCertificate(const std::string& certFile, const std::string& keyFile);

  // Connections accepted so far, in any mode.
  int Connections() const { return connections_; }
  // TLS handshakes completed in Serve mode.
  int Handshakes() const { return handshakes_; }
  // Every line received in Serve mode, of every connection, in order,
  // without the line end.
  std::vector<std::string> Lines() const;
  // Whether a received line contains `text`, looked for newest first (what
  // a test waits for is usually the last line in).
  bool Saw(const std::string& text) const;
  // How many lines came in so far; cheap enough to ask in a busy wait,
  // which must not hold the lock the server's thread adds lines under.
  std::size_t LineCount() const;
  // The place of the first line that contains `text`, or -1.
  int IndexOf(const std::string& text) const;
  // The host name the last client asked for in its handshake (SNI); empty
  // when it named none.
  std::string LastServerName() const;
  // The SHA-256 fingerprint (as TestCertificate gives it) of the
  // certificate the last client showed; empty when it showed none.
  std::string LastClientCertificate() const;
  // Sends raw bytes ("... \r\n" included) to every client being served.
  void Send(const std::string& bytes);
  // Closes every open connection (the clients see the server end them).
  void CloseConnections();

 private:
  struct Connection;
  void Run();
  void Accept();
  void Handle(Connection& c);
  void Flush(Connection& c);
  void HandleLine(Connection& c, const std::string& line);

  int listen_ = -1;
  int port_ = 0;
  std::atomic<Mode> mode_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> closeAll_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> handshakes_{0};
  mutable std::mutex mutex_;  // guards the members below
  struct ssl_ctx_st* context_ = nullptr;  // of the chosen certificate
  std::vector<std::string> lines_;
  std::string outbox_;
  std::string serverName_;
  std::string clientCertificate_;
  std::vector<std::unique_ptr<Connection>> open_;  // the thread's own
  std::thread thread_;
};
