#pragma once
// A link's targets: one per channel the user is in and one per nick with
// whom a private conversation is open, each with its window, and a channel's
// with its state (members, modes, topic), which outlives the window. The
// engine never holds a window or a state: it names a target and the list
// acts on them; a channel's window hears of its state's changes from the
// state itself.
// A query target is made on first use; a channel target only by the user's
// own JOIN (EnsureTarget), so a server cannot open windows for channels the
// user is not in: their traffic goes to the server window. Whatever the
// network says about a nick with no window yet passes the link's new-window
// bound first: past it, the line goes to the server window instead.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "irc/desktop_port/form_view.h"
#include "irc/state/channel_state.h"
#include "irc/windows/window_operations.h"

class TIRCServerLink;
class TIRCCommList;

// The channel test of targets: longer than one character and starting with
// "!", "#" or "&" (a lone "#" is a nick as far as windows go).
bool IsChannelTarget(const std::string& name);

class TIRCCommChanUser {
 public:
  TIRCCommChanUser(TIRCCommList& list, const std::string& name);
  ~TIRCCommChanUser();
  TIRCCommChanUser(const TIRCCommChanUser&) = delete;
  TIRCCommChanUser& operator=(const TIRCCommChanUser&) = delete;

  TIRCCommList& List() { return list_; }
  const std::string& Name() const { return name_; }
  // Settled when the target was made, by the server's channel types then.
  bool IsChannel() const { return state_ != nullptr; }
  // The channel's topic, or the peer's user@host.
  const std::string& StoredText() const { return state_ ? state_->Topic() : storedText_; }
  void SetStoredText(const std::string& text);

  // The channel's members and modes; none for a private conversation. It
  // lives as long as the target, window or not.
  TChannelState* State() { return state_.get(); }
  const TChannelState* State() const { return state_.get(); }

  // The target's window; none after the user closed it.
  TConversationWindow* Window() { return window_.get(); }
  // Makes the window (through the window factory); false when that failed.
  bool CreateWindow(const std::string& subtitle);
  // Frees the window, its view first; the target stays (a channel window
  // the user closed waits for the server to confirm the part).
  void DiscardWindow();
  void SetTypedTextHandler(const TConversationWindow::TypedTextHandler& handler);
  // A channel window is hidden as soon as the user parts, until the server
  // confirms the part and the target goes.
  void HideWindow();
  void ShowHiddenWindow();
  void RestoreWindow();
  bool WindowHidden() const { return hidden_; }

  // A channel whose window outlived a dropped connection is joined again,
  // with the key it had, when the link next registers.
  bool RejoinPending() const { return rejoinPending_; }
  const std::string& RejoinKey() const { return rejoinKey_; }
  void SetRejoinPending(bool pending, const std::string& key = "") {
    rejoinPending_ = pending;
    rejoinKey_ = pending ? key : std::string();
  }

  // A nick changed: a channel renames its member, a private target whose
  // partner it is takes the new nick as its name; either shows the line in
  // its window. Answers whether the target knew the nick.
  bool NickChanged(const std::string& oldNick, const std::string& newNick, const std::string& line);
  // Whether the nick (one leading "@" or "+" aside for a query) is a member
  // of the channel or the partner of the private conversation.
  bool Knows(const std::string& nick) const;
  // The member's user@host in a channel, empty otherwise.
  std::string LookUpNick(const std::string& nick) const;

 private:
  void WindowClosing(bool keepTarget);

  TIRCCommList& list_;
  std::string name_;
  std::string storedText_;
  bool hidden_ = false;
  bool rejoinPending_ = false;
  std::string rejoinKey_;
  // The window shows the state until its last moment, so the state is
  // declared first: it goes last.
  std::unique_ptr<TChannelState> state_;
  // The view paints the window and reads it until its last moment, so it is
  // declared after the window: it always goes first.
  std::unique_ptr<TConversationWindow> window_;
  std::unique_ptr<TFormView> view_;
};

class TIRCCommList {
 public:
  using InputHandler = TConversationWindow::TypedTextHandler;

  explicit TIRCCommList(TIRCServerLink& link);
  ~TIRCCommList();

  TIRCServerLink& Link() { return link_; }
  void SetInputHandler(InputHandler handler);

  int Count() const { return static_cast<int>(targets_.size()); }
  TIRCCommChanUser& Item(int index) { return *targets_[static_cast<std::size_t>(index)]; }
  // Names compare by the server's case rule (CASEMAPPING): under rfc1459
  // "{bob}" finds "[Bob]", under ascii only the letters fold.
  int IndexOf(const std::string& name) const;
  TIRCCommChanUser* Find(const std::string& name) const;
  bool HasTarget(const std::string& name) const { return IndexOf(name) >= 0; }
  TConversationWindow* TargetWindow(const std::string& name) const;
  // The window of a channel the user is in; none for a query or no window.
  TConversationWindow* ChannelWindow(const std::string& name) const;
  // What is known of a channel the user is in, with or without its window;
  // none for a query or an unknown name.
  TChannelState* ChannelState(const std::string& name) const;
  // The same while the channel's window is open, none after the user closed
  // it: what acts for the user in a channel (commands, the user's rules)
  // needs the user to be there.
  TChannelState* OpenChannelState(const std::string& name) const;
  // The target a window shows; none for a window of no target of this list.
  TIRCCommChanUser* TargetOf(const TConversationWindow& window) const;

  // The user's own way to a target (a join, a query): never bounded.
  bool EnsureTarget(const std::string& name);
  // A private conversation the network asks for: the nick's target when it
  // has one, or a new one within the link's new-window bound. False when
  // the bound refused it (or for a channel name).
  bool AdmitQuery(const std::string& nick);
  bool ShowInTarget(const std::string& name, int category, const std::string& text);
  bool ShowHintInTarget(const std::string& name, const std::string& text);
  void SetTargetText(const std::string& name, const std::string& text);
  void SetTargetTextIfEmpty(const std::string& name, const std::string& text);
  bool AddUserTo(const std::string& name, const std::string& nick, const std::string& address, bool voiced,
                 bool op);
  // The members of names replies, at once.
  bool AddUsersTo(const std::string& name, const std::vector<TChannelUser>& users);
  // An empty name: every channel that knows the nick.
  void SetUserAddressIn(const std::string& name, const std::string& nick, const std::string& address);
  // `arguments`: the limit and key that go with "l" and "k", in order.
  void ApplyChannelModesTo(const std::string& name, const std::string& modes,
                           const std::vector<std::string>& arguments = {});
  void ApplyOwnModesTo(const std::string& name, const std::string& modes);
  bool RemoveUserFrom(const std::string& name, const std::string& nick);
  // The nick left IRC: the channels with no window to show it go on without
  // it (those with a window are told as their window shows the quit).
  void RemoveUserFromUnshownChannels(const std::string& nick);
  // Each answers whether the nick is a member there.
  bool SetUserOpIn(const std::string& name, const std::string& nick, bool op);
  bool SetUserVoiceIn(const std::string& name, const std::string& nick, bool voice);
  // Someone spoke in the channel: Tab offers them first.
  void NoteSpeakerIn(const std::string& name, const std::string& nick);
  // A member mode other than op and voice (founder, admin, half-op).
  bool SetUserRankIn(const std::string& name, const std::string& nick, char mode, bool on);
  // An empty name: every channel that knows the nick.
  void SetUserAwayIn(const std::string& name, const std::string& nick, bool away);
  // The same for the member's account ("" for none).
  void SetUserAccountIn(const std::string& name, const std::string& nick, const std::string& account);
  bool ClearUsersOf(const std::string& name);
  // A kick leaves the channel (and its window) in place, marked as left and
  // emptied; a join marks it joined again.
  bool SetJoinedIn(const std::string& name, bool joined);
  bool IsUserOpIn(const std::string& name, const std::string& nick) const;
  bool IsUserVoicedIn(const std::string& name, const std::string& nick) const;
  std::string LookUpUser(const std::string& name, const std::string& nick) const;
  void RenameUserEverywhere(const std::string& oldNick, const std::string& newNick, const std::string& text);
  bool RemoveTarget(const std::string& name);
  void RemoveAll();
  void RemoveChannelTargets();
  // The connection dropped: every window stays with its conversation and a
  // line that says so; a channel window is emptied and marked as left, to
  // be joined again at the next registration. A channel the user was
  // leaving (its window closed or hidden) goes.
  void KeepWindowsAfterDrop(const std::string& channelLine, const std::string& queryLine);
  // The channels (with their keys) waiting to be joined again; each is
  // taken off the waiting list as it is returned.
  std::vector<std::pair<std::string, std::string>> TakeChannelsToRejoin();
  // Brings the target's window back from the taskbar (a QUERY of a
  // conversation that is already open).
  void RestoreTargetWindow(const std::string& name);

 private:
  friend class TIRCCommChanUser;
  // The target for what the network says about `name`: an existing one, or
  // a new query target within the new-window bound; never a new channel
  // target.
  TIRCCommChanUser* TrafficTarget(const std::string& name);
  // The window of an existing target; none without target or window.
  TConversationWindow* ExistingWindow(const std::string& name) const;

  TIRCServerLink& link_;
  std::vector<std::unique_ptr<TIRCCommChanUser>> targets_;
  InputHandler inputHandler_;
};
