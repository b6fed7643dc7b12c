#pragma once
// A relay on the loopback interface between one client under test and a real
// server, keeping every line the client sends. Servers pass a client's lines
// on to others rewritten (ngircd splits a MODE that changes several list
// entries into one line each), so what the client itself wrote is seen here.
// It runs on the event loop, like the client.
#include <memory>
#include <string>
#include <vector>

#include "platform/fd_watcher.h"

class LineTap {
 public:
  LineTap() = default;
  ~LineTap();
  LineTap(const LineTap&) = delete;
  LineTap& operator=(const LineTap&) = delete;

  // Listens on a free loopback port; the first client to connect is joined
  // to the server at `serverPort`.
  bool Start(int serverPort);
  int Port() const { return port_; }
  // What the client sent, line by line without the line ends.
  const std::vector<std::string>& Sent() const { return sent_; }

 private:
  struct Side {
    int fd = -1;
    std::unique_ptr<platform::FdWatcher> watcher;
    std::string out;  // waiting to be written to this side
  };
  void Accept();
  void Read(Side& from, Side& to, bool fromClient);
  void Flush(Side& side);
  void CloseAll();

  int serverPort_ = 0;
  int port_ = 0;
  Side listener_, client_, server_;
  std::string partial_;
  std::vector<std::string> sent_;
};
