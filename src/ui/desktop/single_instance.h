#pragma once
// One program a user and home folder: the first start listens on a local
// socket named after them; a later start hands its arguments (the irc://
// links a browser gave it) to the first and ends, and the first opens them
// and comes to the front.
//
// The socket lives in a folder only the user can enter (the session's
// runtime folder, else a private folder of the user's own), and each side
// checks that the other runs as the same user before anything crosses: the
// links carry channel keys, and no other user on the machine may take them
// or keep the program from starting.
#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

class TSingleInstance : public QObject {
  Q_OBJECT
 public:
  // `folder` is where the socket goes; empty: the user's private folder
  // (PrivateSocketFolder).
  explicit TSingleInstance(const std::string& home, const std::string& folder = "");
  ~TSingleInstance() override;

  // Gives the arguments to a program already running for the same home;
  // false when there is none, or when what answers is not the same user's
  // (this start goes on and listens).
  bool HandOver(const std::vector<std::string>& arguments);
  // Listens for later starts; false when the socket could not be made (the
  // program runs on, alone).
  bool Listen();

  // A later start's arguments (possibly none: it was only started again).
  std::function<void(const std::vector<std::string>& arguments)> OnArguments;

  // The socket's path; empty when no private folder could be had, and the
  // program then runs alone.
  const QString& Name() const { return name_; }

  // The first folder that is the user's alone (owned by the user, no access
  // for anyone else, not a symbolic link), made when missing: the session's
  // runtime folder, "~/.cache/murmel", "/tmp/murmel-<uid>". Empty when none
  // qualifies or its path leaves no room for a socket's name.
  static std::string PrivateSocketFolder();
  // Whether the other end of a connected local socket runs as this user.
  static bool PeerIsThisUser(int socketDescriptor);

  // A later start says what it has at once: a connection still open after
  // this long is closed, unheard.
  static constexpr int kSilenceMs = 2000;

 private:
  void Accept();

  QString name_;
  QLocalServer* server_ = nullptr;
};
