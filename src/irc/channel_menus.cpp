/*
 * Builds the nick list popup, the channel popup and the operator tool buttons as trees of
 * TChannelMenuItem whose actions call back into this object. Each member action walks the selected
 * members through ForEachSelected. It then either sends a command line through the form's SendText
 * or calls the link or UIServices directly. The object holds references to the form and the link,
 * and every action captures this, so no item may outlive them. Enabled states are computed when a
 * popup is built, not when an item runs.
 */
#include "irc/channel_menus.h"

#include <charconv>
#include <cstdint>

#include "config/global_data.h"
#include "config/mask.h"
#include "config/names.h"
#include "config/user_database.h"
#include "irc/channel_form.h"
#include "irc/masked_modes.h"
#include "irc/server_link.h"
#include "irc/ui_services.h"

namespace {

// "Tempo di ban": a whole number of seconds above zero, blanks around it
// allowed; anything else is asked again.
bool ParseBanSeconds(const std::string& answer, std::int64_t& seconds) {
  // Example: " 90 " gives 90. "0", "-5", "+90", "90s" and "1e3" fail, and so does a number past
  // the 64-bit range, through from_chars' out-of-range error.
  const std::string text = Trim(answer);
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, seconds);
  return error == std::errc() && stop == end && seconds > 0;
}

TChannelMenuItem Item(const char* name, const char* caption, std::function<void()> action, bool enabled = true) {
  TChannelMenuItem item;
  item.name = name;
  item.caption = caption;
  item.enabled = enabled;
  item.action = std::move(action);
  return item;
}

// An item with no name, caption or action.
TChannelMenuItem Separator() { return TChannelMenuItem{}; }

TChannelMenuItem Submenu(const char* name, const char* caption, std::vector<TChannelMenuItem> items,
                         bool enabled = true) {
  TChannelMenuItem menu;
  menu.name = name;
  menu.caption = caption;
  menu.enabled = enabled;
  // A submenu carries its children in place of an action.
  menu.items = std::move(items);
  return menu;
}

}  // namespace

TChannelMenus::TChannelMenus(TChannelForm& form, TIRCServerLink& link) : form_(form), link_(link) {}

// The window knows its link only as a context, so that the two headers never
// include each other; every channel window lives on a server link.
std::unique_ptr<TChannelMenus> TChannelMenus::For(TChannelForm& form) {
  // A null result means there are no menus; callers must check it.
  auto* link = dynamic_cast<TIRCServerLink*>(form.GetLink());
  if (!link) return nullptr;
  return std::make_unique<TChannelMenus>(form, *link);
}

std::vector<TChannelMenuItem> TChannelMenus::UsersPopup() {
  // Member items need a selection, and op items also need o held here, so with nothing selected
  // they are disabled even for an op.
  const bool selected = form_.UserList().SelCount() > 0;
  const bool op = selected && form_.HasOwnModes("o");

  TChannelMenuItem query = Item("USER_Query", "Personale (query)", [this] { Query(); }, selected);
  query.isDefault = true;

  std::vector<TChannelMenuItem> ctcp;
  ctcp.push_back(Item("CTCP_Ping", "Ping", [this] { Ping(); }, selected));
  const struct {
    const char* name;
    const char* caption;
    const char* keyword;
  } requests[] = {{"CTCP_Version", "Version", "VERSION"},
                  {"CTCP_Finger", "Finger", "FINGER"},
                  {"CTCP_Time", "Time", "TIME"},
                  {"CTCP_ClientInfo", "Client info", "CLIENTINFO"},
                  {"CTCP_UserInfo", "User info", "USERINFO"}};
  for (const auto& r : requests) {
    // The keyword is copied into a string captured by value because the lambda outlives the loop.
    const std::string keyword = r.keyword;
    ctcp.push_back(Item(r.name, r.caption, [this, keyword] { Ctcp(keyword); }, selected));
  }

  std::vector<TChannelMenuItem> dcc;
  const struct {
    const char* name;
    const char* caption;
    const char* kind;
    bool visible;
  } offers[] = {{"DCC_SendFile", "Spedisci file...", "send", true},
                {"DCC_InitiateChat", "Richiedi comunicazione", "chat", true},
                // Offers nobody's client answers any more: kept, not shown.
                {"DCC_InitiateWBoard", "Richiedi lavagna", "wboard", false},
                {"DCC_InitiateMMind", "Gioca a Master Mind", "mmind", false},
                {"DCC_InitiateConf", "Chat Audio/Video", "conference", true}};
  for (const auto& o : offers) {
    const std::string kind = o.kind;
    TChannelMenuItem item = Item(o.name, o.caption, [this, kind] { OfferDcc(kind); });
    // Hidden items are still built and named, so FindMenuItem finds them.
    item.visible = o.visible;
    dcc.push_back(std::move(item));
  }

  std::vector<TChannelMenuItem> items;
  items.push_back(Item("USER_WhoIs", "Chi è ?", [this] { WhoIs(); }, selected));
  items.push_back(std::move(query));
  items.push_back(Item("USER_AddToList", "Aggiungi alla lista persone...", [this] { AddToList(); }, selected));
  // Ignore and the DCC submenu stay enabled without a selection. Their actions then do nothing,
  // because the walk finds no one.
  items.push_back(Item("USER_Ignore", "Ignora", [this] { Ignore(); }));
  items.push_back(Separator());
  items.push_back(Submenu("CTCP", "CTCP", std::move(ctcp), selected));
  items.push_back(Submenu("DCC", "DCC", std::move(dcc)));
  items.push_back(Separator());
  items.push_back(Item("USER_Op", "Oppa", [this] { Op(); }, op));
  items.push_back(Item("USER_Deop", "Deoppa", [this] { Deop(); }, op));
  items.push_back(Item("USER_Voice", "+Voice", [this] { Voice(); }, op));
  items.push_back(Item("USER_Devoice", "Devoice", [this] { Devoice(); }, op));
  items.push_back(Separator());
  items.push_back(Item("USER_Kick", "Kick veloce", [this] { Kick(); }, op));
  items.push_back(Item("USER_KickWhy", "Kick motivato...", [this] { KickWhy(); }, op));
  items.push_back(Item("USER_Ban", "Banna", [this] { Ban(); }, op));
  items.push_back(Item("USER_TimedBan", "Ban a tempo...", [this] { TimedBan(); }, op));
  return items;
}

std::vector<TChannelMenuItem> TChannelMenus::ChannelPopup() {
  TChannelMenuItem options = Item("CHN_Options", "Opzioni...", [this] { Options(); });
  options.isDefault = true;
  TChannelMenuItem tools = Item("CHN_OpTools", "Strumenti operatore", [this] { ToggleOpTools(); },
                                form_.HasOwnModes("o"));
  tools.checkable = true;
  // Checked from the form's state at the time the popup is built.
  tools.checked = form_.OpToolsVisible();
  TChannelMenuItem logging = Item("ChnLogging", "Logging", [this] { ToggleLogging(); });
  logging.checkable = true;
  logging.checked = form_.IsLogging();

  std::vector<TChannelMenuItem> items;
  items.push_back(std::move(options));
  items.push_back(Item("CHN_Clear", "Pulisci finestra", [this] { ClearWindow(); }));
  items.push_back(std::move(tools));
  items.push_back(std::move(logging));
  return items;
}

std::vector<TOpToolButton> TChannelMenus::OpToolButtons() {
  // The buttons carry no enabled state, so a press by a non-op is still sent, and the server
  // decides.
  return {{"CHN_Modes", "Opzioni", [this] { Options(); }},  {"CHN_Op", "Op", [this] { Op(); }},
          {"CHN_Deop", "Deop", [this] { Deop(); }},         {"CHN_Voice", "+Voice", [this] { Voice(); }},
          {"CHN_Devoice", "DeVoice", [this] { Devoice(); }}, {"CHN_Kick", "Kick", [this] { Kick(); }},
          {"CHN_Ban", "Ban", [this] { Ban(); }}};
}

void TChannelMenus::ForEachSelected(
    const std::function<void(const std::string& nick, const std::string& address)>& action) {
  // The nick mask "*" with no address mask selects by nick alone, and no argument is passed.
  form_.ForEachSelectedUser("*", "", "",
                            [&](const std::string& nick, const std::string& address, const std::string&, bool,
                                bool) { action(nick, address); });
}

void TChannelMenus::SendEach(const std::string& before, const std::string& after) {
  // Example: before "/MODE #chan +o " and after "" with nicks a and b send "/MODE #chan +o a" and
  // then "/MODE #chan +o b", one line per member.
  ForEachSelected([&](const std::string& nick, const std::string&) { form_.SendText(before + nick + after); });
}

void TChannelMenus::WhoIs() {
  ForEachSelected([this](const std::string& nick, const std::string&) {
    // The dialog is bound to the nick before the request goes out, since ShowWhois leaves sending
    // the WHOIS to the caller.
    UIServices().OpenWhoisDialog(link_, nick);
    link_.Whois(nick, true);
  });
}

void TChannelMenus::Query() { SendEach("/QUERY ", ""); }

void TChannelMenus::AddToList() {
  // The mask type is read once for the whole selection, and each member's entry gets a mask built
  // from "nick!address".
  const auto type = static_cast<std::uint8_t>(GlobalData().Read(settings::DefaultBanMask));
  ForEachSelected([type](const std::string& nick, const std::string& address) {
    UIServices().OpenUserList(nick, BuildMask(nick + "!" + address, type));
  });
}

void TChannelMenus::Ignore() {
  ForEachSelected([](const std::string& nick, const std::string&) { UsersList().IgnoreNick(nick); });
}

void TChannelMenus::Ping() {
  ForEachSelected([this](const std::string& nick, const std::string&) { link_.SendCtcpPing(nick); });
}

void TChannelMenus::Ctcp(const std::string& keyword) {
  ForEachSelected([&](const std::string& nick, const std::string&) { link_.SendCtcp(nick, keyword); });
}

void TChannelMenus::OfferDcc(const std::string& kind) {
  ForEachSelected([&](const std::string& nick, const std::string&) { UIServices().OfferDcc(link_, kind, nick, ""); });
}

void TChannelMenus::Op() { SendEach("/MODE " + form_.Target() + " +o ", ""); }
void TChannelMenus::Deop() { SendEach("/MODE " + form_.Target() + " -o ", ""); }
void TChannelMenus::Voice() { SendEach("/MODE " + form_.Target() + " +v ", ""); }
void TChannelMenus::Devoice() { SendEach("/MODE " + form_.Target() + " -v ", ""); }

// Every member gets the same text, the one KickReason gives for an empty reason.
void TChannelMenus::Kick() { SendEach("/KICK " + form_.Target() + " ", " " + KickReason("")); }

// One reason for every selected member: the question is asked once.
void TChannelMenus::KickWhy() {
  // With nothing selected nothing is asked.
  if (form_.UserList().SelCount() == 0) return;
  const std::optional<std::string> reason = UIServices().AskKickReason();
  // Cancelling sends nothing.
  if (!reason) return;
  SendEach("/KICK " + form_.Target() + " ", " " + KickReason(*reason));
}

void TChannelMenus::Ban() { SendEach("/BANKICK " + form_.Target() + " ", ""); }

void TChannelMenus::TimedBan() {
  if (form_.UserList().SelCount() == 0) return;
  std::int64_t seconds = 0;
  // Asks again after each invalid answer until it gets a valid number or a cancel; a cancel sends
  // nothing.
  for (;;) {
    const std::optional<std::string> answer = UIServices().InputQuery("Tempo di ban", "Secondi", "60");
    if (!answer) return;
    if (ParseBanSeconds(*answer, seconds)) break;
    UIServices().InfoBox("Inserire un valore valido maggiore di 0");
  }
  // Example: 60 for nick a in #chan sends "/BANKICK -u60 #chan a".
  SendEach("/BANKICK -u" + std::to_string(seconds) + " " + form_.Target() + " ", "");
}

void TChannelMenus::Options() { UIServices().OpenChannelOptions(form_); }
void TChannelMenus::ClearWindow() { form_.ClearViews(); }
void TChannelMenus::ToggleOpTools() { form_.ToggleOpTools(); }
void TChannelMenus::ToggleLogging() { form_.ToggleLogging(); }

const TChannelMenuItem* FindMenuItem(const std::vector<TChannelMenuItem>& items, const std::string& name) {
  // Searches depth-first in menu order, and the first item with the name wins at any depth.
  for (const TChannelMenuItem& item : items) {
    if (item.name == name) return &item;
    if (const TChannelMenuItem* inner = FindMenuItem(item.items, name)) return inner;
  }
  return nullptr;
}
