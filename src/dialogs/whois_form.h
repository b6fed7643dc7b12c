#pragma once
// The who-is dialog: it gathers the server's answers about one nick and is
// shown only once the answer is complete (or the server said it knows no
// such nick or server). A waiter on the link reads the replies into it;
// the dialog going away ends the waiter.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TIRCServerLink;

// What the dialog shows. A field is shown once a reply filled it.
struct TWhoIsFields {
  std::string caption = "Chi è ?";
  std::string userName, hostName, realName;  // shown together
  bool identityShown = false;
  std::string ircOp;
  bool ircOpShown = false;
  std::string serverInfo;
  bool serverShown = false;
  std::string channels;  // each channel followed by a blank
  bool channelsShown = false;
  std::string idleTime, idleSince;
  bool idleShown = false;
  bool idleSinceShown = false;
  std::string awayText;  // with its formatting codes
  bool awayShown = false;
  // The server's refusal; when set it fills the dialog.
  std::string errorText;
  bool errorShown = false;
  bool closeEnabled = false;
};

class TWhoIsForm {
 public:
  TWhoIsForm();
  ~TWhoIsForm();
  TWhoIsForm(const TWhoIsForm&) = delete;
  TWhoIsForm& operator=(const TWhoIsForm&) = delete;

  // Binds the dialog to a nick of a link: a new pair ends the running
  // waiter and starts one for the nick; the same pair keeps the running
  // one. An empty nick starts nothing. The caller sends the WHOIS itself.
  void ShowWhois(TIRCServerLink& link, const std::string& nick);

  const TWhoIsFields& Fields() const;
  const std::string& Nick() const { return nick_; }
  // Whether the view is on screen; the answer's end shows a hidden one.
  void SetVisible(bool visible);

  // The answer is complete: the view should show itself (raised at the
  // idle turn after the reply, never inside the socket event).
  std::function<void()> OnShowRequested;
  // Any field changed.
  std::function<void()> OnChanged;
  // The who-is ended without anything to show (its waiter expired or the
  // link went) while the dialog was still hidden.
  std::function<void()> OnAbandoned;

  struct TState;

 private:
  std::shared_ptr<TState> state_;
  const TIRCServerLink* link_ = nullptr;  // compared only, never followed
  std::string nick_;
};
