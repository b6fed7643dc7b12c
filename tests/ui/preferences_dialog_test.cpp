// The preferences dialogs driven offscreen: the protections dialog alone,
// typed limits, dependent enabling, the ban mask chooser, and OK recolouring
// the windows that are open.
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include "config/global_data.h"
#include "config/mask.h"
#include "irc/windows/channel_form.h"
#include "support/link_fixture.h"
#include "support/recording_desktop.h"
#include "support/view/mouse_click.h"
#include "ui/dialogs/address_mask_dialog.h"
#include "ui/windows/channel_window_view.h"
#include "ui/dialogs/color_chooser_dialog.h"
#include "ui/windows/irc_view_widget.h"
#include "ui/dialogs/log_viewer_dialog.h"
#include "ui/dialogs/preferences_dialog.h"
#include "ui/windows/qt_window_factory.h"
#include "ui/windows/server_window_view.h"

#include "support/view/dialog_driving.h"

namespace {

// Replaces the field's text as typing does.
void Type(QLineEdit* edit, const QString& text) {
  // Replaces the text with a selection and a Delete key press, then key-by-key typing, so the
  // field only changes through key events, as it would under a user's hands.
  edit->selectAll();
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(edit, &del);
  TypeKeys(edit, text);
}

// Finds the first push button whose caption equals the UTF-8 text, or returns nullptr when no
// caption matches.
QPushButton* Button(QDialog& dialog, const char* caption) {
  for (QPushButton* b : dialog.findChildren<QPushButton*>())
    if (b->text() == QString::fromUtf8(caption)) return b;
  return nullptr;
}

// Looks a control up by its object name in the dialog; qobject_cast gives nullptr when the control
// found is not a T.
template <typename T>
T* ControlOf(TPreferencesDialog& dialog, const char* name) {
  return qobject_cast<T*>(dialog.Control(name));
}

}  // namespace

// A link fixture that also installs a recording desktop over a Qt window factory, so the windows
// the link opens get real Qt views the tests can find among the top-level widgets.
class PreferencesDialogTest : public LinkFixture {
 protected:
  // Opens the general preferences dialog, without the protections page, and lets it handle its
  // queued events first. The caller owns it, and it is destroyed at the end of the test.
  std::unique_ptr<TPreferencesDialog> Options() {
    auto dialog = std::make_unique<TPreferencesDialog>(std::make_unique<TPreferencesDlgNoProtection>(), nullptr);
    dialog->show();
    QApplication::processEvents();
    return dialog;
  }
  // Conversation windows the link opens get their Qt views.
  TQtWindowFactory factory;
  // Members are built in declaration order and destroyed in reverse, so the factory outlives the
  // desktop built on it, and the desktop outlives its installation.
  TRecordingDesktop desktop{factory};
  TInstalledDesktop installed{desktop};
};

// The protections dialog holds one page in its stack and hides the tree, the title and the general
// flood group. A typed "a" stays in the limit field, yet OK stores 2 for it, while "30" is stored
// as 30.
TEST_F(PreferencesDialogTest, TheProtectionsDialogShowsItsPageAloneAndStoresTypedLimits) {
  TPreferencesDialog dialog(std::make_unique<TPreferencesDlgProtection>(), nullptr);
  dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(dialog.windowTitle(), "Protezioni");
  EXPECT_FALSE(dialog.Tree()->isVisible());
  EXPECT_FALSE(dialog.TitleLabel()->isVisible());
  EXPECT_TRUE(dialog.Page(ppProtections)->isVisible());
  EXPECT_FALSE(dialog.Control("ProtFloodLimitMsgs")->isVisible()) << "the general flood group stays hidden";
  EXPECT_EQ(dialog.findChildren<QStackedWidget*>().front()->count(), 1);

  auto* limit = ControlOf<QLineEdit>(dialog, "CtcpFloodLimitMsgs");
  auto* period = ControlOf<QLineEdit>(dialog, "CtcpFloodLimitMsgsTime");
  ASSERT_TRUE(limit && period);
  EXPECT_EQ(limit->text(), "5");
  Type(limit, "a");
  Type(period, "30");
  EXPECT_EQ(limit->text(), "a");
  Button(dialog, "OK")->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(GlobalData().Read(settings::CtcpFloodLimitMsgs), 2);
  EXPECT_EQ(GlobalData().Read(settings::CtcpFloodLimitMsgsTime), 30);

  // Showing again loads what is stored, not what was typed.
  dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(limit->text(), "2");
}

// A click on the check, then Annulla: the setting stays false, showing the dialog again reloads
// the unchecked state, and the tree is back on "Generali".
TEST_F(PreferencesDialogTest, AnnullaDropsWhatWasChanged) {
  auto dialog = Options();
  auto* rejoin = ControlOf<QCheckBox>(*dialog, "RejoinWhenKicked");
  ASSERT_NE(rejoin, nullptr);
  EXPECT_FALSE(rejoin->isChecked());
  rejoin->click();
  Button(*dialog, "Annulla")->click();
  EXPECT_FALSE(GlobalData().Read(settings::RejoinWhenKicked));
  dialog->show();
  QApplication::processEvents();
  EXPECT_FALSE(rejoin->isChecked());
  EXPECT_EQ(dialog->Tree()->currentItem()->text(0), "Generali");
}

// Dependent controls follow their boxes. The channel list follows "ChannelLog" both ways. Once
// "DCCOpenNoFiles" is checked, only the field of the selected radio button is enabled: the exclude
// field first, then the "only" field once "DCCOpenOnly" is chosen.
TEST_F(PreferencesDialogTest, DependentControlsFollowTheBoxesAndButtons) {
  auto dialog = Options();
  auto* channelLog = ControlOf<QCheckBox>(*dialog, "ChannelLog");
  QWidget* channels = dialog->Control("ChannelsToLog");
  EXPECT_FALSE(channels->isEnabled());
  channelLog->click();
  EXPECT_TRUE(channels->isEnabled());
  channelLog->click();
  EXPECT_FALSE(channels->isEnabled());

  auto* open = ControlOf<QCheckBox>(*dialog, "DCCOpenNoFiles");
  auto* only = ControlOf<QRadioButton>(*dialog, "DCCOpenOnly");
  QWidget* onlyExts = dialog->Control("DCCOpenOnlyExts");
  QWidget* excludeExts = dialog->Control("DCCOpenExcludeExts");
  ASSERT_FALSE(open->isChecked());
  EXPECT_FALSE(only->isEnabled());
  EXPECT_FALSE(excludeExts->isEnabled()) << "its button is selected, but not enabled";
  open->click();
  EXPECT_TRUE(only->isEnabled());
  EXPECT_TRUE(excludeExts->isEnabled());
  EXPECT_FALSE(onlyExts->isEnabled());
  only->click();
  EXPECT_TRUE(onlyExts->isEnabled());
  EXPECT_FALSE(excludeExts->isEnabled());

  // The cancel time starts enabled, so a single click on its box is enough to disable it.
  auto* timed = ControlOf<QCheckBox>(*dialog, "TimedDCCCancel");
  EXPECT_TRUE(dialog->Control("DCCCancelTime")->isEnabled());
  timed->click();
  EXPECT_FALSE(dialog->Control("DCCCancelTime")->isEnabled());
}

// The chooser opened by "BanMaskButton" is driven from a zero timer. Its choices (0,3) and (2,1)
// must give MakeMaskType(3, 0, 1, 0), both in the chooser's label and in the field. OK stores the
// mask type, not the text.
TEST_F(PreferencesDialogTest, TheBanMaskChoiceIsStoredAndShownOnTheSample) {
  auto dialog = Options();
  auto* mask = ControlOf<QLineEdit>(*dialog, "BanMask");
  EXPECT_EQ(mask->text(), "nick!user@example.com");
  QString shownInChooser;
  // The click below does not return until the chooser closes, because the timer's lambda accepts
  // it and shownInChooser is read after the click. The zero timer therefore runs while the chooser
  // is the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* chooser = qobject_cast<TAddressMaskDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->windowTitle(), "Scelta della maschera di indirizzo");
    chooser->Button(0, 3)->click();
    chooser->Button(2, 1)->click();
    shownInChooser = chooser->ResultLabel()->text();
    chooser->accept();
  });
  qobject_cast<QPushButton*>(dialog->Control("BanMaskButton"))->click();
  const std::string expected = BuildMask("nick!user@example.com", MakeMaskType(3, 0, 1, 0));
  EXPECT_EQ(shownInChooser.toStdString(), expected);
  EXPECT_EQ(mask->text().toStdString(), expected);
  Button(*dialog, "OK")->click();
  EXPECT_EQ(GlobalData().Read(settings::DefaultBanMask), MakeMaskType(3, 0, 1, 0));
}

// Cell 2 is chosen for "Canale" (0x000080) and cell 3 for "Server" (0x008000). The sample changes
// at once, but the open channel and server windows keep white until OK.
TEST_F(PreferencesDialogTest, ANewBackgroundRecoloursTheOpenWindowsOfThatKindOnOk) {
  JoinChannel("#c");
  TChannelWindowView* channel = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<TChannelWindowView*>(top)) channel = v;
  ASSERT_NE(channel, nullptr);
  TServerWindowView server(link);
  server.show();
  channel->show();
  QApplication::processEvents();
  ASSERT_EQ(channel->ConversationView()->View().Background(), 0xFFFFFFu);

  auto dialog = Options();
  dialog->ShowPage(ppWindowColors);
  auto* kinds = ControlOf<QListWidget>(*dialog, "ClrWindows");
  TColorRow* grid = dialog->WindowColorGrid();
  kinds->setCurrentRow(2);  // "Canale"
  Click(grid, grid->CellCenter(2));
  EXPECT_EQ(dialog->WindowSample()->View().Background(), 0x000080u) << "the sample shows the choice at once";
  kinds->setCurrentRow(0);  // "Server"
  Click(grid, grid->CellCenter(3));
  EXPECT_EQ(channel->ConversationView()->View().Background(), 0xFFFFFFu) << "nothing changes before OK";
  Button(*dialog, "OK")->click();

  EXPECT_EQ(channel->ConversationView()->View().Background(), 0x000080u);
  EXPECT_EQ(server.LinesView()->View().Background(), 0x008000u);
  // Lets the channel view repaint, so the grabbed pixel checks the painted colour and not only the
  // stored one.
  QApplication::processEvents();
  const QImage painted = channel->ConversationView()->viewport()->grab().toImage();
  EXPECT_EQ(painted.pixelColor(2, 2), QColor(0, 0, 0x80));
}

// Only the ".clf" file is listed, so "altro.txt" is not. Viewing it shows the text without its
// \x02 bytes and with "\r\n" turned into "\n", in a read-only viewer.
TEST_F(PreferencesDialogTest, VisualizzaShowsTheChosenLogOrSaysWhyItCannot) {
  std::filesystem::create_directories(home.Path() + "Registrazioni Dialoghi");
  // The literal is split after "\x02" so that the hex escape does not take in the "c" of "ciao".
  home.WriteFile("Registrazioni Dialoghi/#c.clf", "\x02" "ciao\x02 a tutti\r\n");
  home.WriteFile("Registrazioni Dialoghi/altro.txt", "");
  auto dialog = Options();
  auto* files = ControlOf<QListWidget>(*dialog, "LogFiles");
  ASSERT_EQ(files->count(), 1);
  EXPECT_EQ(files->item(0)->text(), "#c.clf");
  files->setCurrentRow(0);
  qobject_cast<QPushButton*>(dialog->Control("LogView"))->click();
  auto* viewer = dialog->findChild<TLogViewerDialog*>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->TextView()->toPlainText(), "ciao a tutti\n");
  EXPECT_TRUE(viewer->TextView()->isReadOnly());
  viewer->close();

  // The file is removed after the list was filled, so it is still listed and "LogView" must now
  // report that it cannot show it.
  std::remove((home.Path() + "Registrazioni Dialoghi/#c.clf").c_str());
  QString told;
  // Answers the message box from inside its own loop and keeps its text. If no box is shown, told
  // stays empty and the check below fails.
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      told = box->text();
      box->accept();
    }
  });
  qobject_cast<QPushButton*>(dialog->Control("LogView"))->click();
  EXPECT_TRUE(told.endsWith("Impossibile visualizzare il file!")) << told.toStdString();
}

// The font dialog is answered with DejaVu Serif 14 for window kind 2. The field must read "DejaVu
// Serif,14" and the sample must change at once. After OK the font is stored for kind 2 and applied
// to the open channel view.
TEST_F(PreferencesDialogTest, TheChosenFontIsShownStoredAndApplied) {
  JoinChannel("#c");
  TChannelWindowView* channel = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<TChannelWindowView*>(top)) channel = v;
  ASSERT_NE(channel, nullptr);
  auto dialog = Options();
  dialog->ShowPage(ppWindowColors);
  ControlOf<QListWidget>(*dialog, "ClrWindows")->setCurrentRow(2);
  QTimer::singleShot(0, [] {
    if (auto* fonts = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
      fonts->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 14));
      fonts->accept();
    }
  });
  qobject_cast<QPushButton*>(dialog->Control("FontBtn"))->click();
  EXPECT_EQ(ControlOf<QLineEdit>(*dialog, "Font")->text(), "DejaVu Serif,14");
  EXPECT_EQ(dialog->WindowSample()->font().family(), "DejaVu Serif");
  Button(*dialog, "OK")->click();
  TFontSpec stored;
  // Reads the font stored for kind 2 into stored; the test requires that one is there.
  ASSERT_TRUE(GlobalData().WindowFont(2, stored));
  EXPECT_EQ(stored, (TFontSpec{"DejaVu Serif", 14}));
  EXPECT_EQ(channel->ConversationView()->font().family(), "DejaVu Serif");
  EXPECT_EQ(channel->ConversationView()->font().pointSize(), 14);
}

// "Sfoglia..." of the receive folder opens in the folder the field names;
// for a folder that is not there, in the nearest one above it, never in
// the program's working folder.
TEST_F(PreferencesDialogTest, TheReceiveFolderBrowserOpensInTheFieldsFolder) {
  // Two cases. A folder that exists opens as itself. For home + "nuova/cartella/", neither folder
  // exists, so the browser must open in the home folder, compared after cleanPath drops its
  // trailing slash.
  const QString made = QString::fromStdString(home.Path() + "Archivio Dati");
  ASSERT_TRUE(QDir().mkpath(made));
  const struct {
    QString field;
    QString start;
  } cases[] = {
      {made + "/", made},
      {QString::fromStdString(home.Path() + "nuova/cartella/"), QDir::cleanPath(QString::fromStdString(home.Path()))},
  };
  auto dialog = Options();
  dialog->ShowPage(ppDCC);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field.toStdString());
    ControlOf<QLineEdit>(*dialog, "DCCRecvPath")->setText(c.field);
    // Kept when no file dialog becomes the active modal widget, so the check below fails with a
    // readable value.
    QString start = "(no browser)";
    QTimer::singleShot(0, [&start] {
      if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        start = files->directory().absolutePath();
        files->reject();
      }
    });
    qobject_cast<QPushButton*>(dialog->Control("DCCRecvBrowse"))->click();
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(ControlOf<QLineEdit>(*dialog, "DCCRecvPath")->text(), c.field);  // cancelled: unchanged
  }
}

// The font chooser opens on the window's font in the style it has, not on
// the first style of the family (an "Oblique" one for the DejaVu faces).
TEST_F(PreferencesDialogTest, TheFontChooserPreselectsTheFontsOwnStyle) {
  // For window kinds 0, 2 and 5, the chooser must offer the stored family at size 11 in a normal
  // style and weight. Its style name must be the one QFontInfo resolves for a plain QFont of that
  // family.
  const struct {
    int kind;
    const char* family;
  } cases[] = {{0, "DejaVu Sans Mono"}, {2, "DejaVu Sans"}, {5, "DejaVu Serif"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    // Written before the dialog is made, so that each case's new dialog loads this font.
    GlobalData().WriteWindowFont(c.kind, {c.family, 11});
    auto dialog = Options();
    dialog->ShowPage(ppWindowColors);
    ControlOf<QListWidget>(*dialog, "ClrWindows")->setCurrentRow(c.kind);
    QFont offered;
    bool opened = false;
    QTimer::singleShot(0, [&] {
      if (auto* fonts = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
        opened = true;
        offered = fonts->currentFont();
        fonts->reject();
      }
    });
    qobject_cast<QPushButton*>(dialog->Control("FontBtn"))->click();
    ASSERT_TRUE(opened);
    EXPECT_EQ(offered.family(), c.family);
    EXPECT_EQ(offered.style(), QFont::StyleNormal);
    EXPECT_EQ(offered.weight(), QFont::Normal);
    EXPECT_EQ(offered.styleName(), QFontInfo(QFont(c.family, 11)).styleName());
    EXPECT_EQ(offered.pointSize(), 11);
  }
}

// Every page fits the dialog (nothing is cut).
TEST_F(PreferencesDialogTest, EveryPageFitsTheDialog) {
  // Each page of the behaviour's list is shown in turn and must be at least as large as its
  // minimum size hint. The protections page and the mask chooser are checked the same way on their
  // own dialogs.
  auto dialog = Options();
  for (int page : dialog->Behaviour().Pages()) {
    dialog->ShowPage(page);
    QApplication::processEvents();
    QWidget* shown = dialog->Page(page);
    EXPECT_GE(shown->width(), shown->minimumSizeHint().width()) << page;
    EXPECT_GE(shown->height(), shown->minimumSizeHint().height()) << page;
    // The page number is padded to two digits, so page 3 is saved as "opzioni-03".
    SaveShot(*dialog, QStringLiteral("opzioni-%1").arg(page, 2, 10, QChar('0')));
  }
  TPreferencesDialog protections(std::make_unique<TPreferencesDlgProtection>(), nullptr);
  protections.show();
  QApplication::processEvents();
  QWidget* page = protections.Page(ppProtections);
  EXPECT_GE(page->width(), page->minimumSizeHint().width());
  EXPECT_GE(page->height(), page->minimumSizeHint().height());
  TAddressMaskDialog mask(MakeMaskType(3, 1, 0, 0));
  mask.show();
  QApplication::processEvents();
  EXPECT_GE(mask.width(), mask.minimumSizeHint().width());
  SaveShot(protections, "protezioni");
  SaveShot(mask, "scelta-maschera");
}
