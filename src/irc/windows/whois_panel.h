#pragma once
// The who-is panel of a query window: what the last "Chi è ?" learned about
// the partner, as texts the view paints, and whether the panel shows. The
// replies are read by the who-is waiter (whois_performer.h); this only keeps
// their result.
#include <cstdint>
#include <functional>
#include <string>

class TWhoisPanel {
 public:
  std::string UserName;
  std::string HostName;
  std::string IrcOp;  // the server's words, shown only for an IRC operator
  bool IrcOpVisible = false;
  std::string RealName;
  std::string ServerInfo;
  std::string Channels;  // each channel followed by a blank
  std::string IdleTime;

  bool Visible() const { return visible_; }
  void Show();
  void Hide();

  // A new request: the operator line goes (the reply says it again when it
  // still holds) and the idle time reads "Non pervenuto" until a 317 says
  // otherwise. Answers the request's number; an older request's waiter
  // finds it is no longer the current one and gives up.
  std::uint64_t BeginRequest();
  std::uint64_t CurrentRequest() const { return request_; }

  // Set by a 401 for the running request: its end leaves the panel hidden.
  bool NoSuchNick = false;

  // Raised after any field or the visibility changed.
  std::function<void()> OnChanged;
  void Changed() {
    if (OnChanged) OnChanged();
  }

 private:
  bool visible_ = false;
  std::uint64_t request_ = 0;
};
