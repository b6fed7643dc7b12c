#pragma once
// Every setting the program keeps, named by its ini file, section and key,
// with the default that applies when the file, section or key is missing.
// Read and write them through TGlobalData (global_data.h).

enum class IniFileId { Prefs, Colors, Servers0, Web };

struct BoolSetting {
  IniFileId file;
  const char* section;
  const char* key;
  bool def;
};
struct IntSetting {
  IniFileId file;
  const char* section;
  const char* key;
  int def;
};
struct StringSetting {
  IniFileId file;
  const char* section;
  const char* key;
  const char* def;
};

namespace settings {

#define MURMEL_BOOL(name, section, def) inline constexpr BoolSetting name{IniFileId::Prefs, section, #name, def}
#define MURMEL_INT(name, section, def) inline constexpr IntSetting name{IniFileId::Prefs, section, #name, def}
#define MURMEL_STRING(name, section, def) inline constexpr StringSetting name{IniFileId::Prefs, section, #name, def}

// prefs.ini, section Server. Net, Name, Address, Port and UserName are written
// when the user confirms the connection dialog; new connections go there.
MURMEL_STRING(Net, "Server", "");
MURMEL_STRING(Name, "Server", "");
MURMEL_STRING(Address, "Server", "");
MURMEL_STRING(Port, "Server", "");
MURMEL_STRING(UserName, "Server", "");
MURMEL_BOOL(DoNotUseSrvUserParms, "Server", true);
MURMEL_STRING(FirstNick, "Server", "Nick1");
MURMEL_STRING(SecondNick, "Server", "Nick2");
MURMEL_STRING(RealName, "Server", "Il mio nome");
MURMEL_STRING(UserEMail, "Server", "utente@example.org");
MURMEL_BOOL(UserModeInvisible, "Server", false);
MURMEL_BOOL(UserModeWallops, "Server", false);
MURMEL_BOOL(UserModeServerMsg, "Server", false);
// A connection that drops without the user asking is opened again.
MURMEL_BOOL(AutoReconnect, "Server", true);
// Seconds without anything from the server before a connection counts as
// dead; a PING of ours goes at half of it. 0 watches nothing.
MURMEL_INT(PingTimeout, "Server", 240);

// Logging (Drive and Path have computed defaults: see TGlobalData).
MURMEL_BOOL(StripCodes, "Logging", false);
MURMEL_BOOL(BeginEndTime, "Logging", true);
MURMEL_BOOL(MessageTime, "Logging", false);
MURMEL_BOOL(AutoChannel, "Logging", false);
MURMEL_STRING(AutoChannelsList, "Logging", "");
MURMEL_BOOL(AutoPrivate, "Logging", false);
MURMEL_BOOL(AutoPrivateDCC, "Logging", false);
MURMEL_BOOL(PrefixNetName, "Logging", false);

MURMEL_BOOL(ShowJoinPartQuit, "Channels", true);
MURMEL_BOOL(SeparateMsgs, "Channels", false);
MURMEL_BOOL(OPToolsOnTop, "Channels", false);
MURMEL_BOOL(OPToolsNoShow, "Channels", true);
MURMEL_BOOL(RejoinWhenKicked, "Channels", false);

MURMEL_BOOL(EvidenceActive, "Facilities", false);
MURMEL_BOOL(EvidenceBeep, "Facilities", false);
// A line that names the user's own nick is highlighted too, words or not.
MURMEL_BOOL(EvidenceOwnNick, "Facilities", true);
MURMEL_STRING(EvidenceWords, "Facilities", "");
MURMEL_BOOL(BeepOnQueryMessages, "Facilities", true);
MURMEL_BOOL(BeepOnChannelMessages, "Facilities", false);
MURMEL_BOOL(BeepOnDCCChatMessages, "Facilities", true);
MURMEL_BOOL(BeepOnDCCWBoardMessages, "Facilities", true);
MURMEL_BOOL(AutoUpgrade, "Facilities", false);

// What the desktop of today adds: how much each window keeps, and the rest
// of the section's keys beside it.
MURMEL_INT(ScrollbackLines, "Desktop", 5000);
// Misspelt words of the input line underlined while typing, in the
// language of an installed Hunspell dictionary.
MURMEL_BOOL(SpellCheck, "Desktop", true);
MURMEL_STRING(SpellLanguage, "Desktop", "it_IT");
// Private messages, highlights, invitations and finished transfers while the
// program is in the background: a notification of the desktop, and the
// tray icon that marks what is unread and hides or shows the windows.
MURMEL_BOOL(DesktopNotifications, "Desktop", true);
MURMEL_BOOL(TrayIcon, "Desktop", true);

MURMEL_BOOL(WhoIsInActiveWnd, "WhoIs", true);
MURMEL_BOOL(WhoIsInDialogWnd, "WhoIs", false);
MURMEL_BOOL(InviteInActiveWnd, "Invite", false);
MURMEL_BOOL(InviteInDialogWnd, "Invite", true);
MURMEL_BOOL(NoticeInServerWnd, "Notice", false);
MURMEL_BOOL(NoticeInActiveWnd, "Notice", true);
MURMEL_BOOL(NoticeMakeBeep, "Notice", true);
MURMEL_BOOL(NotifyInServerWnd, "Notify", true);
MURMEL_BOOL(NotifyInActiveWnd, "Notify", true);
MURMEL_BOOL(NotifyMakeBeep, "Notify", true);
MURMEL_BOOL(IconizeNews, "Query", false);
// How many private windows other people's messages may open in a stretch
// of seconds; what comes beyond is shown in the server window.
MURMEL_INT(NewWindowsMax, "Query", 5);
MURMEL_INT(NewWindowsTime, "Query", 30);

MURMEL_BOOL(ShowTimeStamps, "Prefs", false);
MURMEL_BOOL(AutoOpNoEnforce, "Prefs", false);
MURMEL_STRING(FastKickMsg, "Prefs", "Pedata veloce!");
MURMEL_INT(DefaultBanMask, "Prefs", 0);
MURMEL_BOOL(VerboseTimedBan, "Prefs", false);
MURMEL_BOOL(EnableBanTimeLimit, "Prefs", false);
MURMEL_INT(BanTimeLimit, "Prefs", 3600);
MURMEL_BOOL(DeopWhenBan, "Prefs", false);
MURMEL_STRING(FastPartMsg, "Prefs", "");
MURMEL_STRING(AwayMsg, "Prefs", "Away!");
// FastQuitMsg has a sentinel default: see TGlobalData::FastQuitMsg.

// DCC (RecvPath has a computed default).
MURMEL_STRING(IgnoreFiles, "DCC", "");
MURMEL_BOOL(RecvTimedCancel, "DCC", true);
MURMEL_INT(RecvCancelTime, "DCC", 60);
MURMEL_INT(PacketSize, "DCC", 512);
MURMEL_BOOL(DCCOpenFiles, "DCC", false);
MURMEL_INT(OpenMode, "DCC", 2);
MURMEL_STRING(OpenOnlyExts, "DCC", "");
MURMEL_STRING(OpenExcludeExts, "DCC", "exe,com,bat");

MURMEL_STRING(Finger, "Replies", "?");

MURMEL_BOOL(ProtFloodLimitMsgsEnable, "Protections", false);
MURMEL_INT(ProtFloodLimitMsgs, "Protections", 2);
MURMEL_INT(ProtFloodLimitMsgsTime, "Protections", 5);
MURMEL_BOOL(ProtFloodLimitDelay, "Protections", true);
MURMEL_BOOL(ProtFloodLimitCharsEnable, "Protections", false);
MURMEL_INT(ProtFloodLimitChars, "Protections", 300);
MURMEL_INT(ProtFloodLimitCharsTime, "Protections", 15);
MURMEL_BOOL(CtcpDontReply, "Protections", false);
MURMEL_BOOL(CtcpFloodLimitMsgsEnable, "Protections", true);
MURMEL_INT(CtcpFloodLimitMsgs, "Protections", 5);
MURMEL_INT(CtcpFloodLimitMsgsTime, "Protections", 10);
MURMEL_BOOL(CtcpOnlyPing, "Protections", false);

#undef MURMEL_BOOL
#undef MURMEL_INT
#undef MURMEL_STRING

// Orb.dll: the provider's web data, refreshed by downloads.
// The web links name no page until the provider's settings give one (there
// is no page of the program to name); the search field searches the web.
inline constexpr StringSetting WebGoTo{IniFileId::Web, "Web", "GoTo", ""};
inline constexpr StringSetting WebGoTo2{IniFileId::Web, "Web", "GoTo2", ""};
inline constexpr StringSetting WebGoTo2Name{IniFileId::Web, "Web", "GoTo2Name", ""};
inline constexpr StringSetting WebSearch{IniFileId::Web, "Web", "Search", "https://duckduckgo.com/?kl=it-it&q=%s"};
// The address of the provider's settings file; none: no check is made.
inline constexpr StringSetting UpgradeSettingsFile{IniFileId::Web, "Upgrade", "SettingsFile", ""};
inline constexpr StringSetting UpgradeBase{IniFileId::Web, "Upgrade", "Base", ""};
inline constexpr StringSetting UpgradeGoTo{IniFileId::Web, "Upgrade", "GoTo", ""};
inline constexpr StringSetting UpgradeMoTD{IniFileId::Web, "Upgrade", "MoTD", ""};
inline constexpr StringSetting UpgradeProg{IniFileId::Web, "Upgrade", "Prog", ""};
inline constexpr StringSetting UpgradeProgDate{IniFileId::Web, "Upgrade", "ProgDate", ""};
inline constexpr StringSetting BannersURL{IniFileId::Web, "Banners", "URL", ""};
inline constexpr StringSetting BannersInterval{IniFileId::Web, "Banners", "Interval", ""};
inline constexpr StringSetting BannersDownloadFormat{IniFileId::Web, "Banners", "DownloadFormat", ""};
inline constexpr StringSetting BannersLinkFormat{IniFileId::Web, "Banners", "LinkFormat", ""};

}  // namespace settings

// The provider's own addresses. The example.org domain is reserved, so no
// placeholder ever reaches a real host.
namespace provider {
inline constexpr const char* kNetwork = "IRCNet";
inline constexpr const char* kServerName = "Orb";
inline constexpr const char* kServerHost = "open.ircnet.net";
// The port of the provider's servers, and of any server entry or link that
// names none; the text and the number are the same port.
inline constexpr int kDefaultServerPort = 6669;
inline constexpr const char* kServerPort = "6669";
inline constexpr const char* kDomain = "example.org";
// The quit message when none was ever set: the program and its version,
// nothing that points elsewhere.
inline constexpr const char* kDefaultQuitMessage = "Murmel v1.5b1";
}  // namespace provider

// Palette numbers of the 33 message categories before the user changes them.
inline constexpr int kMessageCategoryCount = 33;
inline constexpr int kDefaultMessageColors[kMessageCategoryCount] = {
    1, 1, 3, 10, 2, 12, 12, 6, 3, 5, 4, 6, 6, 6, 6, 6, 6,
    10, 3, 5, 4, 1, 5, 14, 12, 12, 7, 10, 5, 6, 6, 6, 6};

// Window kinds that index the window colours and fonts.
inline constexpr int kWindowKindCount = 7;
