#pragma once
// irssi as the other user of interop tests: the Debian package's irssi,
// headless inside a tmux server of its own, with its home (config, log,
// downloads) in a temporary folder. Commands are typed into it with
// send-keys; what it did is read from its log, which records everything it
// prints. The tmux server, and irssi with it, goes with the object.
//
// Nothing here waits: the callers poll Log() or the files while they pump
// Murmel's event loop, which the other side of every exchange needs.
#include <sys/types.h>

#include <string>
#include <vector>

class IrssiClient {
 public:
  IrssiClient();
  ~IrssiClient();
  IrssiClient(const IrssiClient&) = delete;
  IrssiClient& operator=(const IrssiClient&) = delete;

  // Both irssi and tmux are on the PATH.
  static bool Available();

  // Writes the config and starts irssi connecting to 127.0.0.1:port as
  // `nick`. Answers whether tmux started it; whether it registered shows in
  // the log ("Welcome to the").
  bool Start(int port, const std::string& nick);

  // Types a line and Enter into irssi's input line.
  bool Type(const std::string& line);

  // Everything irssi has printed so far, one line per line, "HH:MM " first.
  const std::string& Log();
  bool LogShows(const std::string& text) { return Log().find(text) != std::string::npos; }
  // What irssi logged of one conversation: a channel, a query, or a DCC
  // chat ("=nick").
  std::string WindowLog(const std::string& target) const;
  // What the terminal shows now, for the messages of failed waits.
  std::string Screen() const;

  // Where received files go (dcc_download_path), ending in "/".
  const std::string& Downloads() const { return downloads_; }
  // A folder of the client's own, for the files it is to send; ends in "/".
  const std::string& Folder() const { return folder_; }

 private:
  // Runs tmux on the private socket; answers its exit status (-1 when it
  // did not run) and, when asked, what it wrote.
  int Tmux(const std::vector<std::string>& args, std::string* output = nullptr) const;

  std::string folder_, downloads_, socket_, logPath_, windows_;
  std::string log_;
  bool started_ = false;
  pid_t pid_ = -1;
};
