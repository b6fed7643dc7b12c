#pragma once
// The conversation window's behaviour: the window in which the user talks
// (channel and query windows). It shows the lines the engine gives it, keeps
// its log, and turns what the user types into command text handed to the
// link's command interpreter.
#include <functional>
#include <memory>
#include <string>

#include "irc/irc_form_base.h"
#include "text/conversation_log.h"
#include "text/irc_view.h"

class TIRCCommChanUser;

class TChatForm : public TIRCFormBase {
 public:
  // A window shows a target of a link's target list, or belongs to a link
  // directly (windows without a target).
  TChatForm(TIRCCommChanUser* target, TIRCServerLink* link);
  ~TChatForm() override;

  // The single entry for every line shown in the window.
  void AddLine(int category, const std::string& text) override;
  TIRCServerLink* GetLink() override;

  const std::string& Target() const { return target_; }
  void SetTarget(const std::string& name);
  const std::string& Subtitle() const { return subtitle_; }
  void SetSubtitle(const std::string& text);
  virtual std::string BuildCaption() const;
  std::function<void()> OnCaptionChanged;

  // What the user typed, after PrepareText, goes to OnNewText (the link's
  // input handler) with the window's target.
  void SendText(const std::string& text);
  std::function<void(TChatForm& sender, const std::string& target, const std::string& text)> OnNewText;
  // The target's close handler, raised when the window closes.
  std::function<void(TChatForm&)> OnWindowClose;
  // The user closes the window: CloseAction, then OnWindowClose.
  void Close();

  void StartLogging() { log_.Start(); }
  void StopLogging() { log_.Stop(); }
  void ToggleLogging() { log_.Toggle(); }
  bool IsLogging() const { return log_.IsLogging(); }
  const TConversationLog& Log() const { return log_; }

  TIRCView& View() { return view_; }

  // What the engine may ask of any conversation window.
  virtual void SetUserAddress(const std::string& nick, const std::string& address) {}
  virtual bool HasUser(const std::string& nick) const { return false; }
  virtual bool RenameUser(const std::string& oldNick, const std::string& newNick, const std::string& line) {
    return false;
  }
  virtual bool IsChannelWindow() const { return false; }

 protected:
  virtual bool AutoLogWanted() const { return false; }
  virtual void AddToView(int category, const std::string& text);
  virtual void LineArrived(bool active, bool highlighted) {}
  // Rewrites what the user typed; an empty result sends nothing.
  virtual std::string PrepareText(const std::string& text);
  // Answers true when it already disposed of the window (which is then gone);
  // otherwise the target's close handler runs next.
  virtual bool CloseAction() { return false; }
  // The line last stored by AddToView, for the log.
  const TIRCString* lastStored_ = nullptr;

 private:
  TIRCCommChanUser* commTarget_;
  TIRCServerLink* link_;
  std::string target_;
  std::string subtitle_;
  TIRCView view_;
  TConversationLog log_;
};

// A conversation window with a member list. Here every member operation does
// nothing, so that the engine can call them on any conversation window.
class TChUserForm : public TChatForm {
 public:
  using TChatForm::TChatForm;
  virtual void AddUser(const std::string& nick, const std::string& address, bool voiced, bool op) {}
  virtual bool RemoveUser(const std::string& nick) { return false; }
  virtual void ClearUsers() {}
  virtual bool OpUser(const std::string& nick) { return false; }
  virtual bool DeopUser(const std::string& nick) { return false; }
  virtual bool VoiceUser(const std::string& nick) { return false; }
  virtual bool DevoiceUser(const std::string& nick) { return false; }
  virtual bool IsUserOp(const std::string& nick) const { return false; }
  virtual bool IsUserVoiced(const std::string& nick) const { return false; }
};
