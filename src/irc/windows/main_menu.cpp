/*
 * Describes the main bar's six popup menus and its ten buttons as plain tables, for the view to
 * turn into widgets. MainMenus builds a fresh menu vector on every call, so the caption of
 * HELP_GoToWeb2 follows the web settings as they stand at that moment. MainButtons builds its
 * table once and hands out the same vector every time. Buttons point at menus only by name: each
 * `popup` string is either a `PM__` name from MainMenus, "PrefPopup", or empty. FindMainItem
 * searches a menu vector the caller already holds and returns a pointer into it.
 */
#include "irc/windows/main_menu.h"

#include "config/global_data.h"

std::vector<TMainMenu> MainMenus() {
  using I = TMainItem;
  // A missing key and an empty value both read back as "", and either one falls back to the
  // default caption below.
  std::string web2 = GlobalData().IniWeb.ReadString("Web", "GoTo2Name", "");
  if (web2.empty()) web2 = "Sito &web";
  // Each row gives item, component name, caption, key, hidden flag and submenu caption. Rows that
  // share a submenu caption, such as "&DCC" or "C&TCP", are grouped under that submenu.
  // CmdDCCConference has an empty submenu caption, so it sits directly in "&Comandi" next to the
  // DCC rows. Six rows are hidden: FileDisconnectAll, CmdDCCWhiteBoard, CmdDCCMasterMind, Users,
  // HELP_Upgrade and AboutTheAuthor.
  return {
      {"PM__Server",
       "&Server",
       {{I::FileNewConnection, "FileNewConnection", "Apri IRC", "Ctrl+N", false, ""},
        {I::FileDisconnect, "FileDisconnect", "Chiudi IRC", "", false, ""},
        {I::FileDisconnectAll, "FileDisconnectAll", "Chiudi &tutte", "", true, ""},
        {I::FileExit, "FileExit", "&Esci", "", false, ""}}},
      {"PM__Impostazioni",
       "&Impostazioni",
       {{I::ConnectionOpts, "ConnectionOpts", "Impostazioni di &connessione...", "", false, ""},
        {I::Options, "Options", "&Opzioni...", "", false, ""},
        {I::Protections, "Protections", "&Protezioni...", "", false, ""}}},
      {"PM__Comandi",
       "&Comandi",
       {{I::CmdNick, "CmdNick", "Ca&mbia pseudonimo...", "", false, ""},
        {I::CmdWhois, "CmdWhois", "C&hi è?...", "", false, ""},
        {I::CmdInvite, "CmdInvite", "&Invita...", "", false, ""},
        {I::CmdJoin, "CmdJoin", "Entra in un &canale...", "", false, ""},
        {I::CmdQuery, "CmdQuery", "Chi&ama una persona...", "", false, ""},
        {I::CmdDCCConference, "CmdDCCConference", "Chat Audi&o/Video...", "", false, ""},
        {I::CmdDCCSend, "CmdDCCSend", "Spedisci &file...", "", false, "&DCC"},
        {I::CmdDCCChat, "CmdDCCChat", "Richiedi &comunicazione...", "", false, "&DCC"},
        {I::CmdDCCWhiteBoard, "CmdDCCWhiteBoard", "Richiedi &lavagna...", "", true, "&DCC"},
        {I::CmdDCCMasterMind, "CmdDCCMasterMind", "Gioca a &Master Mind...", "", true, "&DCC"},
        {I::CmdCTCPPing, "CmdCTCPPing", "&Ping...", "", false, "C&TCP"},
        {I::CmdCTCPVersion, "CmdCTCPVersion", "&Version...", "", false, "C&TCP"},
        {I::CmdCTCPFinger, "CmdCTCPFinger", "&Finger...", "", false, "C&TCP"},
        {I::CmdCTCPTime, "CmdCTCPTime", "&Time...", "", false, "C&TCP"},
        {I::CmdCTCPClientInfo, "CmdCTCPClientInfo", "&Client info...", "", false, "C&TCP"},
        {I::CmdCTCPUserInfo, "CmdCTCPUserInfo", "&User info...", "", false, "C&TCP"},
        {I::CmdAway, "CmdAway", "Imposta lo stato di A&way...", "", false, ""},
        {I::CmdUnAway, "CmdUnAway", "A&nnulla lo stato di Away", "", false, ""}}},
      {"PM__Avanzato",
       "A&vanzato",
       {{I::View_ServerList, "View_ServerList", "Collegamenti &preferiti...", "", false, ""},
        {I::Users, "Users", "Lista &persone...", "", true, ""},
        {I::Tools_EnableCtcpReply, "Tools_EnableCtcpReply", "Abilita le reply CTCP", "Shift+F4", false, ""},
        {I::Tools_NoCtcpReply, "Tools_NoCtcpReply", "Disabilita le reply CTCP", "F4", false, ""}}},
      {"PM__Finestre",
       "&Finestre",
       {{I::WindowCascade, "WindowCascade", "&Sovrapposte", "", false, ""},
        {I::WindowTileHorizontal, "WindowTileHorizontal", "Affiancate &orizzontalmente", "", false, ""},
        {I::WindowTileVertical, "WindowTileVertical", "Affiancate &verticalmente", "", false, ""},
        {I::WindowArrangeIcons, "WindowArrangeIcons", "Disponi &icone", "", false, ""}}},
      {"PM__Aiuti",
       "&Aiuti",
       {{I::HELP_Summary, "HELP_Summary", "&Guida", "F1", false, ""},
        {I::HELP_GoToWeb, "HELP_GoToWeb", "Murmel", "", false, ""},
        {I::HELP_GoToWeb2, "HELP_GoToWeb2", web2, "", false, ""},
        {I::HELP_Upgrade, "HELP_Upgrade", "Aggiorna...", "", true, ""},
        {I::About, "About", "&Informazioni sul programma...", "", false, ""},
        {I::AboutTheAuthor, "AboutTheAuthor", "Informazioni sull'autore...", "", true, ""}}},
  };
}

// Three buttons (SB__Amici, SB__Canale, SB__Chiama) have no popup and run their item directly.
// SB__Preferiti opens "PrefPopup", which is not one of the MainMenus names, and follows CmdJoin
// for its enabling.
const std::vector<TMainButton>& MainButtons() {
  using I = TMainItem;
  // A function-local static is built on the first call only, and the language guarantees that
  // initialisation runs once even with concurrent callers. The returned reference stays valid
  // until the program exits.
  static const std::vector<TMainButton> buttons = {
      {"SB__Server", "Server", "Menu di collegamento", "PM__Server", I::FileNewConnection},
      {"SB__Impostazioni", "Impostazioni", "Accesso alle finestre di impostazioni", "PM__Impostazioni",
       I::ConnectionOpts},
      {"SB__Comandi", "Comandi", "Menu comandi", "PM__Comandi", I::CmdNick},
      {"SB__Avanzato", "Avanzato", "Impostazioni avanzate", "PM__Avanzato", I::View_ServerList},
      {"SB__Amici", "Amici", "", "", I::UserListButton},
      {"SB__Aiuti", "Aiuti", "", "PM__Aiuti", I::HELP_Summary},
      {"SB__Canale", "Canale", "Entra in un canale", "", I::CmdJoin},
      {"SB__Chiama", "Chiama", "Chiama una persona", "", I::CmdQuery},
      {"SB__Preferiti", "Preferiti", "Accesso ai preferiti", "PrefPopup", I::CmdJoin},
      {"SB__Finestre", "Finestre", "Le finestre aperte", "PM__Finestre", I::WindowCascade},
  };
  return buttons;
}

// Searches menus in order and each menu's items in order, returning the first match. In the shown
// tables each menu item appears once. UserListButton, SearchWeb, MinimizeApplication and
// CloseMainWindow are in no menu, so they give null. The pointer refers into `menus`, so it is
// only usable while that vector is alive.
const TMainMenuItem* FindMainItem(const std::vector<TMainMenu>& menus, TMainItem item) {
  for (const TMainMenu& menu : menus)
    for (const TMainMenuItem& entry : menu.items)
      if (entry.item == item) return &entry;
  return nullptr;
}
