/*
 * Lays out the preference pages around a TPreferencesDlg, which holds the values and answers page
 * order, titles, enabling and colours. Bind makes the setting controls and records them by name in
 * controls_, and each control writes back to dlg_ as the user changes it. LoadWidgets goes the
 * other way: it copies dlg_'s values into the controls with loading_ set, so the handlers that
 * check the flag stay quiet. A tree on the left, hidden when there is only one page, picks the
 * stack page through ShowPage. OK and Cancel go to dlg_ first, and Cancel then reloads the
 * widgets.
 */
#include "ui/dialogs/preferences_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dialogs/color_chooser.h"
#include "text/formatting.h"
#include "text/irc_view.h"
#include "ui/dialogs/address_mask_dialog.h"
#include "ui/dialogs/color_chooser_dialog.h"
#include "ui/dialogs/dialog_buttons.h"
#include "ui/windows/formatted_label.h"
#include "ui/windows/irc_view_widget.h"
#include "ui/dialogs/log_viewer_dialog.h"
#include "ui/desktop/open_windows_settings.h"
#include "ui/desktop/qt_text.h"
#include "ui/dialogs/spell_language_box.h"
#include "ui/windows/window_fonts.h"

namespace {

// Where a folder browser opens for the folder of a field: the folder itself,
// or, when it is not there (yet), the nearest folder above it that is. The
// browser given a missing folder would open in the program's working folder.
QString BrowseStart(const QString& folder) {
  // An empty or blank field starts from the home folder; a relative one is made absolute and
  // cleaned. For example, if "/a/b" exists but "/a/b/new/x" does not, the loop climbs from x to
  // new to "/a/b".
  QString path = QDir::cleanPath(QDir(folder.trimmed().isEmpty() ? QDir::homePath() : folder.trimmed()).absolutePath());
  while (!QFileInfo(path).isDir()) {
    const QString up = QFileInfo(path).path();
    // At the root, path() gives back the path itself, so the climb stops there even if it is not a
    // folder.
    if (up == path) break;
    path = up;
  }
  return path;
}

// The controls_ names of the three DCC open-mode radio buttons, indexed by the mode value passed
// to SetOpenMode.
const char* const kOpenModeButtons[3] = {"DCCOpenAllFiles", "DCCOpenOnly", "DCCOpenExclude"};

// A 14 by 14 square of the colour with a one-pixel black border at 0 to 13, used as a list item's
// icon.
QIcon Swatch(std::uint32_t rgb) {
  QPixmap pixmap(14, 14);
  pixmap.fill(QColor::fromRgb(rgb));
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, 13, 13);
  return QIcon(pixmap);
}

QLabel* Label(const char* text, QWidget* parent) { return new QLabel(ToQString(text), parent); }

QLabel* Explanation(const char* text, QWidget* parent) {
  auto* label = Label(text, parent);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setMargin(8);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // A wrapped label asks for too little height when its dialog is sized to
  // its contents: keep room for all its lines at the narrowest width.
  constexpr int kWidth = 460;
  label->setMinimumWidth(kWidth);
  label->setMinimumHeight(label->heightForWidth(kWidth));
  return label;
}

// A page laid out top to bottom, its rows kept at the top.
QVBoxLayout* Column(QWidget* page) {
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  return column;
}

// Widgets side by side, with a stretch after them that keeps them to the left.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
  auto* row = new QHBoxLayout;
  for (QWidget* w : widgets) row->addWidget(w);
  row->addStretch(1);
  return row;
}

}  // namespace

TPreferencesDialog::TPreferencesDialog(std::unique_ptr<TPreferencesDlg> behaviour, QWidget* mainWindow,
                                       QWidget* parent)
    : QDialog(parent),
      dlg_(std::move(behaviour)),
      mainWindow_(mainWindow),
      textChooser_(std::make_unique<TColorChooser>()),
      windowChooser_(std::make_unique<TColorChooser>()),
      windowSampleLines_(std::make_unique<TIRCView>()) {
  // When dlg_ calls OnApplyToWindows, the settings are pushed to the open windows reached from
  // mainWindow_.
  dlg_->OnApplyToWindows = [this] { ApplySettingsToOpenWindows(mainWindow_); };
  setWindowTitle(ToQString(dlg_->Caption()));

  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(false);
  tree_->setFixedWidth(200);
  title_ = new QLabel(this);
  title_->setAutoFillBackground(true);
  QPalette bar = title_->palette();
  // Bold white on navy, two points larger than the default font.
  bar.setColor(QPalette::Window, QColor(0, 0, 128));
  bar.setColor(QPalette::WindowText, Qt::white);
  title_->setPalette(bar);
  QFont titleFont = title_->font();
  titleFont.setBold(true);
  titleFont.setPointSize(titleFont.pointSize() + 2);
  title_->setFont(titleFont);
  title_->setMargin(6);
  stack_ = new QStackedWidget(this);

  // One stack page and one tree item for each page number dlg_ lists, in dlg_'s order. A number
  // with no builder of its own gets a page that holds only its explanation.
  for (int page : dlg_->Pages()) {
    QWidget* widget = nullptr;
    switch (page) {
      case ppPreferences: widget = MakePreferencesPage(); break;
      case ppMessages: widget = MakeMessagesPage(); break;
      case ppLogs: widget = MakeLogsPage(); break;
      case ppProtections: widget = MakeProtectionsPage(); break;
      case ppFacilities: widget = MakeFacilitiesPage(); break;
      case ppChannels: widget = MakeChannelsPage(); break;
      case ppDCC: widget = MakeDccPage(); break;
      case ppTextColors: widget = MakeTextColorsPage(); break;
      case ppWindowColors: widget = MakeWindowColorsPage(); break;
      case ppDesktop: widget = MakeDesktopPage(); break;
      default: widget = MakeGeneralPage(page); break;
    }
    // pages_ maps a page number to its widget; ShowPage looks pages up here.
    pages_[page] = widget;
    stack_->addWidget(widget);
    auto* item = new QTreeWidgetItem(tree_, QStringList(ToQString(TPreferencesDlg::PageName(page))));
    // The item keeps its page number as UserRole data, which is how a tree selection maps back to
    // a page.
    item->setData(0, Qt::UserRole, page);
  }
  // item is null when the selection is cleared, and then nothing happens.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item) ShowPage(item->data(0, Qt::UserRole).toInt());
  });

  auto* right = new QVBoxLayout;
  right->addWidget(title_);
  right->addWidget(stack_, 1);
  auto* body = new QHBoxLayout;
  body->addWidget(tree_);
  body->addLayout(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addWidget(OkCancelButtons(this));

  // With a single page, the tree and the title bar are hidden and only the stack shows.
  if (dlg_->SinglePage()) {
    tree_->hide();
    title_->hide();
  }
  // The controls exist only once every page is built, so the loading must come after the loop.
  LoadWidgets();
  // An empty page list leaves the stack empty and selects no page.
  if (!dlg_->Pages().empty()) ShowPage(dlg_->Pages().front());
}

TPreferencesDialog::~TPreferencesDialog() {
  // The widgets go first: the sample view paints the sample lines and the
  // colour grids hold the choosers, which are members that go before the
  // QWidget base deletes its children.
  qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

// Null for names never registered. Both Bind's setting controls and helper widgets such as
// "LogFiles" or "BanMask" are registered here.
QWidget* TPreferencesDialog::Control(const std::string& name) const {
  auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

// dlg_ decides which page ends up current, so the stack, title and tree follow dlg_->CurrentPage
// rather than `page`. If that page was never built, nothing changes.
void TPreferencesDialog::ShowPage(int page) {
  dlg_->SelectPage(page);
  auto it = pages_.find(dlg_->CurrentPage());
  if (it == pages_.end()) return;
  stack_->setCurrentWidget(it->second);
  title_->setText(ToQString(dlg_->Title()));
  // Setting the current item fires currentItemChanged and a second ShowPage for the same page. In
  // that call the item is already current, so setCurrentItem emits nothing and the second call
  // stops there.
  for (int i = 0; i < tree_->topLevelItemCount(); ++i)
    if (tree_->topLevelItem(i)->data(0, Qt::UserRole).toInt() == dlg_->CurrentPage())
      tree_->setCurrentItem(tree_->topLevelItem(i));
}

void TPreferencesDialog::showEvent(QShowEvent* event) {
  // A window brought back by the desktop keeps what the user typed.
  if (!event->spontaneous()) {
    // dlg_->Show runs before the widgets are reloaded from dlg_, and then the current page is
    // shown again.
    dlg_->Show();
    LoadWidgets();
    tree_->expandAll();
    ShowPage(dlg_->CurrentPage());
  }
  QDialog::showEvent(event);
}

// The controls have already written every change to dlg_, so nothing is read from the widgets
// here.
void TPreferencesDialog::accept() {
  dlg_->Ok();
  QDialog::accept();
}

// Reloading after dlg_->Cancel matters because a spontaneous show skips LoadWidgets. Without it, a
// dialog shown again that way would still show the abandoned edits.
void TPreferencesDialog::reject() {
  dlg_->Cancel();
  LoadWidgets();
  QDialog::reject();
}

// Makes the widget for a named setting from its TPrefControl. A Check kind gets a checkbox, three
// names get their own widgets, and everything else gets a line edit, narrow and at most nine
// characters long for Number kinds. An unknown name gives null. Every widget made is stored under
// its name in controls_, which is how LoadWidgets and RefreshEnabling reach it.
QWidget* TPreferencesDialog::Bind(const std::string& name, QWidget* parent) {
  const TPrefControl* control = FindPreferenceControl(name);
  if (!control) return nullptr;
  QWidget* widget = nullptr;
  if (control->kind == TControlKind::Check) {
    auto* box = new QCheckBox(ToQString(control->caption), parent);
    // Each toggle writes to dlg_ and refreshes enabling across all controls. While loading_ is
    // set, both are skipped, and LoadWidgets refreshes once at the end.
    connect(box, &QCheckBox::toggled, this, [this, name](bool on) {
      if (loading_) return;
      dlg_->SetChecked(name, on);
      RefreshEnabling();
    });
    widget = box;
  } else if (name == "DCCCancelTime") {
    auto* spin = new QSpinBox(parent);
    // The range is 0 to 1200. LoadWidgets fills the spin box through ParseNumber with the
    // control's invalid and max values.
    spin->setRange(0, 1200);
    connect(spin, &QSpinBox::valueChanged, this, [this, name](int value) {
      if (!loading_) dlg_->SetText(name, std::to_string(value));
    });
    widget = spin;
  } else if (name == "SpellLanguage") {
    // The installed dictionaries; the setting is the chosen one's code.
    auto* combo = NewSpellLanguageBox(parent);
    // The setting is the item's data, a language code, not the shown text. Index -1 means the box
    // has no current item, and nothing is written then.
    connect(combo, &QComboBox::currentIndexChanged, this, [this, name, combo](int index) {
      if (!loading_ && index >= 0) dlg_->SetText(name, FromQString(combo->itemData(index).toString()));
    });
    widget = combo;
  } else if (name == "DCCPacketSize") {
    auto* combo = new QComboBox(parent);
    // The packet sizes are stored as the items' text, with no data, so the text is what gets
    // written.
    for (const char* size : TPreferencesDlg::kPacketSizes) combo->addItem(ToQString(size));
    connect(combo, &QComboBox::currentTextChanged, this, [this, name](const QString& text) {
      if (!loading_) dlg_->SetText(name, FromQString(text));
    });
    widget = combo;
  } else {
    auto* edit = new QLineEdit(parent);
    // Only a non-empty hint becomes a placeholder.
    if (*control->hint) edit->setPlaceholderText(ToQString(control->hint));
    if (control->kind == TControlKind::Number) {
      edit->setFixedWidth(64);
      edit->setMaxLength(9);
    }
    // textEdited fires only for the user's typing, not for LoadWidgets' setText, so this handler
    // needs no loading_ check.
    connect(edit, &QLineEdit::textEdited, this, [this, name](const QString& text) {
      dlg_->SetText(name, FromQString(text));
    });
    widget = edit;
  }
  // A hidden control is still built, registered and loaded; it is only not shown.
  if (control->hidden) widget->setHidden(true);
  controls_[name] = widget;
  return widget;
}

// A "Sfoglia..." button, registered under buttonName. The folder browser starts at BrowseStart of
// the field, and a cancelled browse returns an empty string and changes nothing. A chosen folder
// goes into both the field and the setting, and the log list is rebuilt whichever folder this is.
QPushButton* TPreferencesDialog::BrowseButton(QLineEdit* folder, const std::string& name, const char* buttonName,
                                              const char* title, QWidget* parent) {
  auto* browse = new QPushButton(ToQString("Sfoglia..."), parent);
  controls_[buttonName] = browse;
  connect(browse, &QPushButton::clicked, this, [this, folder, name, title] {
    const QString chosen = QFileDialog::getExistingDirectory(this, ToQString(title), BrowseStart(folder->text()));
    if (chosen.isEmpty()) return;
    folder->setText(chosen);
    dlg_->SetText(name, FromQString(chosen));
    RefreshLogFiles();
  });
  return browse;
}

// An unknown name gets an empty caption. The buddy is the control Bind already registered, so Bind
// must run first for the name or the buddy is null.
QLabel* TPreferencesDialog::CaptionOf(const std::string& name, QWidget* parent) {
  const TPrefControl* control = FindPreferenceControl(name);
  QLabel* label = Label(control ? control->caption : "", parent);
  label->setBuddy(Control(name));
  return label;
}

// The page for numbers with no controls of their own: only dlg_'s explanation, kept at the top.
QWidget* TPreferencesDialog::MakeGeneralPage(int page) {
  auto* widget = new QWidget(stack_);
  auto* column = Column(widget);
  column->addWidget(Explanation(TPreferencesDlg::PageExplanation(page), widget));
  column->addStretch(1);
  return widget;
}

QWidget* TPreferencesDialog::MakePreferencesPage() {
  auto* page = new QWidget(stack_);
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(0, 0, 0, 0);
  struct Group {
    const char* title;
    std::vector<const char*> controls;
    int row, column;
  };
  // Four titled boxes of checkboxes in a 2 by 2 grid. "Varie" spans both columns on row 2, and the
  // stretch on row 3 keeps everything at the top.
  const Group groups[] = {
      {"Who-is", {"WhoIsOnActWnd", "WhoIsOnDlg"}, 0, 0},
      {"Inviti", {"InviteOnActWnd", "InviteOnDlg"}, 0, 1},
      {"Notice", {"NoticesOnActWnd", "NoticesOnServer", "NoticesBeep"}, 1, 0},
      {"Notify", {"NotifyOnActWnd", "NotifyOnServer", "NotifyBeep"}, 1, 1},
  };
  for (const Group& g : groups) {
    auto* box = new QGroupBox(ToQString(g.title), page);
    auto* column = new QVBoxLayout(box);
    for (const char* name : g.controls) column->addWidget(Bind(name, box));
    column->addStretch(1);
    grid->addWidget(box, g.row, g.column);
  }
  auto* various = new QGroupBox(ToQString("Varie"), page);
  auto* column = new QVBoxLayout(various);
  for (const char* name : {"ShowTimeStamps", "AutoOpNoEnforce", "IconizeNewQueries", "AutoReconnect"})
    column->addWidget(Bind(name, various));
  grid->addWidget(various, 2, 0, 1, 2);
  grid->setRowStretch(3, 1);
  return page;
}

QWidget* TPreferencesDialog::MakeMessagesPage() {
  auto* page = new QWidget(stack_);
  auto* column = Column(page);
  for (const char* name : {"FastKickMessage", "FastPartMessage", "FastQuitMessage", "AwayMessage", "FingerReply"}) {
    // Bind comes before CaptionOf because the caption looks up its buddy in controls_.
    QWidget* edit = Bind(name, page);
    column->addWidget(CaptionOf(name, page));
    column->addWidget(edit);
    column->addSpacing(4);
  }
  column->addStretch(1);
  return page;
}

QWidget* TPreferencesDialog::MakeLogsPage() {
  auto* page = new QWidget(stack_);
  auto* column = Column(page);

  auto* folderBox = new QGroupBox(ToQString("Cartella delle registrazioni"), page);
  auto* folderRow = new QHBoxLayout(folderBox);
  // The cast assumes Bind made a line edit here, which holds while "DirectoryList" is neither a
  // Check kind nor one of Bind's special names. The same holds for the casts on "ChannelsToLog"
  // and "DCCRecvPath".
  auto* folder = static_cast<QLineEdit*>(Bind("DirectoryList", folderBox));
  folderRow->addWidget(CaptionOf("DirectoryList", folderBox));
  folderRow->addWidget(folder, 1);
  folderRow->addWidget(BrowseButton(folder, "DirectoryList", "LogBrowse", "Cartella delle registrazioni", folderBox));
  // Each keystroke in the folder reaches dlg_ at once, but the file list is rebuilt only when
  // editing finishes, not at every keystroke.
  connect(folder, &QLineEdit::editingFinished, this, [this] { RefreshLogFiles(); });
  column->addWidget(folderBox);

  auto* middle = new QHBoxLayout;
  auto* options = new QGroupBox(ToQString("Opzioni"), page);
  auto* optionColumn = new QVBoxLayout(options);
  for (const char* name : {"BeginEndTime", "MessageTime", "StripCodes", "PrefixNetName"})
    optionColumn->addWidget(Bind(name, options));
  optionColumn->addStretch(1);
  auto* automatic = new QGroupBox(ToQString("Registrazione automatica"), page);
  auto* autoColumn = new QVBoxLayout(automatic);
  autoColumn->addWidget(Bind("ChannelLog", automatic));
  auto* channels = Bind("ChannelsToLog", automatic);
  // Replaces any placeholder Bind set from the control's hint.
  static_cast<QLineEdit*>(channels)->setPlaceholderText(ToQString("#canale1,#canale2"));
  autoColumn->addWidget(channels);
  autoColumn->addWidget(Bind("QueryLog", automatic));
  autoColumn->addWidget(Bind("DCCChatLog", automatic));
  middle->addWidget(options);
  middle->addWidget(automatic, 1);
  column->addLayout(middle);

  auto* filesBox = new QGroupBox(ToQString("Registrazioni esistenti"), page);
  auto* filesRow = new QHBoxLayout(filesBox);
  // These are helper widgets, not settings: they are registered so that Control finds them by
  // name.
  logFiles_ = new QListWidget(filesBox);
  controls_["LogFiles"] = logFiles_;
  auto* view = new QPushButton(ToQString("Visualizza"), filesBox);
  controls_["LogView"] = view;
  auto* viewColumn = new QVBoxLayout;
  viewColumn->addWidget(view);
  viewColumn->addStretch(1);
  filesRow->addWidget(logFiles_, 1);
  filesRow->addLayout(viewColumn);
  // The button and a double click both open the selected file; with nothing selected, they do
  // nothing.
  connect(view, &QPushButton::clicked, this, [this] { ViewSelectedLog(); });
  connect(logFiles_, &QListWidget::itemDoubleClicked, this, [this] { ViewSelectedLog(); });
  column->addWidget(filesBox, 1);
  return page;
}

QWidget* TPreferencesDialog::MakeProtectionsPage() {
  auto* page = new QWidget(stack_);
  auto* column = Column(page);

  // The general flood limits are not offered; their values are kept.
  auto* general = new QGroupBox(ToQString("Flood generico"), page);
  auto* generalGrid = new QGridLayout(general);
  generalGrid->addWidget(Bind("ProtFloodLimitMsgsEnable", general), 0, 0);
  generalGrid->addWidget(Bind("ProtFloodLimitMsgs", general), 0, 1);
  generalGrid->addWidget(Label("ogni", general), 0, 2);
  generalGrid->addWidget(Bind("ProtFloodLimitMsgsTime", general), 0, 3);
  generalGrid->addWidget(Label("sec.", general), 0, 4);
  generalGrid->addWidget(Bind("ProtFloodLimitDelay", general), 1, 0, 1, 5);
  generalGrid->addWidget(Bind("ProtFloodLimitCharsEnable", general), 2, 0);
  generalGrid->addWidget(Bind("ProtFloodLimitChars", general), 2, 1);
  generalGrid->addWidget(Label("ogni", general), 2, 2);
  generalGrid->addWidget(Bind("ProtFloodLimitCharsTime", general), 2, 3);
  generalGrid->addWidget(Label("sec.", general), 2, 4);
  // Still bound, so LoadWidgets keeps these controls in step with dlg_. The disabled box keeps its
  // children disabled whatever RefreshEnabling sets on them.
  general->setHidden(true);
  general->setEnabled(false);
  column->addWidget(general);

  auto* ctcp = new QGroupBox(ToQString("Flood CTCP"), page);
  auto* ctcpColumn = new QVBoxLayout(ctcp);
  // Reads left to right as one sentence: checkbox, count, "ogni", seconds, "sec.".
  ctcpColumn->addLayout(Row({Bind("CtcpFloodLimitMsgsEnable", ctcp), Bind("CtcpFloodLimitMsgs", ctcp),
                             Label("ogni", ctcp), Bind("CtcpFloodLimitMsgsTime", ctcp), Label("sec.", ctcp)}));
  ctcpColumn->addWidget(Bind("CtcpOnlyPing", ctcp));
  ctcpColumn->addWidget(Bind("CtcpDontReply", ctcp));
  column->addWidget(ctcp);
  column->addWidget(Explanation(TPreferencesDlg::PageExplanation(ppProtections), page));
  column->addStretch(1);
  return page;
}

QWidget* TPreferencesDialog::MakeFacilitiesPage() {
  auto* page = new QWidget(stack_);
  auto* column = Column(page);
  auto* highlight = new QGroupBox(ToQString("Evidenzia i messaggi"), page);
  auto* highlightColumn = new QVBoxLayout(highlight);
  highlightColumn->addWidget(Bind("CHN_EvidenceActive", highlight));
  QWidget* words = Bind("CHN_EvidenceWords", highlight);
  auto* wordsRow = new QHBoxLayout;
  wordsRow->addWidget(CaptionOf("CHN_EvidenceWords", highlight));
  wordsRow->addWidget(words, 1);
  highlightColumn->addLayout(wordsRow);
  highlightColumn->addWidget(Bind("CHN_EvidenceBeep", highlight));
  highlightColumn->addWidget(Bind("CHN_EvidenceOwnNick", highlight));
  column->addWidget(highlight);

  auto* beeps = new QGroupBox(ToQString("Segnale acustico all'arrivo di messaggi"), page);
  auto* beepColumn = new QVBoxLayout(beeps);
  for (const char* name :
       {"BeepOnQueryMessages", "BeepOnChannelMessages", "BeepOnDCCChatMessages", "BeepOnDCCWBoardMessages"})
    beepColumn->addWidget(Bind(name, beeps));
  column->addWidget(beeps);

  auto* web = new QGroupBox(ToQString("Aggiornamenti"), page);
  auto* webColumn = new QVBoxLayout(web);
  webColumn->addWidget(Bind("AutoUpgrade", web));
  column->addWidget(web);
  column->addStretch(1);
  return page;
}

QWidget* TPreferencesDialog::MakeDesktopPage() {
  auto* page = new QWidget(stack_);
  auto* column = Column(page);
  auto* windows = new QGroupBox(ToQString("Finestre"), page);
  auto* windowsRow = new QHBoxLayout(windows);
  windowsRow->addWidget(Label("Righe conservate in ogni finestra", windows));
  windowsRow->addWidget(Bind("ScrollbackLines", windows));
  windowsRow->addWidget(Label("(da 100 a 1000000)", windows));
  windowsRow->addStretch(1);
  column->addWidget(windows);
  auto* spelling = new QGroupBox(ToQString("Ortografia"), page);
  auto* spellingColumn = new QVBoxLayout(spelling);
  spellingColumn->addWidget(Bind("SpellCheck", spelling));
  // Bind before CaptionOf again, for the buddy.
  QWidget* language = Bind("SpellLanguage", spelling);
  spellingColumn->addLayout(Row({CaptionOf("SpellLanguage", spelling), language}));
  column->addWidget(spelling);
  auto* notices = new QGroupBox(ToQString("Notifiche"), page);
  auto* noticesColumn = new QVBoxLayout(notices);
  for (const char* name : {"DesktopNotifications", "TrayIcon"}) noticesColumn->addWidget(Bind(name, notices));
  column->addWidget(notices);
  column->addStretch(1);
  return page;
}

QWidget* TPreferencesDialog::MakeChannelsPage() {
  auto* page = new QWidget(stack_);
  auto* column = Column(page);
  auto* shown = new QGroupBox(ToQString("Visualizzazione"), page);
  auto* shownColumn = new QVBoxLayout(shown);
  for (const char* name : {"Chn_ShowJoinParts", "Chn_SeparatedMsgs", "RejoinWhenKicked", "OPToolsOnTop", "OPToolsNoShow"})
    shownColumn->addWidget(Bind(name, shown));
  column->addWidget(shown);

  auto* bans = new QGroupBox(ToQString("Ban"), page);
  auto* banColumn = new QVBoxLayout(bans);
  // Read-only: the ban mask changes only through "Scegli...", which sets dlg_'s mask type and then
  // shows dlg_'s text for it.
  auto* mask = new QLineEdit(bans);
  mask->setReadOnly(true);
  controls_["BanMask"] = mask;
  auto* choose = new QPushButton(ToQString("Scegli..."), bans);
  controls_["BanMaskButton"] = choose;
  auto* maskRow = new QHBoxLayout;
  maskRow->addWidget(Label("Maschera di BAN", bans));
  maskRow->addWidget(mask, 1);
  maskRow->addWidget(choose);
  banColumn->addLayout(maskRow);
  connect(choose, &QPushButton::clicked, this, [this, mask] {
    // The current type is passed in and changed in place. A cancelled choice leaves dlg_ as it
    // was.
    std::uint8_t type = dlg_->BanMaskType();
    if (!ChooseAddressMask(type, this)) return;
    dlg_->SetBanMaskType(type);
    mask->setText(ToQString(dlg_->BanMaskText()));
  });
  banColumn->addWidget(Bind("VerboseTimedBan", bans));
  banColumn->addLayout(Row({Bind("EnableBanTimeLimit", bans), Bind("BanTimeLimit", bans),
                            Label("secondi se non specificato", bans)}));
  banColumn->addWidget(Bind("DeopWhenBan", bans));
  column->addWidget(bans);
  column->addStretch(1);
  return page;
}

QWidget* TPreferencesDialog::MakeDccPage() {
  auto* page = new QWidget(stack_);
  auto* column = Column(page);
  auto* receive = new QGroupBox(ToQString("Ricezione"), page);
  auto* receiveGrid = new QGridLayout(receive);
  auto* folder = static_cast<QLineEdit*>(Bind("DCCRecvPath", receive));
  receiveGrid->addWidget(CaptionOf("DCCRecvPath", receive), 0, 0);
  receiveGrid->addWidget(folder, 0, 1);
  receiveGrid->addWidget(BrowseButton(folder, "DCCRecvPath", "DCCRecvBrowse", "Cartella di destinazione", receive), 0, 2);
  QWidget* ignore = Bind("DCCRecvIgnore", receive);
  receiveGrid->addWidget(CaptionOf("DCCRecvIgnore", receive), 1, 0);
  receiveGrid->addWidget(ignore, 1, 1, 1, 2);
  receiveGrid->addLayout(Row({Bind("TimedDCCCancel", receive), Bind("DCCCancelTime", receive), Label("secondi", receive)}),
                         2, 0, 1, 3);
  column->addWidget(receive);

  auto* open = new QGroupBox(ToQString("Apertura dei files ricevuti"), page);
  auto* openGrid = new QGridLayout(open);
  openGrid->addWidget(Bind("DCCOpenNoFiles", open), 0, 0, 1, 2);
  // A mode from 0 to 2 gives the radio's position, its name in kOpenModeButtons and the value
  // passed to SetOpenMode. The extension fields for modes 1 and 2 sit on the same grid rows, 2 and
  // 3, beside their radios.
  const char* const captions[3] = {"Tutti i files", "Solo i files con estensione", "Esclusi i files con estensione"};
  for (int mode = 0; mode < 3; ++mode) {
    auto* radio = new QRadioButton(ToQString(captions[mode]), open);
    controls_[kOpenModeButtons[mode]] = radio;
    connect(radio, &QRadioButton::toggled, this, [this, mode](bool on) {
      // Checking one radio unchecks another, and only the one turned on goes on, so SetOpenMode is
      // called once per change.
      if (loading_ || !on) return;
      dlg_->SetOpenMode(mode);
      RefreshEnabling();
    });
    openGrid->addWidget(radio, mode + 1, 0);
  }
  openGrid->addWidget(Bind("DCCOpenOnlyExts", open), 2, 1);
  openGrid->addWidget(Bind("DCCOpenExcludeExts", open), 3, 1);
  openGrid->setColumnStretch(1, 1);
  column->addWidget(open);

  auto* send = new QGroupBox(ToQString("Invio"), page);
  auto* sendRow = new QHBoxLayout(send);
  sendRow->addWidget(Label("Dimensione del pacchetto in spedizione", send));
  sendRow->addWidget(Bind("DCCPacketSize", send));
  sendRow->addStretch(1);
  column->addWidget(send);
  column->addStretch(1);
  return page;
}

QWidget* TPreferencesDialog::MakeTextColorsPage() {
  auto* page = new QWidget(stack_);
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout;
  left->addWidget(Label("Categoria", page));
  categories_ = new QListWidget(page);
  controls_["ClrCategories"] = categories_;
  // With their colour swatches from the start, so that the width below counts them.
  for (int n = 0; n < TPreferencesDlg::CategoryCount(); ++n)
    categories_->addItem(new QListWidgetItem(Swatch(0xFFFFFF), ToQString(TPreferencesDlg::CategoryName(n))));
  // Width of the widest item, icon included, plus a vertical scroll bar and the frame on both
  // sides, so no name is cut off and horizontal scrolling can stay off.
  categories_->setMinimumWidth(categories_->sizeHintForColumn(0) + categories_->verticalScrollBar()->sizeHint().width() +
                               2 * categories_->frameWidth());
  categories_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  left->addWidget(categories_, 1);
  row->addLayout(left);

  auto* right = new QVBoxLayout;
  right->addWidget(Label("Colore del testo", page));
  textGrid_ = new TColorRow(*textChooser_, false, page);
  textGrid_->setFixedSize(textGrid_->sizeHint());
  // After a pick, the chosen foreground goes to the current category, and that item's swatch is
  // repainted through PaletteColor. Both samples are then refreshed; the window sample is rebuilt
  // from dlg_'s lines as well.
  textGrid_->OnPicked = [this] {
    const int category = categories_->currentRow();
    dlg_->SetCategoryColorOf(category, textChooser_->Foreground());
    if (QListWidgetItem* item = categories_->item(category))
      item->setIcon(Swatch(PaletteColor(dlg_->CategoryColorOf(category))));
    RefreshCategory();
    RefreshWindowKind();
  };
  right->addWidget(textGrid_);
  right->addSpacing(8);
  right->addWidget(Label("Esempio", page));
  textSample_ = new TFormattedLabel(page);
  textSample_->setAutoFillBackground(true);
  QPalette white = textSample_->palette();
  white.setColor(QPalette::Window, Qt::white);
  textSample_->setPalette(white);
  right->addWidget(textSample_);
  right->addStretch(1);
  row->addLayout(right, 1);
  connect(categories_, &QListWidget::currentRowChanged, this, [this] { RefreshCategory(); });
  return page;
}

QWidget* TPreferencesDialog::MakeWindowColorsPage() {
  auto* page = new QWidget(stack_);
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(Label("Finestra", page), 0, 0);
  windows_ = new QListWidget(page);
  controls_["ClrWindows"] = windows_;
  for (int k = 0; k < TPreferencesDlg::kWindowKinds; ++k) windows_->addItem(ToQString(TPreferencesDlg::WindowKindName(k)));
  windows_->setMinimumWidth(220);
  // Spans rows 1 to 5, beside the column of colour, font and sample.
  grid->addWidget(windows_, 1, 0, 5, 1);

  grid->addWidget(Label("Colore dello sfondo", page), 0, 1);
  windowGrid_ = new TColorRow(*windowChooser_, true, page);
  windowGrid_->setFixedSize(windowGrid_->sizeHint());
  // Background() is a palette cell. PaletteColor turns it into the colour dlg_ stores, so window
  // swatches use the stored value as it is, while category swatches pass it through PaletteColor.
  windowGrid_->OnPicked = [this] {
    const int kind = windows_->currentRow();
    dlg_->SetWindowColorOf(kind, PaletteColor(windowChooser_->Background()));
    if (QListWidgetItem* item = windows_->item(kind)) item->setIcon(Swatch(dlg_->WindowColorOf(kind)));
    RefreshWindowKind();
  };
  grid->addWidget(windowGrid_, 1, 1);
  grid->addWidget(Label("Carattere", page), 2, 1);
  auto* font = new QLineEdit(page);
  font->setReadOnly(true);
  controls_["Font"] = font;
  auto* fontButton = new QPushButton(ToQString("Scegli..."), page);
  controls_["FontBtn"] = fontButton;
  connect(fontButton, &QPushButton::clicked, this, [this] { ChooseFont(); });
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(font, 1);
  fontRow->addWidget(fontButton);
  grid->addLayout(fontRow, 3, 1);
  grid->addWidget(Label("Esempio", page), 4, 1);
  // The sample view paints windowSampleLines_, a member of the dialog. This is why the destructor
  // deletes the widgets first.
  windowSample_ = new TIRCViewWidget(*windowSampleLines_, page);
  windowSample_->setMinimumHeight(160);
  grid->addWidget(windowSample_, 5, 1);
  grid->setRowStretch(5, 1);
  grid->setColumnStretch(1, 1);
  connect(windows_, &QListWidget::currentRowChanged, this, [this] { RefreshWindowKind(); });
  return page;
}

// Copies every registered setting from dlg_ into its widget, then the radios, the ban mask and the
// colour swatches, and selects the first category and window kind. While loading_ is set, the
// handlers that check it do not write back to dlg_. The refreshes at the end run once, after
// everything is set.
void TPreferencesDialog::LoadWidgets() {
  loading_ = true;
  for (const auto& [name, widget] : controls_) {
    const TPrefControl* control = FindPreferenceControl(name);
    if (!control) continue;
    if (auto* box = qobject_cast<QCheckBox*>(widget)) box->setChecked(dlg_->Checked(name));
    else if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setText(ToQString(dlg_->Text(name)));
    else if (auto* spin = qobject_cast<QSpinBox*>(widget))
      spin->setValue(TPreferencesDlg::ParseNumber(dlg_->Text(name), control->invalid, control->max));
    else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      // Boxes whose items hold their setting as data, else by their text.
      const int byData = combo->findData(ToQString(dlg_->Text(name)));
      // For example, SpellLanguage finds its code among the items' data, while DCCPacketSize,
      // whose items have no data, falls back to the text. A value found in neither gives index -1,
      // which leaves no item selected.
      combo->setCurrentIndex(byData >= 0 ? byData : combo->findText(ToQString(dlg_->Text(name))));
    }
  }
  // The radios are set here from OpenMode, whatever the loop above did with them.
  for (int mode = 0; mode < 3; ++mode)
    if (auto* radio = qobject_cast<QRadioButton*>(Control(kOpenModeButtons[mode])))
      radio->setChecked(dlg_->OpenMode() == mode);
  if (auto* mask = qobject_cast<QLineEdit*>(Control("BanMask"))) mask->setText(ToQString(dlg_->BanMaskText()));
  // Null when the page was never built, as when dlg_ does not list it.
  if (categories_) {
    for (int n = 0; n < categories_->count(); ++n)
      categories_->item(n)->setIcon(Swatch(PaletteColor(dlg_->CategoryColorOf(n))));
    categories_->setCurrentRow(0);
  }
  if (windows_) {
    for (int k = 0; k < windows_->count(); ++k) windows_->item(k)->setIcon(Swatch(dlg_->WindowColorOf(k)));
    windows_->setCurrentRow(0);
  }
  loading_ = false;
  RefreshCategory();
  RefreshWindowKind();
  RefreshEnabling();
  RefreshLogFiles();
}

void TPreferencesDialog::RefreshEnabling() {
  for (const auto& [name, widget] : controls_)
    if (FindPreferenceControl(name) || name.rfind("DCCOpen", 0) == 0) widget->setEnabled(dlg_->IsEnabled(name));
}

void TPreferencesDialog::RefreshLogFiles() {
  if (!logFiles_) return;
  // dlg_ rescans first, then the list is rebuilt from its file names; the previous selection is
  // lost.
  dlg_->RefreshLogFiles();
  logFiles_->clear();
  for (const std::string& file : dlg_->LogFiles()) logFiles_->addItem(ToQString(file));
}

void TPreferencesDialog::RefreshCategory() {
  if (!categories_) return;
  // A row of -1, with nothing selected, is read as category 0.
  const int category = std::max(categories_->currentRow(), 0);
  textChooser_->SetForeground(dlg_->CategoryColorOf(category));
  textGrid_->update();
  textSample_->SetText(dlg_->CategorySample(category));
}

void TPreferencesDialog::RefreshWindowKind() {
  if (!windows_) return;
  const int kind = std::max(windows_->currentRow(), 0);
  // The palette cell of the window colour, or a negative value when the colour is not in the
  // palette; in that case the chooser keeps its previous background.
  const int cell = dlg_->WindowPaletteIndex(kind);
  if (cell >= 0) windowChooser_->SetBackground(cell);
  windowGrid_->update();
  if (auto* font = qobject_cast<QLineEdit*>(Control("Font"))) font->setText(ToQString(dlg_->WindowFontText(kind)));
  // The sample is rebuilt at each call, so its lines, font and background follow the kind just
  // selected.
  windowSampleLines_->Clear();
  for (const std::string& line : dlg_->WindowSampleLines()) windowSampleLines_->AddLine(0, line);
  windowSample_->SetViewFont(FontFromSpec(dlg_->WindowFontOf(kind)));
  windowSample_->SetBackground(dlg_->WindowColorOf(kind));
  windowSample_->viewport()->update();
}

void TPreferencesDialog::ChooseFont() {
  const int kind = std::max(windows_->currentRow(), 0);
  bool ok = false;
  // The font dialog starts from the current font of the selected window kind.
  const QFont font = QFontDialog::getFont(&ok, FontForChooser(dlg_->WindowFontOf(kind)), this, ToQString("Carattere"));
  if (!ok) return;
  // A font with no point size, such as one sized in pixels, reports -1; the old size is kept then.
  const int size = font.pointSize() > 0 ? font.pointSize() : dlg_->WindowFontOf(kind).size;
  dlg_->SetWindowFontOf(kind, {FromQString(font.family()), size});
  RefreshWindowKind();
}

void TPreferencesDialog::ViewSelectedLog() {
  QListWidgetItem* item = logFiles_->currentItem();
  if (!item) return;
  // The list shows names only; dlg_ turns the chosen name into the full path.
  ViewLogFile(dlg_->LogFilePath(FromQString(item->text())), this);
}
