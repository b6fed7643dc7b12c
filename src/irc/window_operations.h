#pragma once
// Everything the engine asks of a channel or query window, on one page: the
// dispatcher, the waiters and the target list talk to windows only through
// this, never through the window classes. A query window answers the member
// operations with nothing (it has no member list).
#include <functional>
#include <string>
#include <vector>

struct TChannelUser;

class TConversationWindow {
 public:
  using TypedTextHandler = std::function<void(TConversationWindow& sender, const std::string& target,
                                              const std::string& text)>;
  // keepTarget: the window goes but its target stays (a channel window
  // waits for the server to confirm the part).
  using CloseHandler = std::function<void(TConversationWindow& window, bool keepTarget)>;

  virtual ~TConversationWindow() = default;

  // Lines, caption and attention.
  virtual void AddLine(int category, const std::string& text) = 0;
  virtual void SetTarget(const std::string& name) = 0;
  virtual const std::string& Subtitle() const = 0;
  virtual void SetSubtitle(const std::string& text) = 0;
  // What the caption is made of changed elsewhere (another link opened).
  virtual void RefreshCaption() {}
  virtual bool IsChannelWindow() const = 0;
  virtual bool IsActive() const = 0;
  virtual bool IsMinimized() const = 0;
  virtual void SetMinimized(bool minimized) = 0;
  virtual void SetNewsLevel(int level) = 0;
  // A hint in the status bar, for a few seconds.
  virtual void ShowHint(const std::string& text) = 0;

  // Members.
  virtual void AddUser(const std::string& nick, const std::string& address, bool voiced, bool op) = 0;
  virtual bool RemoveUser(const std::string& nick) = 0;
  virtual void ClearUsers() = 0;
  // The members of names replies, at once: the list takes them in one go.
  virtual void AddUsers(const std::vector<TChannelUser>& users) = 0;
  // Answers whether the window knew the nick; shows the line when it did.
  virtual bool RenameUser(const std::string& oldNick, const std::string& newNick, const std::string& line) = 0;
  virtual bool HasUser(const std::string& nick) const = 0;
  virtual void SetUserAddress(const std::string& nick, const std::string& address) = 0;
  // The member's user@host, empty when unknown.
  virtual std::string UserAddress(const std::string& nick) const = 0;
  // Each answers whether the nick is a member.
  virtual bool SetUserOp(const std::string& nick, bool op) = 0;
  virtual bool SetUserVoice(const std::string& nick, bool voice) = 0;
  virtual bool IsUserOp(const std::string& nick) const = 0;
  virtual bool IsUserVoiced(const std::string& nick) const = 0;

  // Whether the user is in the channel: a channel window stays open after a
  // kick, empty and marked as left, until the user joins again or closes it.
  virtual void SetJoined(bool joined) {}
  virtual bool Joined() const { return true; }

  // Modes: the user's own ("obv") and the channel's ("psitmnlk").
  virtual void ApplyOwnModes(const std::string& modeString) = 0;
  virtual void ApplyChannelModes(const std::string& modeString) = 0;
  virtual bool HasOwnModes(const std::string& letters) const = 0;
  virtual bool HasChannelModes(const std::string& letters) const = 0;

  // Where the window sends what the user typed, and tells that it closes.
  virtual void SetHandlers(TypedTextHandler typed, CloseHandler closing) = 0;
  // A line as if the user had typed it in the window.
  virtual void SendText(const std::string& text) = 0;
};
