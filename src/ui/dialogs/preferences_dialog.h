#pragma once
// "Opzioni" on the screen: the page tree on the left, the title and the
// page on the right, OK and Annulla below. Each widget shows one control
// of TPreferencesDlg and hands every change to it; enabling, loading and
// saving are the behaviour's. With one page alone the tree and the title
// are hidden.
#include <QDialog>
#include <map>
#include <memory>
#include <string>

#include "dialogs/preferences_dlg.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class TColorRow;
class TColorChooser;
class TFormattedLabel;
class TIRCView;
class TIRCViewWidget;

class TPreferencesDialog : public QDialog {
  Q_OBJECT
 public:
  // `mainWindow` is repainted when OK applies the settings.
  TPreferencesDialog(std::unique_ptr<TPreferencesDlg> behaviour, QWidget* mainWindow, QWidget* parent = nullptr);
  ~TPreferencesDialog() override;

  TPreferencesDlg& Behaviour() { return *dlg_; }
  // The widget of a control of the behaviour's table, or of the extra
  // controls ("DCCOpenAllFiles", "DCCOpenOnly", "DCCOpenExclude", "BanMask",
  // "BanMaskButton", "DCCRecvBrowse", "LogBrowse", "LogFiles", "LogView",
  // "ClrCategories", "ClrWindows", "FontBtn", "Font").
  QWidget* Control(const std::string& name) const;
  QTreeWidget* Tree() const { return tree_; }
  QWidget* Page(int page) const { return pages_.at(page); }
  QLabel* TitleLabel() const { return title_; }
  TColorRow* TextColorGrid() const { return textGrid_; }
  TColorRow* WindowColorGrid() const { return windowGrid_; }
  TIRCViewWidget* WindowSample() const { return windowSample_; }
  TFormattedLabel* TextSample() const { return textSample_; }

  void ShowPage(int page);

 protected:
  void showEvent(QShowEvent* event) override;
  void accept() override;
  void reject() override;

 private:
  QWidget* MakeGeneralPage(int page);
  QWidget* MakePreferencesPage();
  QWidget* MakeMessagesPage();
  QWidget* MakeLogsPage();
  QWidget* MakeProtectionsPage();
  QWidget* MakeFacilitiesPage();
  QWidget* MakeChannelsPage();
  QWidget* MakeDccPage();
  QWidget* MakeTextColorsPage();
  QWidget* MakeWindowColorsPage();
  QWidget* MakeDesktopPage();

  // Widgets bound to controls of the behaviour's table.
  QWidget* Bind(const std::string& name, QWidget* parent);
  QLabel* CaptionOf(const std::string& name, QWidget* parent);
  // "Sfoglia...": a folder browser filling the folder field of control `name`
  // (it stands in for the drive and folder lists).
  QPushButton* BrowseButton(QLineEdit* folder, const std::string& name, const char* buttonName, const char* title,
                            QWidget* parent);

  // Everything shown again from the behaviour.
  void LoadWidgets();
  void RefreshEnabling();
  void RefreshLogFiles();
  void RefreshCategory();
  void RefreshWindowKind();
  void ChooseFont();
  void ViewSelectedLog();

  std::unique_ptr<TPreferencesDlg> dlg_;
  QWidget* mainWindow_;
  bool loading_ = false;
  std::map<std::string, QWidget*> controls_;
  std::map<int, QWidget*> pages_;
  QTreeWidget* tree_ = nullptr;
  QLabel* title_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QListWidget* logFiles_ = nullptr;
  QListWidget* categories_ = nullptr;
  QListWidget* windows_ = nullptr;
  std::unique_ptr<TColorChooser> textChooser_;
  std::unique_ptr<TColorChooser> windowChooser_;
  TColorRow* textGrid_ = nullptr;
  TColorRow* windowGrid_ = nullptr;
  TFormattedLabel* textSample_ = nullptr;
  std::unique_ptr<TIRCView> windowSampleLines_;
  TIRCViewWidget* windowSample_ = nullptr;
};
