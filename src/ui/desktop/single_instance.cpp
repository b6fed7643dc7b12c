#include "ui/desktop/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "ui/desktop/qt_text.h"

namespace {

// A hand-over holds a few links; anything longer is not one, and the
// connection is dropped rather than read on.
constexpr qint64 kLongestHandOver = 64 * 1024;
constexpr int kMostArguments = 64;
// The other program is on this machine and answers at once if it is there
// at all; these bound a start that finds a program hanging.
constexpr int kConnectMs = 1000;
constexpr int kWriteMs = 2000;

// A line a argument; a newline inside one cannot come from a shell's link.
std::vector<std::string> SplitArguments(const QByteArray& bytes) {
  std::vector<std::string> arguments;
  for (const QByteArray& line : bytes.split('\n')) {
    if (line.isEmpty()) continue;
    if (static_cast<int>(arguments.size()) == kMostArguments) break;
    arguments.push_back(line.toStdString());
  }
  return arguments;
}

// The socket's file name, and the room a socket path has.
constexpr int kSocketNameLength = 23;  // "murmel-" and 16 hex digits
constexpr std::size_t kLongestSocketPath = sizeof(sockaddr_un::sun_path) - 1;

// The folder is the user's alone; made (for the user alone) when missing
// and `make` allows.
bool UsersOwnFolder(const std::string& path, bool make) {
  if (path.empty() || path.front() != '/' || path.size() + 1 + kSocketNameLength > kLongestSocketPath) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT || !make) return false;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (::lstat(path.c_str(), &st) != 0) return false;
  }
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// What one later start's connection has said so far.
struct THandOverState {
  QByteArray bytes;
  bool refused = false;
};

}  // namespace

std::string TSingleInstance::PrivateSocketFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && UsersOwnFolder(runtime, false)) return runtime;
  if (const char* home = std::getenv("HOME"); home && *home) {
    const std::string cache = std::string(home) + "/.cache";
    QDir().mkpath(QString::fromStdString(cache));
    if (UsersOwnFolder(cache + "/murmel", true)) return cache + "/murmel";
  }
  const std::string shared = "/tmp/murmel-" + std::to_string(::getuid());
  if (UsersOwnFolder(shared, true)) return shared;
  return {};
}

bool TSingleInstance::PeerIsThisUser(int socketDescriptor) {
  ucred peer{};
  socklen_t length = sizeof peer;
  if (socketDescriptor < 0 || ::getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
  return length == sizeof peer && peer.uid == ::getuid();
}

TSingleInstance::TSingleInstance(const std::string& home, const std::string& folder) {
  const std::string place = folder.empty() ? PrivateSocketFolder() : folder;
  if (place.empty()) return;
  // The same home folder, however it was written, is the same program.
  const QString canonical = QDir(ToQString(home)).canonicalPath();
  const QByteArray digest =
      QCryptographicHash::hash((canonical.isEmpty() ? ToQString(home) : canonical).toUtf8(), QCryptographicHash::Sha256);
  name_ = ToQString(place) + QStringLiteral("/murmel-") + QString::fromLatin1(digest.toHex().left(16));
}

TSingleInstance::~TSingleInstance() {
  if (server_) server_->close();
}

// Called before any window exists: the user waits for the program either
// way, and a local socket answers at once or refuses at once.
bool TSingleInstance::HandOver(const std::vector<std::string>& arguments) {
  if (name_.isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kConnectMs)) return false;
  // Whoever listens there must be this user's program: the links are
  // nobody else's to read.
  if (!PeerIsThisUser(static_cast<int>(socket.socketDescriptor()))) {
    socket.abort();
    return false;
  }
  QByteArray bytes;
  for (const std::string& argument : arguments) {
    QByteArray line = QByteArray::fromStdString(argument);
    line.replace('\n', ' ');
    bytes += line + '\n';
  }
  // An empty hand-over still says "come to the front".
  if (bytes.isEmpty()) bytes = "\n";
  socket.write(bytes);
  socket.flush();
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(kWriteMs)) return false;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kWriteMs);
  return true;
}

bool TSingleInstance::Listen() {
  if (name_.isEmpty()) return false;
  server_ = new QLocalServer(this);
  // Only this user may hand links over.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &TSingleInstance::Accept);
  if (server_->listen(name_)) return true;
  // A socket a program that crashed left behind: nobody answered on it
  // (HandOver came first), so it is taken over.
  QLocalServer::removeServer(name_);
  return server_->listen(name_);
}

void TSingleInstance::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsThisUser(static_cast<int>(socket->socketDescriptor()))) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    auto state = std::make_shared<THandOverState>();
    QPointer<TSingleInstance> self(this);
    connect(socket, &QLocalSocket::readyRead, socket, [socket, state] {
      state->bytes += socket->readAll();
      if (state->bytes.size() > kLongestHandOver) {
        state->refused = true;
        socket->abort();
      }
    });
    // A later start writes its few lines and closes at once; one that
    // lingers is not a start of ours.
    QTimer::singleShot(kSilenceMs, socket, [socket, state] {
      state->refused = true;
      socket->abort();
    });
    // Everything is in when the other start closes its end.
    connect(socket, &QLocalSocket::disconnected, this, [self, socket, state] {
      if (state->refused) return;
      state->bytes += socket->readAll();
      if (!self || state->bytes.size() > kLongestHandOver || state->bytes.isEmpty()) return;
      if (self->OnArguments) self->OnArguments(SplitArguments(state->bytes));
    });
  }
}
