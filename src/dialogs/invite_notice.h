#pragma once
// "Notifica invito": an invitation to a channel, offered in a dialog. Only
// one notice is open at a time in the whole program: invitations that come
// while one is open are not offered, so a flood of them cannot pile up
// dialogs on the screen.
#include <functional>
#include <string>

class TInviteNotice {
 public:
  // Shows the notice (modally); true when the user chose to join.
  using TShow = std::function<bool(const std::string& nick, const std::string& channel)>;
  // False at once while another notice is open; else what `show` answers.
  static bool AskInviteJoin(const std::string& nick, const std::string& channel, const TShow& show);
  static bool Open() { return open_; }

  // The notice closes by itself after this long.
  static constexpr int kLifetimeMs = 60000;

 private:
  static bool open_;
};
