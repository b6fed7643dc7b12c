#pragma once
// The query window's behaviour: the private conversation with one nick.
#include "irc/chat_form.h"

class TUserForm : public TChUserForm {
 public:
  explicit TUserForm(TLinkContext& link);

  // The nick, without one leading "@" or "+", is the partner (IRC case).
  bool HasUser(const std::string& nick) const override;
  // The partner changed nick: the window follows (caption and log name).
  bool RenameUser(const std::string& oldNick, const std::string& newNick, const std::string& line) override;

 protected:
  bool AutoLogWanted() const override;
  void LineArrived(bool active, bool highlighted) override;
  std::string PrepareText(const std::string& text) override;
};
