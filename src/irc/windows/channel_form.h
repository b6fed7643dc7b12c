#pragma once
// The channel window's behaviour: what it shows of its channel's state (the
// nick list's selection and scrolling, the status bar texts and hints, the
// operator tools panel), where joins and parts are shown, and the rewriting
// of what the user types. The channel's members and modes are its target's
// (TChannelState); the window observes them.
#include <functional>
#include <string>

#include "irc/state/channel_state.h"
#include "irc/windows/chat_form.h"
#include "irc/windows/irc_user_list.h"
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

class TChannelForm : public TChatForm, private TChannelObserver {
 public:
  // The window shows `state` (its target's) from now until it goes; the
  // state outlives it.
  TChannelForm(TLinkContext& link, TChannelState& state);
  ~TChannelForm() override;

  bool IsChannelWindow() const override { return true; }

  // The channel this window shows, for reading.
  const TChannelState& State() const { return state_; }
  // The members, those who spoke last first, the user left out.
  TCompletionWords CompletionWords() const override;

  TIRCUserList& UserList() { return users_; }
  const TIRCUserList& UserList() const { return users_; }

  // Panels 0-3 as the window keeps them; panel 4 holds the hint.
  const std::string& StatusText(int panel) const;
  // Every member or mode change calls this: it only marks the panels stale
  // and tells the window, which reads them once when it next refreshes, so a
  // NAMES burst or a netsplit composes them once, not once a member.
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
  void ForEachSelectedUser(const std::string& nickMask, const std::string& addressMask,
                           const std::string& argument, const UserAction& action) const;

 protected:
  bool AutoLogWanted() const override;
  void AddToView(int category, const std::string& text) override;
  void LineArrived(bool active, bool highlighted) override;
  std::string PrepareText(const std::string& text) override;
  bool CloseAction() override;

 private:
  // What the state tells: rows go to the nick list, and the status bar and
  // the operator tools follow.
  void MemberInserted(int row) override;
  void MemberRemoved(int row, std::uint32_t id) override;
  void MemberChanged(int row) override;
  void MemberMoved(int from, int to) override;
  void MembersMerging() override;
  void MembersMerged() override;
  void MembersCleared() override;
  void OwnModesChanged() override;
  void ChannelModesChanged() override;
  void JoinedChanged() override;

  bool Matches(const TChannelUser& user, const std::string& nickMask, const std::string& addressMask) const;

  TChannelState& state_;
  TIRCUserList users_;
  TIRCView joinPartView_;
  bool joinPartPanelVisible_ = false;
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
