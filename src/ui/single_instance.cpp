#include "ui/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <unistd.h>

#include "ui/qt_text.h"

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

}  // namespace

TSingleInstance::TSingleInstance(const std::string& home) {
  // The same home folder, however it was written, is the same program.
  const QString canonical = QDir(ToQString(home)).canonicalPath();
  const QByteArray digest =
      QCryptographicHash::hash((canonical.isEmpty() ? ToQString(home) : canonical).toUtf8(), QCryptographicHash::Sha256);
  name_ = QStringLiteral("murmel-%1-%2").arg(getuid()).arg(QString::fromLatin1(digest.toHex().left(16)));
}

TSingleInstance::~TSingleInstance() {
  if (server_) server_->close();
}

// Called before any window exists: the user waits for the program either
// way, and a local socket answers at once or refuses at once.
bool TSingleInstance::HandOver(const std::vector<std::string>& arguments) {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kConnectMs)) return false;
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
    auto buffer = std::make_shared<QByteArray>();
    QPointer<TSingleInstance> self(this);
    connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
      *buffer += socket->readAll();
      if (buffer->size() > kLongestHandOver) socket->abort();
    });
    // Everything is in when the other start closes its end.
    connect(socket, &QLocalSocket::disconnected, this, [self, socket, buffer] {
      *buffer += socket->readAll();
      if (!self || buffer->size() > kLongestHandOver || buffer->isEmpty()) return;
      if (self->OnArguments) self->OnArguments(SplitArguments(*buffer));
    });
  }
}
