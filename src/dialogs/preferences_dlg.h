#pragma once
// "Opzioni": the settings the user edits, on eleven pages picked from a
// tree. Two dialogs are kept by the main window: one with every page but
// "Protezioni" and one with "Protezioni" alone. The controls are held here
// as values keyed by control name (the view binds a widget to each); OK
// writes back only the settings of the pages the dialog shows, so each of
// the two never touches what the other edits.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/global_data.h"
#include "config/settings.h"

enum TPreferencesPage : int {
  ppGeneral = 0,
  ppPreferences,
  ppMessages,
  ppLogs,
  ppProtections,
  ppFacilities,
  ppChannels,
  ppDCC,
  ppCustomize,
  ppTextColors,
  ppWindowColors,
  ppDesktop,
  ppPageCount
};

// Bit i stands for page i.
using TPageSet = std::uint16_t;
inline constexpr TPageSet kAllPages = (1u << ppPageCount) - 1;
inline constexpr TPageSet kProtectionPages = 1u << ppProtections;
inline constexpr TPageSet kNoProtectionPages = kAllPages & ~kProtectionPages;

enum class TControlKind { Check, Text, Number };

// One control bound to one setting. A Number holds what the user typed;
// OK stores `invalid` when that is no number in range.
struct TPrefControl {
  const char* name;
  int page;
  TControlKind kind;
  const char* caption;  // may be empty: the view labels it
  const char* hint = "";
  bool hidden = false;
  const BoolSetting* flag = nullptr;
  const StringSetting* text = nullptr;
  const IntSetting* number = nullptr;
  int invalid = 0;
  int max = 999999999;
  // Texts whose stored form is not a plain key (folders, the quit message).
  std::string (*read)(const TGlobalData&) = nullptr;
  void (*write)(TGlobalData&, const std::string&) = nullptr;
};

const std::vector<TPrefControl>& PreferenceControls();
const TPrefControl* FindPreferenceControl(const std::string& name);

class TPreferencesDlg {
 public:
  static constexpr int kWindowKinds = kWindowKindCount;
  static constexpr const char* kCaption = "Opzioni";
  static constexpr const char* kPacketSizes[] = {"512", "1024", "2048", "4096", "8192", "16384"};

  explicit TPreferencesDlg(TPageSet pages = kAllPages);
  virtual ~TPreferencesDlg() = default;

  // Pages.
  static const char* PageName(int page);
  // The explanation shown by the pages that only explain ("Generali",
  // "Protezioni", "Personalizzazione"); empty for the others.
  static const char* PageExplanation(int page);
  bool HasPage(int page) const;
  // The pages of this dialog in tree order.
  std::vector<int> Pages() const;
  // One page alone: no tree and no title, and the dialog is named after it.
  bool SinglePage() const { return Pages().size() == 1; }
  std::string Caption() const;
  int CurrentPage() const { return current_; }
  // Pages not in the dialog are ignored.
  void SelectPage(int page);
  std::string Title() const { return PageName(current_); }

  // Showing: controls loaded from the settings, the first page selected,
  // the log files listed.
  void Show();
  // "Annulla": every control loaded again, the working copies dropped.
  void Cancel() { Load(); }
  void Load();
  // OK: the settings of this dialog's pages written, then ApplyToWindows.
  void Ok();
  // Time stamps switched as set, then every open window told.
  void ApplyToWindows();
  // How the windows are reached: given by whoever shows the dialog.
  std::function<void()> OnApplyToWindows;

  // Controls by name (check boxes; text and number fields).
  bool Checked(const std::string& name) const;
  void SetChecked(const std::string& name, bool on);
  std::string Text(const std::string& name) const;
  void SetText(const std::string& name, const std::string& text);
  // Whether a control can be used now, by the controls it depends on.
  bool IsEnabled(const std::string& name) const;

  // DCC open mode: 0 all files, 1 only the listed extensions, 2 all but them.
  int OpenMode() const { return openMode_; }
  void SetOpenMode(int mode);

  // Ban mask: the working mask type and the sample address it makes.
  std::uint8_t BanMaskType() const { return banMaskType_; }
  void SetBanMaskType(std::uint8_t type) { banMaskType_ = type; }
  std::string BanMaskText() const;

  // Text colours of the 33 message categories.
  static int CategoryCount();
  static std::string CategoryName(int category);
  int CategoryColorOf(int category) const;
  void SetCategoryColorOf(int category, int color);
  // The category's template filled with "Prova1".."Prova4", in its working colour.
  std::string CategorySample(int category) const;

  // Background colour (0xRRGGBB) and font of the 7 window kinds.
  static const char* WindowKindName(int kind);
  std::uint32_t WindowColorOf(int kind) const;
  void SetWindowColorOf(int kind, std::uint32_t rgb);
  // The palette cell of the colour; -1 when it is no palette colour.
  int WindowPaletteIndex(int kind) const;
  TFontSpec WindowFontOf(int kind) const;
  void SetWindowFontOf(int kind, const TFontSpec& font);
  // Name + "," + size.
  std::string WindowFontText(int kind) const;
  // One line of every category in its working colour, for the window sample.
  std::vector<std::string> WindowSampleLines() const;

  // Log files: the "*.clf" files of the folder in the folder field, sorted.
  void RefreshLogFiles();
  const std::vector<std::string>& LogFiles() const { return logFiles_; }
  std::string LogFilePath(const std::string& file) const;
  // The file's text for the viewer, its formatting codes removed; false with
  // an error message when it cannot be read.
  static bool ReadLogFile(const std::string& path, std::string& text, std::string& error);

  // A typed number as OK stores it.
  static int ParseNumber(const std::string& typed, int invalid, int max);
  static int ParsePacketSize(const std::string& typed);

 private:
  void Save(int page);
  template <typename Setting, typename Value>
  static void WriteChanged(const Setting& setting, const Value& value);

  TPageSet pages_;
  int current_ = ppGeneral;
  std::map<std::string, bool> checks_;
  std::map<std::string, std::string> texts_;
  int openMode_ = 2;
  std::uint8_t banMaskType_ = 0;
  std::array<int, kMessageCategoryCount> categoryColors_{};
  std::array<std::uint32_t, kWindowKindCount> windowColors_{};
  std::array<TFontSpec, kWindowKindCount> windowFonts_{};
  std::vector<std::string> logFiles_;
};

// Every page but "Protezioni": menu "&Opzioni...".
class TPreferencesDlgNoProtection : public TPreferencesDlg {
 public:
  TPreferencesDlgNoProtection() : TPreferencesDlg(kNoProtectionPages) {}
};

// "Protezioni" alone: menu "&Protezioni...".
class TPreferencesDlgProtection : public TPreferencesDlg {
 public:
  TPreferencesDlgProtection() : TPreferencesDlg(kProtectionPages) {}
};
