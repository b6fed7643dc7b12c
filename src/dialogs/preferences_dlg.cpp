/*
 * Holds the working copy of the options dialog and moves it to and from the stored settings. A
 * static table, built once, binds each control name to a page, a kind and a setting. Load fills
 * the check and text maps from that table, and the view edits those maps by name. Ok saves each
 * shown page, writing only what differs, then applies the stored values to the windows. Colours,
 * fonts, the DCC open mode and the ban mask type live in fields of their own, and the log viewer
 * lists and reads the files of the folder typed on the log page.
 */
#include "dialogs/preferences_dlg.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "config/mask.h"
#include "config/names.h"
#include "dialogs/address_mask_choice.h"
#include "encoding/utf8.h"
#include "text/formatting.h"
#include "text/irc_view.h"
#include "text/message_categories.h"

namespace fs = std::filesystem;

namespace {

using K = TControlKind;
namespace s = settings;

// Builds a check box bound to a boolean setting; Load and Save treat hidden controls like any
// other.
TPrefControl Check(const char* name, int page, const char* caption, const BoolSetting& flag, bool hidden = false) {
  TPrefControl c{name, page, K::Check, caption};
  c.flag = &flag;
  c.hidden = hidden;
  return c;
}

// Builds a text field read and written straight through its string setting; the hint defaults to
// empty.
TPrefControl Text(const char* name, int page, const char* caption, const StringSetting& text, const char* hint = "") {
  TPrefControl c{name, page, K::Text, caption, hint};
  c.text = &text;
  return c;
}

// Builds a number field with no caption; `invalid` is what Save stores when the typed text does
// not parse, and max keeps the struct's default unless set afterwards.
TPrefControl Number(const char* name, int page, const IntSetting& number, int invalid, bool hidden = false) {
  TPrefControl c{name, page, K::Number, ""};
  c.number = &number;
  c.invalid = invalid;
  c.hidden = hidden;
  return c;
}

// A folder field left empty keeps the folder it had: an empty path would
// send logs and received files to the root of the disk.
void WriteLogFolder(TGlobalData& g, const std::string& folder) {
  if (!Trim(folder).empty()) g.WriteLogPath(Trim(folder));
}
void WriteRecvFolder(TGlobalData& g, const std::string& folder) {
  if (!Trim(folder).empty()) g.WriteRecvPath(Trim(folder));
}

// Builds a text field whose value goes through the given functions instead of a setting key; Load
// calls read, and Save calls write only when the typed text differs from what read returns.
TPrefControl Special(const char* name, int page, const char* caption, std::string (*read)(const TGlobalData&),
                     void (*write)(TGlobalData&, const std::string&)) {
  TPrefControl c{name, page, K::Text, caption};
  c.read = read;
  c.write = write;
  return c;
}

std::vector<TPrefControl> MakeControls() {
  std::vector<TPrefControl> c;
  // Preferenze
  c.push_back(Check("WhoIsOnActWnd", ppPreferences, "Mostra sulla finestra attiva", s::WhoIsInActiveWnd));
  c.push_back(Check("WhoIsOnDlg", ppPreferences, "Sempre in finestra di dialogo", s::WhoIsInDialogWnd));
  c.push_back(Check("InviteOnActWnd", ppPreferences, "Notifica sulla finestra attiva", s::InviteInActiveWnd));
  c.push_back(Check("InviteOnDlg", ppPreferences, "Apri dialogo per conferma join", s::InviteInDialogWnd));
  c.push_back(Check("NoticesOnActWnd", ppPreferences, "Mostra sulla finestra attiva", s::NoticeInActiveWnd));
  c.push_back(Check("NoticesOnServer", ppPreferences, "Mostra sulla finestra server", s::NoticeInServerWnd));
  c.push_back(Check("NoticesBeep", ppPreferences, "Emetti un beep", s::NoticeMakeBeep));
  c.push_back(Check("NotifyOnActWnd", ppPreferences, "Mostra sulla finestra attiva", s::NotifyInActiveWnd));
  c.push_back(Check("NotifyOnServer", ppPreferences, "Mostra sulla finestra server", s::NotifyInServerWnd));
  c.push_back(Check("NotifyBeep", ppPreferences, "Emetti un beep", s::NotifyMakeBeep));
  c.push_back(Check("ShowTimeStamps", ppPreferences, "Visualizza l'orario prima di ogni messaggio", s::ShowTimeStamps));
  c.push_back(Check("AutoOpNoEnforce", ppPreferences, "Op automatico sul JOIN: non oppare se già op", s::AutoOpNoEnforce));
  c.push_back(Check("IconizeNewQueries", ppPreferences, "Riduci a icona le nuove query", s::IconizeNews));
  c.push_back(Check("AutoReconnect", ppPreferences, "Riconnetti se la connessione cade", s::AutoReconnect));
  // Messaggi
  c.push_back(Text("FastKickMessage", ppMessages, "Messaggio di KICK veloce", s::FastKickMsg));
  c.push_back(Text("FastPartMessage", ppMessages, "Messaggio di uscita dal canale", s::FastPartMsg));
  // Captureless lambdas, so they convert to the plain function pointers that Special takes.
  c.push_back(Special(
      "FastQuitMessage", ppMessages, "Messaggio di uscita da IRC", [](const TGlobalData& g) { return g.FastQuitMsg(); },
      [](TGlobalData& g, const std::string& v) { g.WriteFastQuitMsg(v); }));
  c.push_back(Text("AwayMessage", ppMessages, "Messaggio di Away", s::AwayMsg));
  c.push_back(Text("FingerReply", ppMessages, "Messaggio di risposta ad una CTCP FINGER", s::Finger));
  // Conversazioni (log). The folder field stands in for the drive and folder
  // lists: there are no drive letters here, and the stored drive is kept.
  c.push_back(Special(
      "DirectoryList", ppLogs, "Cartella:", [](const TGlobalData& g) { return g.LogPath(); }, WriteLogFolder));
  c.push_back(Check("BeginEndTime", ppLogs, "Ora su apertura e chiusura", s::BeginEndTime));
  c.push_back(Check("MessageTime", ppLogs, "Ora su ogni messaggio", s::MessageTime));
  c.push_back(Check("StripCodes", ppLogs, "Elimina formattazione", s::StripCodes));
  c.push_back(Check("PrefixNetName", ppLogs, "Premetti il nome della rete al  nome del file di log", s::PrefixNetName, true));
  c.push_back(Check("ChannelLog", ppLogs, "Sui canali", s::AutoChannel));
  c.push_back(Text("ChannelsToLog", ppLogs, "", s::AutoChannelsList));
  c.push_back(Check("QueryLog", ppLogs, "Sulle conversazioni private", s::AutoPrivate));
  c.push_back(Check("DCCChatLog", ppLogs, "Sulle conversazioni private via DCC", s::AutoPrivateDCC));
  // Protezioni: the general flood group is hidden, its values kept.
  c.push_back(Check("ProtFloodLimitMsgsEnable", ppProtections, "Limita i messaggi in uscita a un massimo di",
                    s::ProtFloodLimitMsgsEnable, true));
  c.push_back(Number("ProtFloodLimitMsgs", ppProtections, s::ProtFloodLimitMsgs, 2, true));
  c.push_back(Number("ProtFloodLimitMsgsTime", ppProtections, s::ProtFloodLimitMsgsTime, 5, true));
  c.push_back(Check("ProtFloodLimitDelay", ppProtections, "Ritarda i messaggi invece di scartarli", s::ProtFloodLimitDelay, true));
  c.push_back(Check("ProtFloodLimitCharsEnable", ppProtections, "Limita i caratteri in uscita a un massimo di",
                    s::ProtFloodLimitCharsEnable, true));
  c.push_back(Number("ProtFloodLimitChars", ppProtections, s::ProtFloodLimitChars, 300, true));
  c.push_back(Number("ProtFloodLimitCharsTime", ppProtections, s::ProtFloodLimitCharsTime, 15, true));
  c.push_back(Check("CtcpFloodLimitMsgsEnable", ppProtections, "Limita le risposte in uscita a un massimo di",
                    s::CtcpFloodLimitMsgsEnable));
  c.push_back(Number("CtcpFloodLimitMsgs", ppProtections, s::CtcpFloodLimitMsgs, 2));
  c.push_back(Number("CtcpFloodLimitMsgsTime", ppProtections, s::CtcpFloodLimitMsgsTime, 5));
  c.push_back(Check("CtcpOnlyPing", ppProtections, "Rispondi solo alle richieste di PING", s::CtcpOnlyPing));
  c.push_back(Check("CtcpDontReply", ppProtections, "Non replicare a nessuna richiesta CTCP", s::CtcpDontReply));
  // Facilitazioni
  c.push_back(Check("CHN_EvidenceActive", ppFacilities, "Attiva", s::EvidenceActive));
  c.push_back(Text("CHN_EvidenceWords", ppFacilities, "Sulle parole", s::EvidenceWords,
                   "Inserire le parole separate da virgole"));
  c.push_back(Check("CHN_EvidenceBeep", ppFacilities, "Emetti un suono", s::EvidenceBeep));
  c.push_back(Check("CHN_EvidenceOwnNick", ppFacilities, "Anche i messaggi che contengono il mio nick",
                    s::EvidenceOwnNick));
  c.push_back(Check("BeepOnQueryMessages", ppFacilities, "Finestre di chat privata (query)", s::BeepOnQueryMessages));
  c.push_back(Check("BeepOnChannelMessages", ppFacilities, "Canali", s::BeepOnChannelMessages));
  c.push_back(Check("BeepOnDCCChatMessages", ppFacilities, "DCC Chats", s::BeepOnDCCChatMessages));
  c.push_back(Check("BeepOnDCCWBoardMessages", ppFacilities, "Lavagna DCC", s::BeepOnDCCWBoardMessages, true));
  c.push_back(Check("AutoUpgrade", ppFacilities, "Verifica automaticamente la presenza di aggiornamenti sul Web",
                    s::AutoUpgrade));
  // Canali
  c.push_back(Check("Chn_ShowJoinParts", ppChannels, "Mostra i join, part, quit", s::ShowJoinPartQuit));
  c.push_back(Check("Chn_SeparatedMsgs", ppChannels, "Separa i PRIVMSG dagli altri messaggi", s::SeparateMsgs));
  c.push_back(Check("RejoinWhenKicked", ppChannels, "Rientra nel canale se kickato", s::RejoinWhenKicked));
  c.push_back(Check("OPToolsOnTop", ppChannels, "Disponi il pannello degli strumenti OP sopra la lista utenti",
                    s::OPToolsOnTop, true));
  c.push_back(Check("OPToolsNoShow", ppChannels, "Non mostrare il pannello degli strumenti OP quando oppato",
                    s::OPToolsNoShow, true));
  c.push_back(Check("VerboseTimedBan", ppChannels,
                    "Notifica l'esecuzione di un Ban a tempo (inattivo per alcuni server)", s::VerboseTimedBan, true));
  c.push_back(Check("EnableBanTimeLimit", ppChannels, "Non bannare per più di", s::EnableBanTimeLimit));
  c.push_back(Number("BanTimeLimit", ppChannels, s::BanTimeLimit, 3600));
  c.push_back(Check("DeopWhenBan", ppChannels, "Deoppa prima di bannare", s::DeopWhenBan));
  // Ricezione/invio di file (DCC)
  c.push_back(Special(
      "DCCRecvPath", ppDCC, "Cartella di destinazione", [](const TGlobalData& g) { return g.RecvPath(); },
      WriteRecvFolder));
  c.push_back(Text("DCCRecvIgnore", ppDCC, "Ignora sempre i files di nome", s::IgnoreFiles,
                   "Inserire i nomi dei files separati da una virgola"));
  c.push_back(Check("TimedDCCCancel", ppDCC, "Annulla la richiesta dopo", s::RecvTimedCancel));
  // The cancel delay is the one number with a lower maximum: typing 1500 makes ParseNumber return
  // the invalid value, so OK stores 60.
  TPrefControl cancelTime = Number("DCCCancelTime", ppDCC, s::RecvCancelTime, 60);
  cancelTime.max = 1200;
  c.push_back(cancelTime);
  c.push_back(Number("DCCPacketSize", ppDCC, s::PacketSize, 512));
  c.push_back(Check("DCCOpenNoFiles", ppDCC, "Apertura automatica dei files ricevuti", s::DCCOpenFiles));
  c.push_back(Text("DCCOpenOnlyExts", ppDCC, "", s::OpenOnlyExts));
  c.push_back(Text("DCCOpenExcludeExts", ppDCC, "", s::OpenExcludeExts));
  // Scrivania
  c.push_back(Number("ScrollbackLines", ppDesktop, s::ScrollbackLines, s::ScrollbackLines.def));
  c.push_back(Check("SpellCheck", ppDesktop, "Controlla l'ortografia mentre scrivo", s::SpellCheck));
  c.push_back(Text("SpellLanguage", ppDesktop, "Lingua", s::SpellLanguage));
  c.push_back(Check("DesktopNotifications", ppDesktop, "Notifiche sulla scrivania", s::DesktopNotifications));
  c.push_back(Check("TrayIcon", ppDesktop, "Icona nell'area di notifica", s::TrayIcon));
  return c;
}

// Which control must be checked for another to be usable.
struct TDependency {
  const char* control;
  const char* master;
};
// A control named here is disabled while its master check box is unchecked; several controls may
// share one master, and IsEnabled scans the whole table.
constexpr TDependency kDependencies[] = {
    {"ChannelsToLog", "ChannelLog"},
    {"ProtFloodLimitMsgs", "ProtFloodLimitMsgsEnable"},
    {"ProtFloodLimitMsgsTime", "ProtFloodLimitMsgsEnable"},
    {"ProtFloodLimitDelay", "ProtFloodLimitMsgsEnable"},
    {"CtcpFloodLimitMsgs", "CtcpFloodLimitMsgsEnable"},
    {"CtcpFloodLimitMsgsTime", "CtcpFloodLimitMsgsEnable"},
    {"CHN_EvidenceWords", "CHN_EvidenceActive"},
    {"CHN_EvidenceBeep", "CHN_EvidenceActive"},
    {"BanTimeLimit", "EnableBanTimeLimit"},
    {"DCCCancelTime", "TimedDCCCancel"},
    {"DCCOpenAllFiles", "DCCOpenNoFiles"},
    {"DCCOpenOnly", "DCCOpenNoFiles"},
    {"DCCOpenExclude", "DCCOpenNoFiles"},
    {"DCCOpenOnlyExts", "DCCOpenNoFiles"},
    {"DCCOpenExcludeExts", "DCCOpenNoFiles"},
};

// Larger logs are shown from their end: the latest conversation is what
// the user looks for, and the viewer stays quick.
constexpr std::uintmax_t kMaxViewedLog = 16u << 20;

// Guards every window-kind array index: valid kinds run from 0 to kWindowKindCount - 1.
bool ValidKind(int kind) { return kind >= 0 && kind < kWindowKindCount; }

}  // namespace

// Built on the first call and never changed afterwards, so pointers into it, such as those
// FindPreferenceControl returns, stay valid.
const std::vector<TPrefControl>& PreferenceControls() {
  static const std::vector<TPrefControl> controls = MakeControls();
  return controls;
}

// Linear search by exact name; nullptr when no control has that name.
const TPrefControl* FindPreferenceControl(const std::string& name) {
  for (const TPrefControl& c : PreferenceControls())
    if (name == c.name) return &c;
  return nullptr;
}

// Bits above the last page are dropped. The current page starts at the first shown page, or at
// ppGeneral when the set is empty, and the controls are loaded at once so the maps hold every
// control name before any accessor is used.
TPreferencesDlg::TPreferencesDlg(TPageSet pages) : pages_(pages & kAllPages) {
  const std::vector<int> shown = Pages();
  current_ = shown.empty() ? ppGeneral : shown.front();
  Load();
}

// Indexed by TPreferencesPage, so the names must follow the enum order; an out-of-range page gives
// an empty name.
const char* TPreferencesDlg::PageName(int page) {
  static const char* const names[ppPageCount] = {
      "Generali",  "Preferenze", "Messaggi",          "Conversazioni (log)",
      "Protezioni", "Facilitazioni", "Canali",         "Ricezione/invio di file (DCC)",
      "Personalizzazione", "Colori scritte", "Colori e font finestre", "Scrivania"};
  return page >= 0 && page < ppPageCount ? names[page] : "";
}

// Every page other than these three, and any out-of-range number, gets an empty string.
const char* TPreferencesDlg::PageExplanation(int page) {
  switch (page) {
    case ppGeneral:
      return "Da qui si impostano le opzioni generali del programma.\n\n"
             "Scegliere a sinistra l'argomento da modificare: le pagine raccolgono le preferenze "
             "sulla visualizzazione dei messaggi, i messaggi predefiniti, le registrazioni delle "
             "conversazioni, le facilitazioni, i canali, la ricezione e l'invio di file, i colori "
             "delle scritte, i colori e i caratteri delle finestre e, sotto \"Scrivania\", le righe "
             "conservate, l'ortografia e le notifiche.\n\n"
             "Le modifiche diventano effettive premendo OK e si applicano subito a tutte le "
             "finestre aperte; Annulla le scarta.";
    case ppProtections:
      return "Le richieste CTCP (PING, VERSION, FINGER, TIME...) ricevono una risposta automatica. "
             "Chi ne invia molte in poco tempo può costringere il programma a rispondere a raffica "
             "e farlo disconnettere dal server per eccesso di traffico.\n\n"
             "Limitando il numero di risposte in un intervallo di secondi, le richieste in eccesso "
             "vengono ignorate.";
    case ppCustomize:
      return "Le combinazioni di colori e caratteri si impostano nelle pagine \"Colori scritte\" e "
             "\"Colori e font finestre\".";
    default: return "";
  }
}

// Tests bit `page` of the set: for kProtectionPages, 1 << 4 = 16, only page 4 answers true.
bool TPreferencesDlg::HasPage(int page) const { return page >= 0 && page < ppPageCount && (pages_ >> page) & 1u; }

std::vector<int> TPreferencesDlg::Pages() const {
  std::vector<int> pages;
  for (int p = 0; p < ppPageCount; ++p)
    if (HasPage(p)) pages.push_back(p);
  return pages;
}

// A dialog of one page takes that page's name, so the protection dialog is captioned "Protezioni";
// any other count, none included, gives kCaption.
std::string TPreferencesDlg::Caption() const {
  const std::vector<int> pages = Pages();
  return pages.size() == 1 ? PageName(pages.front()) : kCaption;
}

void TPreferencesDlg::SelectPage(int page) {
  if (HasPage(page)) current_ = page;
}

// Load comes before RefreshLogFiles, which reads the folder from the freshly loaded DirectoryList
// text. The page is reset only when the dialog has pages.
void TPreferencesDlg::Show() {
  Load();
  const std::vector<int> pages = Pages();
  if (!pages.empty()) current_ = pages.front();
  RefreshLogFiles();
}

// Every control in the table gets an entry whatever its page, so Checked, Text and their setters
// find it; special texts come from their read function, and numbers are kept as decimal text.
void TPreferencesDlg::Load() {
  const TGlobalData& g = GlobalData();
  for (const TPrefControl& c : PreferenceControls()) {
    switch (c.kind) {
      case K::Check: checks_[c.name] = g.Read(*c.flag); break;
      case K::Text: texts_[c.name] = c.read ? c.read(g) : g.Read(*c.text); break;
      case K::Number: texts_[c.name] = std::to_string(g.Read(*c.number)); break;
    }
  }
  openMode_ = g.Read(settings::OpenMode);
  // A stored mode outside 0..2 falls back to the setting's default rather than being kept as is.
  if (openMode_ < 0 || openMode_ > 2) openMode_ = settings::OpenMode.def;
  // Only the low byte of the stored mask is kept, as the working type is a uint8_t.
  banMaskType_ = static_cast<std::uint8_t>(g.Read(settings::DefaultBanMask) & 0xFF);
  for (int n = 0; n < kMessageCategoryCount; ++n) categoryColors_[n] = g.MessageColor(n);
  for (int k = 0; k < kWindowKindCount; ++k) {
    windowColors_[k] = g.WindowColor(k);
    // Seeded with the kind's default before WindowFont is called on it, in the same way Save reads
    // the stored font for its comparison.
    windowFonts_[k] = TGlobalData::DefaultWindowFont(k);
    g.WindowFont(k, windowFonts_[k]);
  }
}

// Pages are saved before ApplyToWindows because it reads the stored settings, not the working
// copies; only this dialog's pages are written, so controls of other pages keep their stored
// values.
void TPreferencesDlg::Ok() {
  for (int page : Pages()) Save(page);
  ApplyToWindows();
}

// Only what differs from the file is written: each write replaces the
// whole file on disk, and a dialog that writes back every value it holds
// takes a noticeable moment on OK.
template <typename Setting, typename Value>
void TPreferencesDlg::WriteChanged(const Setting& setting, const Value& value) {
  TGlobalData& g = GlobalData();
  if (g.Read(setting) != value) g.Write(setting, value);
}

// Walks the whole table but handles only this page's controls. It then saves the fields no control
// holds: the ban mask on the channel page, the open mode on the DCC page, and the colours and
// fonts on their pages.
void TPreferencesDlg::Save(int page) {
  TGlobalData& g = GlobalData();
  for (const TPrefControl& c : PreferenceControls()) {
    if (c.page != page) continue;
    switch (c.kind) {
      case K::Check: WriteChanged(*c.flag, Checked(c.name)); break;
      case K::Text:
        // A plain text goes through WriteChanged; a special one is compared with its read function
        // and written only on a difference. An emptied folder field does differ and reaches its
        // write function, which then ignores it.
        if (!c.write) WriteChanged(*c.text, Text(c.name));
        else if (c.read(g) != Text(c.name)) c.write(g, Text(c.name));
        break;
      case K::Number:
        // The packet size must be one of kPacketSizes; any other number is parsed against the
        // control's invalid value and maximum, e.g. "abc" typed for BanTimeLimit stores 3600.
        WriteChanged(*c.number, c.number == &settings::PacketSize ? ParsePacketSize(Text(c.name))
                                                                  : ParseNumber(Text(c.name), c.invalid, c.max));
        break;
    }
  }
  switch (page) {
    case ppChannels: WriteChanged(settings::DefaultBanMask, static_cast<int>(banMaskType_)); break;
    case ppDCC: WriteChanged(settings::OpenMode, openMode_); break;
    case ppTextColors:
      for (int n = 0; n < kMessageCategoryCount; ++n)
        if (g.MessageColor(n) != categoryColors_[n]) g.WriteMessageColor(n, categoryColors_[n]);
      break;
    case ppWindowColors:
      for (int k = 0; k < kWindowKindCount; ++k) {
        if (g.WindowColor(k) != windowColors_[k]) g.WriteWindowColor(k, windowColors_[k]);
        // The stored font is read the same way Load reads it, so an untouched font compares equal
        // and is not written.
        TFontSpec stored = TGlobalData::DefaultWindowFont(k);
        g.WindowFont(k, stored);
        if (stored != windowFonts_[k]) g.WriteWindowFont(k, windowFonts_[k]);
      }
      break;
    default: break;
  }
}

// Uses the stored values, so it reflects what Save wrote; the window callback is optional and
// skipped when empty.
void TPreferencesDlg::ApplyToWindows() {
  TIRCView::SetShowTimeStamps(GlobalData().Read(settings::ShowTimeStamps));
  TIRCView::SetMaxLines(GlobalData().Read(settings::ScrollbackLines));
  if (OnApplyToWindows) OnApplyToWindows();
}

// An unknown name reads as unchecked.
bool TPreferencesDlg::Checked(const std::string& name) const {
  auto it = checks_.find(name);
  return it != checks_.end() && it->second;
}

// Only names loaded from the table can be set; any other name is ignored rather than added.
void TPreferencesDlg::SetChecked(const std::string& name, bool on) {
  auto it = checks_.find(name);
  if (it != checks_.end()) it->second = on;
}

// An unknown name reads as empty text.
std::string TPreferencesDlg::Text(const std::string& name) const {
  auto it = texts_.find(name);
  return it == texts_.end() ? std::string() : it->second;
}

// As with SetChecked, a name missing from the map is not added.
void TPreferencesDlg::SetText(const std::string& name, const std::string& text) {
  auto it = texts_.find(name);
  if (it != texts_.end()) it->second = text;
}

// Checks in this order: any name starting with "ProtFlood" is disabled outright, then a dependency
// whose master is unchecked, then the two extension lists by open mode; everything else is
// enabled.
bool TPreferencesDlg::IsEnabled(const std::string& name) const {
  // The general flood group is shown nowhere and stays off.
  if (name.rfind("ProtFlood", 0) == 0) return false;
  for (const TDependency& d : kDependencies)
    if (name == d.control && !Checked(d.master)) return false;
  // Even with their master checked, each extension list is usable only in its own mode: 1 for the
  // list of extensions to open, 2 for the list to exclude.
  if (name == "DCCOpenOnlyExts") return openMode_ == 1;
  if (name == "DCCOpenExcludeExts") return openMode_ == 2;
  return true;
}

// Out-of-range modes are ignored, keeping the mode in 0..2 as Load does.
void TPreferencesDlg::SetOpenMode(int mode) {
  if (mode >= 0 && mode <= 2) openMode_ = mode;
}

std::string TPreferencesDlg::BanMaskText() const { return TAddressMaskChoice::SampleMask(banMaskType_); }

int TPreferencesDlg::CategoryCount() { return kMessageCategoryCount; }

std::string TPreferencesDlg::CategoryName(int category) { return CategoryTitle(category); }

// An invalid category reads as colour 1.
int TPreferencesDlg::CategoryColorOf(int category) const {
  return IsValidCategory(category) ? categoryColors_[category] : 1;
}

// Changes for an invalid category or a colour outside 0..kPaletteSize - 1 are ignored.
void TPreferencesDlg::SetCategoryColorOf(int category, int color) {
  if (IsValidCategory(category) && color >= 0 && color < kPaletteSize) categoryColors_[category] = color;
}

std::string TPreferencesDlg::CategorySample(int category) const {
  if (!IsValidCategory(category)) return {};
  // The category's template filled with four placeholders and wrapped in its working colour, so
  // the sample follows SetCategoryColorOf at once.
  return ColorizeWithColor(categoryColors_[category], FormatMessage(category, {"Prova1", "Prova2", "Prova3", "Prova4"}));
}

const char* TPreferencesDlg::WindowKindName(int kind) {
  static const char* const names[kWindowKindCount] = {
      "Server", "Notifica persone", "Canale", "Quit/Part alternativi di canale", "Persone sul canale", "Personale",
      "DCC Chat"};
  return ValidKind(kind) ? names[kind] : "";
}

// An invalid kind reads as white, 0xFFFFFF.
std::uint32_t TPreferencesDlg::WindowColorOf(int kind) const { return ValidKind(kind) ? windowColors_[kind] : 0xFFFFFF; }

void TPreferencesDlg::SetWindowColorOf(int kind, std::uint32_t rgb) {
  // Keeps only the 24 colour bits: 0xFF123456 is stored as 0x123456.
  if (ValidKind(kind)) windowColors_[kind] = rgb & 0xFFFFFF;
}

// Compares the working colour with each palette cell; the first match wins, and an invalid kind
// looks up white.
int TPreferencesDlg::WindowPaletteIndex(int kind) const {
  for (int i = 0; i < kPaletteSize; ++i)
    if (kPalette[i] == WindowColorOf(kind)) return i;
  return -1;
}

TFontSpec TPreferencesDlg::WindowFontOf(int kind) const {
  return ValidKind(kind) ? windowFonts_[kind] : TGlobalData::DefaultWindowFont(0);
}

// Refuses an invalid kind, a blank name, a name with a comma or a size of zero or less, leaving
// the working font unchanged.
void TPreferencesDlg::SetWindowFontOf(int kind, const TFontSpec& font) {
  // A comma would end the name early when the font is read back.
  if (!ValidKind(kind) || Trim(font.name).empty() || font.name.find(',') != std::string::npos || font.size <= 0)
    return;
  // The name is stored trimmed, so " Arial " becomes "Arial".
  windowFonts_[kind] = {Trim(font.name), font.size};
}

// A font named Arial of size 10 gives "Arial,10".
std::string TPreferencesDlg::WindowFontText(int kind) const {
  const TFontSpec font = WindowFontOf(kind);
  return font.name + "," + std::to_string(font.size);
}

std::vector<std::string> TPreferencesDlg::WindowSampleLines() const {
  std::vector<std::string> lines;
  for (int n = 0; n < kMessageCategoryCount; ++n) lines.push_back(CategorySample(n));
  return lines;
}

// The list is emptied first, so a blank or missing folder leaves it empty; an error while
// iterating ends the scan with whatever was found so far.
void TPreferencesDlg::RefreshLogFiles() {
  logFiles_.clear();
  std::error_code ec;
  const fs::path folder(Trim(Text("DirectoryList")));
  if (folder.empty() || !fs::is_directory(folder, ec)) return;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileError;
    // Entries whose type cannot be read are skipped like directories.
    if (!it->is_regular_file(fileError)) continue;
    std::string ext = it->path().extension().string();
    // Lowercased so that ".CLF" matches as well.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (ext == ".clf") logFiles_.push_back(it->path().filename().string());
  }
  // Sorted by byte value, so uppercase names come before lowercase ones.
  std::sort(logFiles_.begin(), logFiles_.end());
}

std::string TPreferencesDlg::LogFilePath(const std::string& file) const {
  // Joins the trimmed folder text with the file name; the folder is not checked here.
  return (fs::path(Trim(Text("DirectoryList"))) / file).string();
}

// Gives the same message whether the path is not a regular file, its size cannot be read or it
// cannot be opened; on success `text` holds plain text with carriage returns removed.
bool TPreferencesDlg::ReadLogFile(const std::string& path, std::string& text, std::string& error) {
  std::error_code ec;
  const bool file = fs::is_regular_file(path, ec);
  const std::uintmax_t size = file ? fs::file_size(path, ec) : 0;
  std::ifstream in;
  if (file && !ec) in.open(path, std::ios::binary);
  if (!in.is_open()) {
    error = "Il file \"" + path + "\" non si può leggere.\nImpossibile visualizzare il file!";
    return false;
  }
  // kMaxViewedLog is 16 << 20, that is 16 MiB; a 20 MiB log skips its first 4 MiB and reads the
  // last 16, while a smaller one is read whole.
  const std::uintmax_t skip = size > kMaxViewedLog ? size - kMaxViewedLog : 0;
  in.seekg(static_cast<std::streamoff>(skip));
  std::string bytes(static_cast<std::size_t>(size - skip), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Shrinks to what was actually read, in case the file got shorter after its size was taken.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  // Cutting into the middle of a character leaves a stray byte: start at the
  // next line instead.
  if (skip > 0) {
    const std::size_t eol = bytes.find('\n');
    // When the kept part has no newline, nothing is dropped.
    bytes.erase(0, eol == std::string::npos ? 0 : eol + 1);
  }
  // Converted from bytes and stripped of formatting codes before the carriage returns are removed,
  // leaving lines split by newlines only.
  std::string plain = StripFormatting(utf8::FromBytes(bytes));
  plain.erase(std::remove(plain.begin(), plain.end(), '\r'), plain.end());
  text = std::move(plain);
  return true;
}

// Accepts only 1 to 9 decimal digits after trimming, so stoi cannot overflow and any sign or inner
// space gives `invalid`. For example, " 42 " gives 42, "-5" gives invalid, and with max 1200
// "1500" gives invalid too.
int TPreferencesDlg::ParseNumber(const std::string& typed, int invalid, int max) {
  const std::string digits = Trim(typed);
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
    return invalid;
  const int value = std::stoi(digits);
  return value <= max ? value : invalid;
}

// Only an exact entry of kPacketSizes is taken; "1000" or "0512" give the setting's default.
int TPreferencesDlg::ParsePacketSize(const std::string& typed) {
  const std::string size = Trim(typed);
  for (const char* entry : kPacketSizes)
    if (size == entry) return std::stoi(size);
  return settings::PacketSize.def;
}
