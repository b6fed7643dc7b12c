// The local socket that makes one program a home folder: a later start
// hands its arguments over, another home folder is another program, and a
// socket left behind by a program that crashed is taken over.
#include "ui/single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>

#include "platform/event_loop.h"
#include "support/test_app.h"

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
  QFile left(QDir::tempPath() + "/" + crashed.Name());
  ASSERT_TRUE(left.open(QIODevice::WriteOnly));
  left.close();
  TSingleInstance next(home);
  EXPECT_FALSE(next.HandOver({}));
  EXPECT_TRUE(next.Listen());
  EXPECT_TRUE(TSingleInstance(home).HandOver({}));
}
