#pragma once
// One program a user and home folder: the first start listens on a local
// socket named after them; a later start hands its arguments (the irc://
// links a browser gave it) to the first and ends, and the first opens them
// and comes to the front.
#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QLocalServer;

class TSingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit TSingleInstance(const std::string& home);
  ~TSingleInstance() override;

  // Gives the arguments to a program already running for the same home;
  // false when there is none (this start goes on and listens).
  bool HandOver(const std::vector<std::string>& arguments);
  // Listens for later starts; false when the socket could not be made (the
  // program runs on, alone).
  bool Listen();

  // A later start's arguments (possibly none: it was only started again).
  std::function<void(const std::vector<std::string>& arguments)> OnArguments;

  const QString& Name() const { return name_; }

 private:
  void Accept();

  QString name_;
  QLocalServer* server_ = nullptr;
};
