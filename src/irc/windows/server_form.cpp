/*
 * Implements the server window. The caption and status setters store their value and then fire the
 * view's callback. Typed input flows from ConfirmInput through SendText into the link's command
 * interpreter. The notify members are tied to their display list when the window is constructed.
 */
#include "irc/windows/server_form.h"

#include "config/global_data.h"
#include "config/names.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/link_context.h"

// `notifyMembers_` is declared before `notifyList_`, so the members exist by the time the list is
// built from them. Setting the list as their observer lets changes to the members reach it.
TServerForm::TServerForm(TLinkContext& link) : link_(link) { notifyMembers_.SetObserver(&notifyList_); }

TServerForm::~TServerForm() = default;

void TServerForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (OnCaptionChanged) OnCaptionChanged();
}

void TServerForm::SetStatusText(int panel, const std::string& text) {
  // Any panel other than 1 writes panel 0; for example, a panel value of 2 or -1 both overwrite
  // the connection text.
  status_[panel == 1 ? 1 : 0] = text;
  if (OnStatusChanged) OnStatusChanged();
}

void TServerForm::ConfirmInput(const std::string& typed) {
  // The connection is checked before the empty-input test, so even empty input typed offline still
  // gets the not-connected line.
  if (!link_.Connected()) {
    AddLine(20, irc_texts::kNotConnectedToServer);
    return;
  }
  if (typed.empty()) return;
  // For example, "nick bob" is sent as "/nick bob", while "/nick bob" is sent unchanged.
  SendText(typed[0] == '/' ? typed : "/" + typed);
}

void TServerForm::SendText(const std::string& text) {
  // `substr` on a shorter string just returns the whole string, and any text starting with
  // "/CLEAR" in any case matches; "/clearall" clears too.
  if (IRCUpperCase(text.substr(0, 6)) == "/CLEAR") {
    Clear();
    return;
  }
  // Told here as a conversation window tells it: a word that is no command
  // must not vanish without a trace.
  if (!link_.RunCommand("", text)) AddLine(20, irc_texts::kInvalidCommand);
}

void TServerForm::SetAway() {
  // The away message is read from the settings on each call, so an edited setting applies the next
  // time.
  if (link_.Connected()) link_.RunCommand("", "/AWAY " + GlobalData().Read(settings::AwayMsg));
}

void TServerForm::UnsetAway() {
  if (link_.Connected()) link_.RunCommand("", "/AWAY");
}

std::vector<TPopupItem> TServerForm::ServerPopupItems() {
  // The default item has no action.
  TPopupItem settings = PopupItem("Settings", "Impostazioni...", nullptr);
  settings.isDefault = true;
  return {std::move(settings), PopupItem("SetAway", "Imposta lo stato di Away", [this] { SetAway(); }),
          PopupItem("UnsetAway", "Annulla lo stato di Away", [this] { UnsetAway(); })};
}

bool TServerForm::AddNotifyUser(const std::string& nick, const std::string& address) {
  // A nick already in the list is refused, so duplicates are never added.
  if (notifyMembers_.Find(nick)) return false;
  notifyMembers_.Add(nick, address, false, false);
  return true;
}

bool TServerForm::RemoveNotifyUser(const std::string& nick) { return notifyMembers_.Remove(nick); }

