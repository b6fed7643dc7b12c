#pragma once
// The server window's behaviour: the connection's own window. It shows what
// the server says and what the engine routes to it, takes commands typed for
// the server, carries the caption and the status bar the link keeps up to
// date.
#include <functional>
#include <string>
#include <vector>

#include "irc/windows/irc_form_base.h"
#include "irc/windows/irc_user_list.h"
#include "irc/windows/popup_items.h"
#include "text/irc_view.h"

class TLinkContext;

class TServerForm : public TIRCFormBase {
 public:
  explicit TServerForm(TLinkContext& link);
  ~TServerForm() override;

  // No flashing and no log here: the link raises the news level itself.
  void AddLine(int category, const std::string& text) override { view_.AddLine(category, text); }
  TLinkContext* GetLink() override { return &link_; }
  TIRCView& View() { return view_; }
  void Clear() { view_.Clear(); }

  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  // Panel 0: the connection; panel 1: the lag.
  void SetStatusText(int panel, const std::string& text);
  const std::string& StatusText(int panel) const { return status_[panel == 1 ? 1 : 0]; }

  // The input line "Comandi diretti al server:": offline it only says so;
  // a command word typed without its slash runs as that slash command.
  void ConfirmInput(const std::string& typed);
  // "/CLEAR" (any case, whatever follows) empties the view; anything else
  // runs as a command typed with no target, and one the interpreter refuses
  // gets "*** Comando non valido!" in this window.
  void SendText(const std::string& text);

  // Away with the message of the settings, and back; only while connected.
  void SetAway();
  void UnsetAway();

  // The popup of the view: "Impostazioni..." (nothing bound yet) and the
  // two away items.
  std::vector<TPopupItem> ServerPopupItems();

  // "Amici connessi": the friends of the notify list who are online.
  // Adding answers false when the nick is there already; removing answers
  // whether it was.
  bool AddNotifyUser(const std::string& nick, const std::string& address);
  bool RemoveNotifyUser(const std::string& nick);
  void ClearNotifyList() { notifyMembers_.Clear(); }
  const TChannelMembers& NotifyMembers() const { return notifyMembers_; }
  const TIRCUserList& NotifyList() const { return notifyList_; }
  TIRCUserList& NotifyList() { return notifyList_; }

  // The Qt view listens here; the engine never waits for it.
  std::function<void()> OnCaptionChanged;
  std::function<void()> OnStatusChanged;

 private:

  TLinkContext& link_;
  TIRCView view_;
  std::string caption_;
  std::string status_[2];
  // The friends as members of a list, and how the window shows them.
  TChannelMembers notifyMembers_;
  TIRCUserList notifyList_{notifyMembers_};
};
