#pragma once
// Everything the engine asks of a channel or query window, on one page: the
// dispatcher, the waiters and the target list talk to windows only through
// this, never through the window classes. It is all about showing: a
// channel's members and modes are its target's (TChannelState), and its
// window learns of their changes from there.
#include <functional>
#include <string>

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

  // Where the window sends what the user typed, and tells that it closes.
  virtual void SetHandlers(TypedTextHandler typed, CloseHandler closing) = 0;
  // A line as if the user had typed it in the window.
  virtual void SendText(const std::string& text) = 0;
};
