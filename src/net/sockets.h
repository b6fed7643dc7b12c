#pragma once
// The TCP stream socket of the program: server links, DCC chats and file
// transfers all go through it. It never blocks the user interface (except for
// host-name lookups) and reports everything as events on the UI thread, one
// at a time.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform {
class FdWatcher;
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

  std::string IPAddr;  // dotted address, host name, or one decimal 32-bit number
  std::string Port;    // service name or decimal number
  int MaximumReceiveLength = 8192;
  bool NonBlocking = true;
  int Timeout = 30;
  // Small writes leave at once instead of waiting for the peer's TCP
  // acknowledgement: the DCC protocols answer every block with four bytes,
  // and Nagle's rule would hold each answer for the peer's delayed ACK.
  bool NoDelay = false;

  Event OnDataAvailable;
  Event OnDataNeeded;
  Event OnSessionClosed;
  Event OnSessionAvailable;
  Event OnSessionConnected;
  ErrorEvent OnErrorOccurred;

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

  std::string GetLocalAddress(int socket) const;
  std::string GetPeerAddress(int socket) const;
  static std::string GetLocalHostName();
  static std::string GetLocalHostAddress();
  static std::string ResolveAddress(const std::string& host);
  // How many host names were looked up so far (each one may wait on the
  // network): tests check that reply handling never does.
  static int NameLookups();

  int ConnectedSocket() const { return conn_; }
  int ListeningSocket() const { return listen_; }
  bool Connecting() const { return connecting_; }

  // The free-port search continues from here, process-wide.
  static int LastFreePort();
  static void SetLastFreePort(int port);

 private:
  void Report(int socket, int error, const std::string& msg);
  void ReportErrno(int socket, int posixErrno);
  bool ListenOn(const std::string& port);
  void WatchConnection(bool connecting);
  void OnConnectionReadable();
  void OnConnectionWritable();
  void OnListenerReadable();
  bool FlushOutput();
  void CloseConnection(bool abortive);

  int conn_ = -1;
  int listen_ = -1;
  bool connecting_ = false;
  bool quiet_ = false;         // the free-port search: failures only end an attempt
  bool failedQuietly_ = false;
  unsigned long reads_ = 0;    // receive calls made; a read event nobody served pauses reading
  unsigned long accepts_ = 0;
  std::string output_;
  std::unique_ptr<platform::FdWatcher> connWatch_;
  std::unique_ptr<platform::FdWatcher> listenWatch_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
