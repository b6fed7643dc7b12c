#pragma once
// The channel window's popup menus and operator tool buttons as plain data:
// each item with its caption, whether it is enabled, shown, ticked or the
// default, and what it does. The menus are built afresh each time one opens,
// so enabling reflects the selection and the user's op status of that moment.
// Every action on members runs once per selected member, in list order, and
// slash commands go through the window's SendText, hence through the command
// interpreter like anything the user types.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TChannelForm;
class TIRCServerLink;

struct TChannelMenuItem {
  std::string name;     // USER_Op, CHN_Options...
  std::string caption;  // "" for a separator
  bool enabled = true;
  bool visible = true;
  bool checkable = false;
  bool checked = false;
  bool isDefault = false;
  std::vector<TChannelMenuItem> items;  // a submenu when not empty
  std::function<void()> action;
};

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
  std::vector<TChannelMenuItem> UsersPopup();
  // The popup of the conversation and of the join/part view.
  std::vector<TChannelMenuItem> ChannelPopup();
  // The operator tools: "Opzioni", "Op", "Deop", "+Voice", "DeVoice", "Kick", "Ban".
  std::vector<TOpToolButton> OpToolButtons();

  // What the items do, also for the view's shortcuts (a double click in the
  // nick list opens queries, one on the conversation the options).
  void WhoIs();
  void Query();
  void AddToList();
  void Ignore();
  void Ping();
  void Ctcp(const std::string& keyword);
  void OfferDcc(const std::string& kind);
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
  void ToggleOpTools();
  void ToggleLogging();

 private:
  // Runs the action for every selected member, in list order.
  void ForEachSelected(const std::function<void(const std::string& nick, const std::string& address)>& action);
  void SendEach(const std::string& before, const std::string& after);

  TChannelForm& form_;
  TIRCServerLink& link_;
};

// The item of that name, also inside submenus; null when there is none.
const TChannelMenuItem* FindMenuItem(const std::vector<TChannelMenuItem>& items, const std::string& name);
