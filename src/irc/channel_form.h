#pragma once
// The channel window's behaviour: its nick list, the channel's modes and the
// user's own modes in it, the status bar texts and hints, where joins and
// parts are shown, and the rewriting of what the user types.
#include <functional>
#include <string>

#include "irc/chat_form.h"
#include "irc/irc_user_list.h"
#include "platform/timers.h"

// What the channel options dialog hands back on OK: the topic as it was when
// the dialog opened and as edited, the eight mode boxes, the limit and key.
struct TChannelOptionsResult {
  std::string topicAtOpening;
  std::string topic;
  bool inviteOnly = false;      // i
  bool limited = false;         // l
  bool privateCh = false;       // p
  bool secret = false;          // s
  bool keyAccess = false;       // k
  bool moderated = false;       // m
  bool noExternalMsgs = false;  // n
  bool opTopic = false;         // t
  std::string limitNum;
  std::string key;
};

class TChannelForm : public TChUserForm {
 public:
  explicit TChannelForm(TLinkContext& link);
  ~TChannelForm() override;

  bool IsChannelWindow() const override { return true; }

  void AddUser(const std::string& nick, const std::string& address, bool voiced, bool op) override;
  bool RemoveUser(const std::string& nick) override;
  void ClearUsers() override;
  void SetJoined(bool joined) override;
  bool Joined() const override { return joined_; }
  void AddUsers(const std::vector<TChannelUser>& users) override;
  bool SetUserOp(const std::string& nick, bool op) override;
  bool SetUserVoice(const std::string& nick, bool voice) override;
  bool IsUserOp(const std::string& nick) const override;
  bool IsUserVoiced(const std::string& nick) const override;
  bool HasUser(const std::string& nick) const override;
  void SetUserAddress(const std::string& nick, const std::string& address) override;
  std::string UserAddress(const std::string& nick) const override;
  bool RenameUser(const std::string& oldNick, const std::string& newNick, const std::string& line) override;

  TIRCUserList& UserList() { return users_; }
  const TIRCUserList& UserList() const { return users_; }

  // Letters of "psitmnlk" set on the channel, in the order first set.
  const std::string& ChannelModes() const { return channelModes_; }
  // Letters of "obv" the user holds here; never both o and v.
  const std::string& OwnModes() const { return ownModes_; }
  void ApplyOwnModes(const std::string& modeString) override;
  void ApplyChannelModes(const std::string& modeString) override;
  bool HasOwnModes(const std::string& letters) const override;
  bool HasChannelModes(const std::string& letters) const override;

  // Panels 0-3 as the window keeps them; panel 4 holds the hint.
  const std::string& StatusText(int panel) const;
  // Every member change calls this: it only marks the panels stale and tells
  // the window, which reads them once when it next refreshes, so a NAMES
  // burst or a netsplit composes them once, not once a member.
  void UpdateStatusBar();
  void ShowHint(const std::string& text) override { ShowHintFor(text, 5000); }
  void ShowHintFor(const std::string& text, int ms);
  std::function<void()> OnStatusChanged;

  // The operator tools panel follows the user's op status unless the user
  // toggled it by hand.
  bool OpToolsVisible() const { return opToolsVisible_; }
  bool OpToolsManual() const { return opToolsManual_; }
  void ToggleOpTools();
  // Whether the panel sits at the top of the nick list instead of the bottom;
  // a double click on its caption moves it.
  bool OpToolsOnTop() const { return opToolsOnTop_; }
  void MoveOpTools();
  // The panel was shown, hidden or moved.
  std::function<void()> OnOpToolsChanged;

  // Empties the conversation and the join/part view.
  void ClearViews();

  // The channel options dialog closed with OK: a changed topic is set, and an
  // op sets every mode the dialog shows in one command.
  void ApplyChannelOptions(const TChannelOptionsResult& options);

  // The separate view of joins, parts and quits, and whether it shows.
  TIRCView& JoinPartView() { return joinPartView_; }
  bool JoinPartPanelVisible() const { return joinPartPanelVisible_; }

  using UserAction = std::function<void(const std::string& nick, const std::string& address,
                                        const std::string& argument, bool voiced, bool op)>;
  void ForEachUser(const std::string& nickMask, const std::string& addressMask, const std::string& argument,
                   const UserAction& action) const;
  void ForEachSelectedUser(const std::string& nickMask, const std::string& addressMask,
                           const std::string& argument, const UserAction& action) const;

 protected:
  bool AutoLogWanted() const override;
  void AddToView(int category, const std::string& text) override;
  void LineArrived(bool active, bool highlighted) override;
  std::string PrepareText(const std::string& text) override;
  bool CloseAction() override;

 private:
  bool Matches(const TChannelUser& user, const std::string& nickMask, const std::string& addressMask) const;

  TIRCUserList users_;
  TIRCView joinPartView_;
  bool joinPartPanelVisible_ = false;
  std::string channelModes_;
  std::string ownModes_;
  bool joined_ = true;
  bool opToolsManual_;
  bool opToolsVisible_ = false;
  bool opToolsOnTop_;
  mutable std::string status_[5];
  mutable bool statusStale_ = true;
  TTimerEx hintTimer_;
};

// The channel window behind a conversation window, for the views and tests
// that show its member list; none for a query window.
inline TChannelForm* AsChannelForm(TConversationWindow* window) {
  return window && window->IsChannelWindow() ? static_cast<TChannelForm*>(window) : nullptr;
}
