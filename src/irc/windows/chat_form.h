#pragma once
// The conversation window's behaviour: the window in which the user talks
// (channel and query windows). It shows the lines the engine gives it, keeps
// its log, and turns what the user types into command text handed to the
// link's command interpreter.
#include <functional>
#include <memory>
#include <string>

#include "irc/windows/irc_form_base.h"
#include "irc/windows/window_operations.h"
#include "text/conversation_log.h"
#include "text/irc_view.h"
#include "text/word_completion.h"

class TChatForm : public TIRCFormBase, public TConversationWindow {
 public:
  explicit TChatForm(TLinkContext& link);
  ~TChatForm() override;

  // The single entry for every line shown in the window.
  void AddLine(int category, const std::string& text) override;
  TLinkContext* GetLink() override { return &link_; }
  TConversationWindow* AsConversation() override { return this; }

  const std::string& Target() const { return target_; }
  void SetTarget(const std::string& name) override;
  const std::string& Subtitle() const override { return subtitle_; }
  void SetSubtitle(const std::string& text) override;
  virtual std::string BuildCaption() const;
  void RefreshCaption() override {
    if (OnCaptionChanged) OnCaptionChanged();
  }
  std::function<void()> OnCaptionChanged;

  bool IsActive() const override { return TIRCFormBase::IsActive(); }
  bool IsMinimized() const override { return TIRCFormBase::IsMinimized(); }
  void SetMinimized(bool minimized) override { TIRCFormBase::SetMinimized(minimized); }
  void SetNewsLevel(int level) override { TIRCFormBase::SetNewsLevel(level); }
  bool IsChannelWindow() const override { return false; }
  void ShowHint(const std::string& text) override {}

  // What the user typed, after PrepareText, goes to the typed-text handler
  // (the link's input handler) with the window's target.
  void SendText(const std::string& text) override;
  void SetHandlers(TypedTextHandler typed, CloseHandler closing) override;
  // The user closes the window: CloseAction, then the close handler.
  void Close();

  void StartLogging() { log_.Start(); }
  // The logging switches of the preferences changed.
  void ApplyLogSettings() { log_.ApplySettings(AutoLogWanted()); }
  void StopLogging() { log_.Stop(); }
  void ToggleLogging() { log_.Toggle(); }
  bool IsLogging() const { return log_.IsLogging(); }
  const TConversationLog& Log() const { return log_; }

  TIRCView& View() { return view_; }

  // What Tab completes from in the input line: the nicks of the
  // conversation (the partner's here), the link's channels and commands.
  virtual TCompletionWords CompletionWords() const;

 protected:
  virtual bool AutoLogWanted() const { return false; }
  virtual void AddToView(int category, const std::string& text);
  virtual void LineArrived(bool active, bool highlighted) {}
  // Rewrites what the user typed; an empty result sends nothing.
  virtual std::string PrepareText(const std::string& text);
  // Answers true when the window's target stays after the window closes.
  virtual bool CloseAction() { return false; }
  TLinkContext& Link() { return link_; }
  const TLinkContext& Link() const { return link_; }
  // The line last stored by AddToView, for the log.
  const TIRCString* lastStored_ = nullptr;

 private:
  TLinkContext& link_;
  std::string target_;
  std::string subtitle_;
  TIRCView view_;
  TConversationLog log_;
  TypedTextHandler onTypedText_;
  std::string logPausedWhy_;
  CloseHandler onClose_;
};

// Every open conversation window takes the logging switches as they are now.
void ApplyLogSettingsToOpenWindows();
