/*
 * Builds the channel window's nick list popup, channel popup and operator tool buttons, each
 * action a lambda bound to this object, and carries out those actions on the members selected in
 * the window's nick list. Member actions walk the selection through ForEachSelected, and most turn
 * each nick into a slash command sent through the window's SendText. Op status and joined state
 * are read from the link's channel state for the window's target each time a menu is built, so
 * enabling matches that moment. The built items and buttons capture this, so the object has to
 * outlive them.
 */
#include "irc/windows/channel_menus.h"

#include <charconv>
#include <cstdint>

#include "config/global_data.h"
#include "config/mask.h"
#include "config/names.h"
#include "config/user_database.h"
#include "irc/commands/masked_modes.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/channel_form.h"
#include "irc/windows/nick_actions.h"
#include "irc/windows/window_link.h"

namespace {

// "Tempo di ban": a whole number of seconds above zero, blanks around it
// allowed; anything else is asked again.
bool ParseBanSeconds(const std::string& answer, std::int64_t& seconds) {
  // Blanks are trimmed first because from_chars accepts no leading whitespace and the whole
  // remaining text must be consumed.
  const std::string text = Trim(answer);
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, seconds);
  // " 90 " gives 90 and true; "1.5" stops at the dot so stop differs from end; "0" and "-5" parse
  // but fail the positive check; "+5" is rejected since from_chars takes no plus sign.
  return error == std::errc() && stop == end && seconds > 0;
}

}  // namespace

TChannelMenus::TChannelMenus(TChannelForm& form, TIRCServerLink& link) : form_(form), link_(link) {}

std::unique_ptr<TChannelMenus> TChannelMenus::For(TChannelForm& form) {
  // A window whose link has no server link behind it gets no menus at all, so callers must check
  // for null.
  TIRCServerLink* link = ServerLinkOf(form);
  if (!link) return nullptr;
  return std::make_unique<TChannelMenus>(form, *link);
}

std::vector<TPopupItem> TChannelMenus::UsersPopup() {
  const bool selected = form_.UserList().SelCount() > 0;
  // Op items need both a selection and op status; with nothing selected they stay disabled even
  // for an op.
  const bool op = selected && OwnOp();

  TPopupItem query = PopupItem("USER_Query", "Personale (query)", [this] { Query(); }, selected);
  query.isDefault = true;

  // The nick source is a lambda, so the CTCP and DCC submenus read the selection when they act,
  // not when the popup is built.
  const TNickSource selection = [this] { return SelectedNicks(); };
  std::vector<TPopupItem> items;
  items.push_back(PopupItem("USER_WhoIs", "Chi è ?", [this] { WhoIs(); }, selected));
  items.push_back(std::move(query));
  items.push_back(PopupItem("USER_AddToList", "Aggiungi alla lista persone...", [this] { AddToList(); }, selected));
  items.push_back(PopupItem("USER_Ignore", "Ignora", [this] { Ignore(); }));
  items.push_back(PopupSeparator());
  items.push_back(CtcpSubmenu(link_, TNickPopup::NickList, selection, selected));
  items.push_back(DccSubmenu(link_, TNickPopup::NickList, selection));
  items.push_back(PopupSeparator());
  items.push_back(PopupItem("USER_Op", "Oppa", [this] { Op(); }, op));
  items.push_back(PopupItem("USER_Deop", "Deoppa", [this] { Deop(); }, op));
  items.push_back(PopupItem("USER_Voice", "+Voice", [this] { Voice(); }, op));
  items.push_back(PopupItem("USER_Devoice", "Devoice", [this] { Devoice(); }, op));
  items.push_back(PopupSeparator());
  items.push_back(PopupItem("USER_Kick", "Kick veloce", [this] { Kick(); }, op));
  items.push_back(PopupItem("USER_KickWhy", "Kick motivato...", [this] { KickWhy(); }, op));
  items.push_back(PopupItem("USER_Ban", "Banna", [this] { Ban(); }, op));
  items.push_back(PopupItem("USER_TimedBan", "Ban a tempo...", [this] { TimedBan(); }, op));
  return items;
}

std::vector<TPopupItem> TChannelMenus::ChannelPopup() {
  TPopupItem options = PopupItem("CHN_Options", "Opzioni...", [this] { Options(); });
  options.isDefault = true;
  // The tools toggle is enabled only for an op, but its check mark shows the panel's current
  // visibility even when it is disabled.
  TPopupItem tools = PopupItem("CHN_OpTools", "Strumenti operatore", [this] { ToggleOpTools(); },
                                OwnOp());
  tools.checkable = true;
  tools.checked = form_.OpToolsVisible();
  TPopupItem logging = PopupItem("ChnLogging", "Logging", [this] { ToggleLogging(); });
  logging.checkable = true;
  logging.checked = form_.IsLogging();

  std::vector<TPopupItem> items;
  // After a kick the window stays: the user rejoins from here.
  if (!Joined()) items.push_back(PopupItem("CHN_Rejoin", "Rientra nel canale", [this] { Rejoin(); }));
  items.push_back(std::move(options));
  items.push_back(PopupItem("CHN_Clear", "Pulisci finestra", [this] { ClearWindow(); }));
  items.push_back(std::move(tools));
  items.push_back(std::move(logging));
  return items;
}

void TChannelMenus::Rejoin() { form_.SendText("/JOIN"); }

bool TChannelMenus::OwnOp() const {
  // No channel state for the target counts as not op.
  const TChannelState* state = link_.Targets().ChannelState(form_.Target());
  return state && state->HasOwnModes("o");
}

bool TChannelMenus::Joined() const {
  const TChannelState* state = link_.Targets().ChannelState(form_.Target());
  // No channel state counts as joined, so the rejoin item appears only when the state exists and
  // says the user is out.
  return !state || state->Joined();
}

std::vector<TOpToolButton> TChannelMenus::OpToolButtons() {
  return {{"CHN_Modes", "Opzioni", [this] { Options(); }},  {"CHN_Op", "Op", [this] { Op(); }},
          {"CHN_Deop", "Deop", [this] { Deop(); }},         {"CHN_Voice", "+Voice", [this] { Voice(); }},
          {"CHN_Devoice", "DeVoice", [this] { Devoice(); }}, {"CHN_Kick", "Kick", [this] { Kick(); }},
          {"CHN_Ban", "Ban", [this] { Ban(); }}};
}

void TChannelMenus::ForEachSelected(
    const std::function<void(const std::string& nick, const std::string& address)>& action) {
  // The nick mask "*" with an empty address mask and argument selects every selected member; the
  // argument and the voice and op flags are dropped here.
  form_.ForEachSelectedUser("*", "", "",
                            [&](const std::string& nick, const std::string& address, const std::string&, bool,
                                bool) { action(nick, address); });
}

std::vector<std::string> TChannelMenus::SelectedNicks() {
  std::vector<std::string> nicks;
  ForEachSelected([&](const std::string& nick, const std::string&) { nicks.push_back(nick); });
  return nicks;
}

void TChannelMenus::SendEach(const std::string& before, const std::string& after) {
  // One command per nick: with "alice" and "bob" selected, Op sends "/MODE #chan +o alice" then
  // "/MODE #chan +o bob".
  ForEachSelected([&](const std::string& nick, const std::string&) { form_.SendText(before + nick + after); });
}

void TChannelMenus::WhoIs() {
  ForEachSelected([this](const std::string& nick, const std::string&) {
    // The dialog is opened before the request so it exists when the WHOIS reply comes back.
    Desktop().Dialogs().OpenWhoisDialog(link_, nick);
    link_.Whois(nick, true);
  });
}

void TChannelMenus::Query() { SendEach("/QUERY ", ""); }

void TChannelMenus::AddToList() {
  // The mask type is read once from the settings and used for every selected member's mask built
  // from nick!address.
  const auto type = static_cast<std::uint8_t>(GlobalData().Read(settings::DefaultBanMask));
  ForEachSelected([type](const std::string& nick, const std::string& address) {
    Desktop().Dialogs().OpenUserList(nick, BuildMask(nick + "!" + address, type));
  });
}

void TChannelMenus::Ignore() {
  ForEachSelected([](const std::string& nick, const std::string&) { UsersList().IgnoreNick(nick); });
}

void TChannelMenus::Op() { SendEach("/MODE " + form_.Target() + " +o ", ""); }
void TChannelMenus::Deop() { SendEach("/MODE " + form_.Target() + " -o ", ""); }
void TChannelMenus::Voice() { SendEach("/MODE " + form_.Target() + " +v ", ""); }
void TChannelMenus::Devoice() { SendEach("/MODE " + form_.Target() + " -v ", ""); }

// The kick reason is computed once and appended after each nick.
void TChannelMenus::Kick() { SendEach("/KICK " + form_.Target() + " ", " " + KickReason("")); }

// One reason for every selected member: the question is asked once.
void TChannelMenus::KickWhy() {
  if (form_.UserList().SelCount() == 0) return;
  const std::optional<std::string> reason = UIServices().AskKickReason();
  if (!reason) return;
  SendEach("/KICK " + form_.Target() + " ", " " + KickReason(*reason));
}

void TChannelMenus::Ban() { SendEach("/BANKICK " + form_.Target() + " ", ""); }

void TChannelMenus::TimedBan() {
  if (form_.UserList().SelCount() == 0) return;
  std::int64_t seconds = 0;
  // Asks until a valid number or a cancel; a cancel sends nothing, an invalid answer shows a
  // notice and asks again with the same default of 60.
  for (;;) {
    const std::optional<std::string> answer = UIServices().InputQuery(irc_texts::kBanTimeCaption, irc_texts::kBanTimePrompt, "60");
    if (!answer) return;
    if (ParseBanSeconds(*answer, seconds)) break;
    UIServices().InfoBox(irc_texts::kBanTimeInvalid);
  }
  // With 90 seconds on #chan each selected nick gets "/BANKICK -u90 #chan nick".
  SendEach("/BANKICK -u" + std::to_string(seconds) + " " + form_.Target() + " ", "");
}

void TChannelMenus::Options() { Desktop().Dialogs().OpenChannelOptions(form_); }
void TChannelMenus::ClearWindow() { form_.ClearViews(); }
void TChannelMenus::ToggleOpTools() { form_.ToggleOpTools(); }
void TChannelMenus::ToggleLogging() { form_.ToggleLogging(); }
