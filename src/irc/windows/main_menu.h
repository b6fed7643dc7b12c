#pragma once
// The main bar's buttons and popup menus as data: names, captions with
// their "&" accelerators, keys, hints and which items are hidden. The view
// builds its widgets from these tables and hands every choice to
// TMainForm::Run; enabling and check marks are TMainForm's to say.
#include <string>
#include <vector>

enum class TMainItem {
  // PM__Server
  FileNewConnection, FileDisconnect, FileDisconnectAll, FileExit,
  // PM__Impostazioni
  ConnectionOpts, Options, Protections,
  // PM__Comandi
  CmdNick, CmdWhois, CmdInvite, CmdJoin, CmdQuery, CmdDCCConference, CmdDCCSend, CmdDCCChat,
  CmdDCCWhiteBoard, CmdDCCMasterMind, CmdCTCPPing, CmdCTCPVersion, CmdCTCPFinger, CmdCTCPTime,
  CmdCTCPClientInfo, CmdCTCPUserInfo, CmdAway, CmdUnAway,
  // PM__Avanzato
  View_ServerList, Users, Tools_EnableCtcpReply, Tools_NoCtcpReply,
  // PM__Finestre
  WindowCascade, WindowTileHorizontal, WindowTileVertical, WindowArrangeIcons,
  // PM__Aiuti
  HELP_Summary, HELP_GoToWeb, HELP_GoToWeb2, HELP_Upgrade, About, AboutTheAuthor,
  // Buttons that act directly
  UserListButton, SearchWeb, MinimizeApplication, CloseMainWindow,
};

struct TMainMenuItem {
  TMainItem item;
  const char* name;     // the component's name
  std::string caption;  // with "&" before the accelerator letter
  const char* key;      // "Ctrl+N", "F4"...; "" for none
  bool hidden;
  const char* submenu;  // caption of the submenu holding it; "" for the menu itself
};

struct TMainMenu {
  const char* name;     // PM__Server ...
  const char* caption;  // the menu's own caption
  std::vector<TMainMenuItem> items;
};

// PM__Server, PM__Impostazioni, PM__Comandi, PM__Avanzato, PM__Finestre,
// PM__Aiuti, in this order. The caption of HELP_GoToWeb2 comes from the web
// settings when they name it.
std::vector<TMainMenu> MainMenus();

struct TMainButton {
  const char* name;     // SB__Server ...
  const char* caption;  // the text on the button
  const char* hint;     // "" for none
  // The menu it pops up (a name from MainMenus, or "PrefPopup"), or "" when
  // it runs `item` instead.
  const char* popup;
  // What it runs, or for a popup the item whose enabling it follows (the
  // buttons of the commands need a connected link, like the commands).
  TMainItem item;
};

// The ten buttons, left to right.
const std::vector<TMainButton>& MainButtons();

// The item of MainMenus() named so, for tests and the view; null when none.
const TMainMenuItem* FindMainItem(const std::vector<TMainMenu>& menus, TMainItem item);
