// The local socket that makes one program a home folder: a later start
// hands its arguments over, another home folder is another program, a
// socket left behind by a program that crashed is taken over, the socket
// lives where only the user can reach it, and nothing crosses to or from
// another user or a connection that says nothing.
#include "ui/desktop/single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/event_loop.h"
#include "support/test_app.h"

namespace {

// The process's value of an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

int ConnectRaw(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the other end closed the connection (a read gives end of file).
bool ClosedByPeer(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  char byte;
  return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

// Runs `body` in a child process as the user "nobody"; answers its exit
// code (-1 when it could not run).
int AsAnotherUser(const std::function<int()>& body) {
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(100);
    ::_exit(body());
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(SingleInstance, ALaterStartHandsItsArgumentsToTheFirst) {
  EnsureQtApp();
  const QString home = QDir::tempPath() + "/murmel-single-" + QString::number(QCoreApplication::applicationPid());
  QDir().mkpath(home);
  TSingleInstance first(home.toStdString());
  ASSERT_FALSE(first.HandOver({}));
  ASSERT_TRUE(first.Listen());
  std::vector<std::vector<std::string>> received;
  first.OnArguments = [&](const std::vector<std::string>& arguments) { received.push_back(arguments); };

  // The same folder written another way is the same program.
  TSingleInstance later((home + "/./").toStdString());
  ASSERT_TRUE(later.HandOver({"irc://127.0.0.1/uno", "irc://127.0.0.1/due\nQUIT"}));
  ASSERT_TRUE(platform::RunLoopUntil([&] { return !received.empty(); }, 5000));
  EXPECT_EQ(received.front(), (std::vector<std::string>{"irc://127.0.0.1/uno", "irc://127.0.0.1/due QUIT"}));
  ASSERT_TRUE(TSingleInstance(home.toStdString()).HandOver({}));
  ASSERT_TRUE(platform::RunLoopUntil([&] { return received.size() == 2; }, 5000));
  EXPECT_TRUE(received.back().empty());

  TSingleInstance elsewhere((home + "-altra").toStdString());
  EXPECT_FALSE(elsewhere.HandOver({"irc://127.0.0.1/tre"}));
  QDir(home).removeRecursively();
}

TEST(SingleInstance, ASocketLeftBehindIsTakenOver) {
  EnsureQtApp();
  const std::string home = "/tmp/murmel-crashed-" + std::to_string(QCoreApplication::applicationPid());
  TSingleInstance crashed(home);
  // What a killed program leaves: the socket's file, with nobody on it.
  QFile left(crashed.Name());
  ASSERT_TRUE(left.open(QIODevice::WriteOnly));
  left.close();
  TSingleInstance next(home);
  EXPECT_FALSE(next.HandOver({}));
  EXPECT_TRUE(next.Listen());
  EXPECT_TRUE(TSingleInstance(home).HandOver({}));
}

// The socket is in a folder that is the user's alone: the session's runtime
// folder when it is private, else one made private under the home folder;
// a runtime folder others may enter, or a symbolic link, is passed over.
TEST(SingleInstance, TheSocketLivesInAFolderOnlyTheUserCanEnter) {
  EnsureQtApp();
  const std::string base = MakeTempFolder("murmel-own");
  const std::string runtime = base + "/run";
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  ScopedEnv home("HOME", base + "/casa");
  {
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(TSingleInstance::PrivateSocketFolder(), runtime);
    TSingleInstance instance("/una/casa");
    EXPECT_TRUE(instance.Name().startsWith(QString::fromStdString(runtime + "/murmel-")));
  }
  for (const char* kind : {"open", "link", "unset"}) {
    SCOPED_TRACE(kind);
    const std::string shared = base + "/" + kind;
    if (std::string(kind) == "open") {
      ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
      ::chmod(shared.c_str(), 0777);
    } else if (std::string(kind) == "link") {
      ASSERT_EQ(::symlink(runtime.c_str(), shared.c_str()), 0);
    }
    ScopedEnv xdg("XDG_RUNTIME_DIR", std::string(kind) == "unset" ? "" : shared);
    const std::string folder = TSingleInstance::PrivateSocketFolder();
    EXPECT_EQ(folder, base + "/casa/.cache/murmel");
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
  }
  QDir(QString::fromStdString(base)).removeRecursively();
}

// Another user of the machine, given a way to the socket: what it sends is
// not opened, and a socket it listens on is not handed any link. Needs the
// tests to run as root, which can become somebody else.
TEST(SingleInstance, AnotherUserIsNeitherHeardNorTold) {
  EnsureQtApp();
  if (::getuid() != 0) GTEST_SKIP() << "only root can act as another user here";
  const std::string shared = MakeTempFolder("murmel-shared");
  ::chmod(shared.c_str(), 0777);

  TSingleInstance first("/casa/di/lucia", shared);
  ASSERT_TRUE(first.Listen());
  ::chmod(first.Name().toLocal8Bit().constData(), 0777);
  int heard = 0;
  first.OnArguments = [&](const std::vector<std::string>&) { ++heard; };
  const std::string path = first.Name().toStdString();
  const int sent = AsAnotherUser([&] {
    const int fd = ConnectRaw(path);
    if (fd < 0) return 2;
    const char line[] = "irc://127.0.0.1/segreto?chiave\n";
    return ::send(fd, line, sizeof line - 1, 0) > 0 ? 0 : 3;
  });
  ASSERT_EQ(sent, 0) << "the other user could not reach the socket at all";
  platform::RunLoopUntil([] { return false; }, 300);
  EXPECT_EQ(heard, 0);
  // The same user still gets through.
  ASSERT_TRUE(TSingleInstance("/casa/di/lucia", shared).HandOver({"irc://127.0.0.1/uno"}));
  EXPECT_TRUE(platform::RunLoopUntil([&] { return heard == 1; }, 5000));

  // The other user squats the name of another home's socket.
  const std::string squatted = TSingleInstance("/casa/di/marco", shared).Name().toStdString();
  int ready[2], told[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(told), 0);
  const pid_t squatter = ::fork();
  if (squatter == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, squatted.c_str(), sizeof address.sun_path - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) ::_exit(2);
    ::chmod(address.sun_path, 0777);
    (void)!::write(ready[1], "r", 1);
    const int peer = ::accept(fd, nullptr, nullptr);
    char buffer[256];
    pollfd p{peer, POLLIN, 0};
    ssize_t n = 0;
    if (::poll(&p, 1, 3000) > 0) n = ::recv(peer, buffer, sizeof buffer, 0);
    (void)!::write(told[1], n > 0 ? "y" : "n", 1);
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  TSingleInstance marco("/casa/di/marco", shared);
  EXPECT_FALSE(marco.HandOver({"irc://127.0.0.1/segreto?chiave"}));
  ASSERT_EQ(::read(told[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'n') << "the squatter was handed the link";
  ::waitpid(squatter, nullptr, 0);
  // Nobody of the user's answers there: this start listens in its place.
  EXPECT_TRUE(marco.Listen());
  for (int fd : {ready[0], ready[1], told[0], told[1]}) ::close(fd);
  QDir(QString::fromStdString(shared)).removeRecursively();
}

// Connections that say nothing are closed after a short while, and a real
// start gets through meanwhile.
TEST(SingleInstance, SilentConnectionsAreClosed) {
  EnsureQtApp();
  const std::string folder = MakeTempFolder("murmel-silent");
  ::chmod(folder.c_str(), 0700);
  TSingleInstance first("/casa", folder);
  ASSERT_TRUE(first.Listen());
  std::vector<std::vector<std::string>> received;
  first.OnArguments = [&](const std::vector<std::string>& arguments) { received.push_back(arguments); };
  std::vector<int> silent;
  for (int i = 0; i < 200; ++i) {
    // The listener takes them in between: a full backlog would hold a
    // connect until then.
    if (i % 10 == 0) platform::RunLoopUntil([] { return false; }, 20);
    const int fd = ConnectRaw(first.Name().toStdString());
    ASSERT_GE(fd, 0);
    silent.push_back(fd);
  }
  platform::RunLoopUntil([] { return false; }, 200);
  ASSERT_TRUE(TSingleInstance("/casa", folder).HandOver({"irc://127.0.0.1/dopo"}));
  EXPECT_TRUE(platform::RunLoopUntil([&] { return received.size() == 1; }, 5000));
  EXPECT_TRUE(platform::RunLoopUntil(
      [&] { return std::all_of(silent.begin(), silent.end(), [](int fd) { return ClosedByPeer(fd); }); },
      TSingleInstance::kSilenceMs * 4));
  for (int fd : silent) ::close(fd);
  QDir(QString::fromStdString(folder)).removeRecursively();
}
