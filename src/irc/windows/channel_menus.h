#pragma once
// The channel window's popup menus and operator tool buttons. The menus are
// built afresh each time one opens, so enabling reflects the selection and
// the user's op status of that moment.
// Every action on members runs once per selected member, in list order, and
// slash commands go through the window's SendText, hence through the command
// interpreter like anything the user types.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "irc/windows/popup_items.h"

class TChannelForm;
class TIRCServerLink;

// A button of the operator tools panel.
struct TOpToolButton {
  std::string name;
  std::string caption;
  std::function<void()> action;
};

class TChannelMenus {
 public:
  TChannelMenus(TChannelForm& form, TIRCServerLink& link);

  // The menus of the window's own link; none for a window without a server
  // link behind it.
  static std::unique_ptr<TChannelMenus> For(TChannelForm& form);

  // The nick list popup.
  std::vector<TPopupItem> UsersPopup();
  // The popup of the conversation and of the join/part view.
  std::vector<TPopupItem> ChannelPopup();
  // The operator tools: "Opzioni", "Op", "Deop", "+Voice", "DeVoice", "Kick", "Ban".
  std::vector<TOpToolButton> OpToolButtons();

  // What the items do, also for the view's shortcuts (a double click in the
  // nick list opens queries, one on the conversation the options).
  void WhoIs();
  void Query();
  void AddToList();
  void Ignore();
  void Op();
  void Deop();
  void Voice();
  void Devoice();
  void Kick();
  void KickWhy();
  void Ban();
  void TimedBan();
  void Options();
  void ClearWindow();
  void Rejoin();
  void ToggleOpTools();
  void ToggleLogging();

 private:
  // Runs the action for every selected member, in list order.
  void ForEachSelected(const std::function<void(const std::string& nick, const std::string& address)>& action);
  std::vector<std::string> SelectedNicks();
  // Whether the user is an op of the window's channel, and is in it at all:
  // the channel's, not the window's, to know.
  bool OwnOp() const;
  bool Joined() const;
  void SendEach(const std::string& before, const std::string& after);

  TChannelForm& form_;
  TIRCServerLink& link_;
};
