/*
 * Tests for the preferences dialogs: the full TPreferencesDlg, TPreferencesDlgProtection with the
 * protections page alone, TPreferencesDlgNoProtection with the other pages, and
 * TAddressMaskChoice. Each test writes the ini files it needs into its own home folder, drives
 * controls by name through SetChecked and SetText, then calls Show, Ok or Cancel. It then checks
 * GlobalData, the written files, or static view state. Most cases are tables run in a loop, each
 * failure printed with the control and input that caused it.
 */
#include "dialogs/preferences_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "config/global_data.h"
#include "config/mask.h"
#include "dialogs/address_mask_choice.h"
#include "support/test_app.h"
#include "text/irc_view.h"
#include "text/message_categories.h"

namespace {

class PreferencesDlgTest : public ::testing::Test {
 protected:
  // Every test gets a fresh home folder, and prefs.ini and colfonts.ini are read and written
  // there, so no test sees another's settings.
  TempHome home;
};

// Looks for "\n" + key + "=", so "Path" does not match "RecvPath=". A key on the very first line
// is missed, which is fine here because the checked files begin with a section header.
bool HasKey(const std::string& ini, const std::string& key) { return ini.find("\n" + key + "=") != std::string::npos; }

}  // namespace

TEST_F(PreferencesDlgTest, EachOfTheTwoKeptDialogsWritesOnlyItsOwnPages) {
  const std::string start = "[Protections]\nCtcpFloodLimitMsgs=7\n[Channels]\nRejoinWhenKicked=0\n";
  // Every control of both dialogs changed, so that each writes all it may.
  auto changeEverything = [](TPreferencesDlg& dlg) {
    // Every checkbox is flipped, every number set to "1" and every other field set to a path, so
    // any key a dialog writes differs from the start file.
    for (const TPrefControl& c : PreferenceControls()) {
      if (c.kind == TControlKind::Check) dlg.SetChecked(c.name, !dlg.Checked(c.name));
      else if (c.kind == TControlKind::Number) dlg.SetText(c.name, "1");
      else dlg.SetText(c.name, "/tmp/altro");
    }
    dlg.SetBanMaskType(0x0F);
    dlg.SetCategoryColorOf(mcJoin, 13);
    dlg.SetWindowColorOf(0, 0x000080);
  };

  home.WriteFile("prefs.ini", start);
  TPreferencesDlgProtection protections;
  protections.Show();
  changeEverything(protections);
  protections.Ok();
  EXPECT_EQ(GlobalData().Read(settings::CtcpFloodLimitMsgs), 1);
  // Rejoin stays off: the protections dialog does not write it, even though its checkbox was
  // flipped.
  EXPECT_FALSE(GlobalData().Read(settings::RejoinWhenKicked));
  std::string prefs = home.ReadFile("prefs.ini");
  for (const char* key : {"ShowTimeStamps", "AwayMsg", "DefaultBanMask", "Path", "RecvPath", "OpenMode"})
    EXPECT_FALSE(HasKey(prefs, key)) << key;
  EXPECT_TRUE(home.ReadFile("colfonts.ini").empty()) << "colours belong to the other dialog";

  home.WriteFile("prefs.ini", start);
  TPreferencesDlgNoProtection options;
  options.Show();
  // Both dialogs are now shown at once; the last step of this test depends on that.
  protections.Show();
  changeEverything(options);
  options.Ok();
  EXPECT_TRUE(GlobalData().Read(settings::RejoinWhenKicked));
  EXPECT_EQ(GlobalData().Read(settings::DefaultBanMask), 0x0F);
  EXPECT_EQ(GlobalData().MessageColor(mcJoin), 13);
  prefs = home.ReadFile("prefs.ini");
  for (const char* key : {"CtcpFloodLimitMsgsEnable", "CtcpFloodLimitMsgsTime", "CtcpOnlyPing", "CtcpDontReply",
                          "ProtFloodLimitMsgs", "ProtFloodLimitChars", "Drive"})
    EXPECT_FALSE(HasKey(prefs, key)) << key;
  // Still 7: the options dialog changed its own copy of the flood controls but does not store
  // them.
  EXPECT_EQ(GlobalData().Read(settings::CtcpFloodLimitMsgs), 7);

  // The options dialog was opened before the limit changed elsewhere: its
  // next OK must not bring the old limit back.
  protections.SetText("CtcpFloodLimitMsgs", "9");
  protections.Ok();
  // The options dialog was shown while the limit was 7. If its Ok wrote everything it loaded, the
  // limit would go back to 7; the expected 9 shows that it writes only its own keys.
  options.Ok();
  EXPECT_EQ(GlobalData().Read(settings::CtcpFloodLimitMsgs), 9);
}

// A single-page dialog takes its caption from its page. A page missing from a dialog cannot be
// selected, and Show returns to the general page.
TEST_F(PreferencesDlgTest, OneDialogAlonePageIsNamedAfterItsPage) {
  TPreferencesDlgProtection protections;
  EXPECT_TRUE(protections.SinglePage());
  EXPECT_EQ(protections.Caption(), "Protezioni");
  EXPECT_EQ(protections.CurrentPage(), ppProtections);

  TPreferencesDlgNoProtection options;
  EXPECT_FALSE(options.SinglePage());
  EXPECT_EQ(options.Caption(), "Opzioni");
  EXPECT_EQ(options.Pages().size(), 11u);
  EXPECT_FALSE(options.HasPage(ppProtections));
  // Selecting the protections page, which this dialog lacks, leaves the current page unchanged on
  // the general one.
  options.SelectPage(ppProtections);  // not in this dialog
  EXPECT_EQ(options.CurrentPage(), ppGeneral);
  options.SelectPage(ppDCC);
  EXPECT_EQ(options.Title(), "Ricezione/invio di file (DCC)");
  // DCC was selected before, yet Show goes back to the general page.
  options.Show();
  EXPECT_EQ(options.CurrentPage(), ppGeneral);
}

// Each case types text into a number control and checks what Ok stores. Non-numbers, negatives
// such as "-3", fractions such as "1.5" and out-of-range values are all replaced by the value in
// the table. For the cancel time, "1201" is refused while "1200" is kept. The DCC controls store
// into settings with other names, such as RecvCancelTime.
TEST_F(PreferencesDlgTest, TypedNumbersThatAreNoNumbersStoreTheirFallback) {
  struct Case {
    const char* control;
    const char* typed;
    const IntSetting& setting;
    int stored;
  };
  const Case cases[] = {
      {"CtcpFloodLimitMsgs", "a", settings::CtcpFloodLimitMsgs, 2},
      {"CtcpFloodLimitMsgsTime", "5s", settings::CtcpFloodLimitMsgsTime, 5},
      {"ProtFloodLimitMsgs", "", settings::ProtFloodLimitMsgs, 2},
      {"ProtFloodLimitMsgsTime", "-3", settings::ProtFloodLimitMsgsTime, 5},
      {"ProtFloodLimitChars", "x", settings::ProtFloodLimitChars, 300},
      {"ProtFloodLimitCharsTime", "1.5", settings::ProtFloodLimitCharsTime, 15},
      {"BanTimeLimit", "un'ora", settings::BanTimeLimit, 3600},
      {"BanTimeLimit", "99999999999", settings::BanTimeLimit, 3600},
      {"DCCCancelTime", "abc", settings::RecvCancelTime, 60},
      {"DCCCancelTime", "1201", settings::RecvCancelTime, 60},
      {"DCCPacketSize", "grande", settings::PacketSize, 512},
      {"DCCPacketSize", "700", settings::PacketSize, 512},
      // Numbers are taken as typed, blanks around them ignored.
      {"CtcpFloodLimitMsgs", " 12 ", settings::CtcpFloodLimitMsgs, 12},
      {"DCCCancelTime", "1200", settings::RecvCancelTime, 1200},
      {"DCCPacketSize", "4096", settings::PacketSize, 4096},
  };
  for (const Case& c : cases) {
    // An empty prefs.ini and a new dialog for each case, so the stored value depends only on the
    // typed text.
    home.WriteFile("prefs.ini", "");
    TPreferencesDlg dlg;
    dlg.Show();
    dlg.SetText(c.control, c.typed);
    dlg.Ok();
    EXPECT_EQ(GlobalData().Read(c.setting), c.stored) << c.control << " '" << c.typed << "'";
  }
}

// Each master checkbox is set off and then on, and each of its dependents must be enabled exactly
// while it is on.
TEST_F(PreferencesDlgTest, DependentControlsFollowTheirMasters) {
  struct Case {
    const char* master;
    std::vector<const char*> dependents;
  };
  const Case cases[] = {
      {"ChannelLog", {"ChannelsToLog"}},
      {"CtcpFloodLimitMsgsEnable", {"CtcpFloodLimitMsgs", "CtcpFloodLimitMsgsTime"}},
      {"CHN_EvidenceActive", {"CHN_EvidenceWords", "CHN_EvidenceBeep"}},
      {"EnableBanTimeLimit", {"BanTimeLimit"}},
      {"TimedDCCCancel", {"DCCCancelTime"}},
      {"DCCOpenNoFiles", {"DCCOpenAllFiles", "DCCOpenOnly", "DCCOpenExclude"}},
  };
  TPreferencesDlg dlg;
  dlg.Show();
  for (const Case& c : cases) {
    // Off is tried before on, so every master is left checked when the loop ends.
    for (bool on : {false, true}) {
      dlg.SetChecked(c.master, on);
      for (const char* dependent : c.dependents) EXPECT_EQ(dlg.IsEnabled(dependent), on) << c.master << " " << dependent;
    }
  }
  // ChannelLog is a master itself and stays enabled.
  EXPECT_TRUE(dlg.IsEnabled("ChannelLog"));
  // The hidden general flood group stays off whatever its switch says.
  dlg.SetChecked("ProtFloodLimitMsgsEnable", true);
  EXPECT_FALSE(dlg.IsEnabled("ProtFloodLimitMsgs"));
}

// The only-extensions field is enabled just in mode 1 and the exclude field just in mode 2, and
// neither is enabled when DCCOpenNoFiles is off.
TEST_F(PreferencesDlgTest, AnExtensionFieldOnlyWhileItsButtonIsSelectedAndEnabled) {
  struct Case {
    bool open;
    int mode;
    bool only;
    bool exclude;
  };
  const Case cases[] = {
      {true, 0, false, false}, {true, 1, true, false}, {true, 2, false, true},
      {false, 1, false, false}, {false, 2, false, false},
  };
  // One dialog, never shown, serves all cases; each case sets both the checkbox and the mode, so
  // earlier cases do not carry over.
  TPreferencesDlg dlg;
  for (const Case& c : cases) {
    dlg.SetChecked("DCCOpenNoFiles", c.open);
    dlg.SetOpenMode(c.mode);
    EXPECT_EQ(dlg.IsEnabled("DCCOpenOnlyExts"), c.only) << c.open << c.mode;
    EXPECT_EQ(dlg.IsEnabled("DCCOpenExcludeExts"), c.exclude) << c.open << c.mode;
  }
  dlg.SetOpenMode(3);  // no such button
  // Mode 3 is ignored, so the 2 left by the last case remains.
  EXPECT_EQ(dlg.OpenMode(), 2);
  dlg.SetOpenMode(1);
  dlg.Ok();
  EXPECT_EQ(GlobalData().Read(settings::OpenMode), 1);
}

// Each of the four fields takes a choice from 0 to 3. For example, nick 1 and user 2 give
// "*ick!use*@example.com", and 3 turns a part into "*". The type must equal MakeMaskType, rebuild
// the same four choices, and be stored by the dialog's Ok.
TEST_F(PreferencesDlgTest, AddressMaskChoiceBuildsTheTypeAndShowsTheSample) {
  struct Case {
    int nick, user, host, domain;
    const char* shown;
  };
  const Case cases[] = {
      {0, 0, 0, 0, "nick!user@example.com"},
      {3, 3, 0, 0, "*!*@example.com"},
      {1, 2, 0, 0, "*ick!use*@example.com"},
      {3, 3, 3, 3, "*!*@*"},
  };
  for (const Case& c : cases) {
    // The starting type 0x55 is overwritten by the four SetChoice calls, so only the wanted
    // choices count.
    TAddressMaskChoice choice(0x55);
    const int wanted[] = {c.nick, c.user, c.host, c.domain};
    for (int f = 0; f < 4; ++f) choice.SetChoice(f, wanted[f]);
    EXPECT_EQ(choice.Type(), MakeMaskType(c.nick, c.user, c.host, c.domain));
    EXPECT_EQ(choice.Result(), c.shown);

    TPreferencesDlg dlg;
    dlg.Show();
    TAddressMaskChoice reopened(choice.Type());
    // Opening a choice from a type gives back the same four values, so the type loses nothing for
    // choices 0 to 3.
    for (int f = 0; f < 4; ++f) EXPECT_EQ(reopened.Choice(f), wanted[f]);
    dlg.SetBanMaskType(choice.Type());
    EXPECT_EQ(dlg.BanMaskText(), c.shown);
    dlg.Ok();
    EXPECT_EQ(GlobalData().Read(settings::DefaultBanMask), choice.Type());
  }
  EXPECT_EQ(TAddressMaskChoice::ChoiceCaption(0, 1), "Precedente (*ick)");
  EXPECT_EQ(TAddressMaskChoice::ChoiceCaption(2, 2), "Successiva (hos*)");
  EXPECT_EQ(TAddressMaskChoice::ChoiceCaption(3, 0), "Nessuna (domain)");
  EXPECT_EQ(TAddressMaskChoice::ChoiceCaption(1, 3), "Completa (*)");
  TAddressMaskChoice bad(0);
  bad.SetChoice(4, 3);
  // A field of 4 and a choice of 4 are both out of range and ignored, so the type stays 0.
  bad.SetChoice(0, 4);
  EXPECT_EQ(bad.Type(), 0);
}

// Colour and font changes stay in the dialog until Ok. Cancel drops them without touching the
// windows; Ok stores them and applies them to the windows once.
TEST_F(PreferencesDlgTest, WorkingColoursAndFontsAreDroppedByCancelAndWrittenByOk) {
  TPreferencesDlgNoProtection dlg;
  int applied = 0;
  // Counts how many times changes reach the windows: 0 after Cancel, 1 after Ok.
  dlg.OnApplyToWindows = [&] { ++applied; };
  dlg.Show();
  const int joinColor = GlobalData().MessageColor(mcJoin);
  dlg.SetCategoryColorOf(mcJoin, 13);
  const std::string sample = dlg.CategorySample(mcJoin);
  EXPECT_EQ(sample.substr(0, 3), "\x03" "13");
  EXPECT_NE(sample.find("Prova1"), std::string::npos);
  // The window preview shows the same join line as the category sample.
  EXPECT_EQ(dlg.WindowSampleLines().at(mcJoin), sample);
  dlg.SetWindowColorOf(2, 0x000080);
  EXPECT_EQ(dlg.WindowPaletteIndex(2), 2);
  dlg.SetWindowFontOf(2, {"DejaVu Sans Mono", 12});
  EXPECT_EQ(dlg.WindowFontText(2), "DejaVu Sans Mono,12");
  dlg.SetWindowFontOf(2, {"Cattivo,nome", 10});  // a comma would break the stored "name,size"
  // The refused font leaves the previous one in place.
  EXPECT_EQ(dlg.WindowFontText(2), "DejaVu Sans Mono,12");

  dlg.Cancel();
  EXPECT_EQ(dlg.CategoryColorOf(mcJoin), joinColor);
  // The colour of window 2 reads 0xFFFFFF again once the working change is dropped.
  EXPECT_EQ(dlg.WindowColorOf(2), 0xFFFFFFu);
  EXPECT_EQ(applied, 0);

  // Cancel dropped the changes, so they are made again before Ok.
  dlg.SetCategoryColorOf(mcJoin, 13);
  dlg.SetWindowColorOf(2, 0x000080);
  dlg.SetWindowFontOf(2, {"DejaVu Sans Mono", 12});
  dlg.Ok();
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(GlobalData().MessageColor(mcJoin), 13);
  EXPECT_EQ(GlobalData().WindowColor(2), 0x000080u);
  TFontSpec font;
  // ASSERT, because WindowFont fills the font only when one is stored and the comparison below
  // would be meaningless otherwise.
  ASSERT_TRUE(GlobalData().WindowFont(2, font));
  EXPECT_EQ(font, (TFontSpec{"DejaVu Sans Mono", 12}));
}

TEST_F(PreferencesDlgTest, TimeStampsSwitchEveryViewOnOk) {
  TPreferencesDlgNoProtection dlg;
  dlg.Show();
  dlg.SetChecked("ShowTimeStamps", true);
  // Checking the box alone changes nothing; the static switch of every view moves only on Ok.
  EXPECT_FALSE(TIRCView::ShowTimeStamps());
  dlg.Ok();
  EXPECT_TRUE(TIRCView::ShowTimeStamps());
  dlg.SetChecked("ShowTimeStamps", false);
  // A second Ok on the same dialog applies the new state again.
  dlg.Ok();
  EXPECT_FALSE(TIRCView::ShowTimeStamps());
}

TEST_F(PreferencesDlgTest, TextsAndFoldersRoundTrip) {
  TPreferencesDlgNoProtection dlg;
  dlg.Show();
  EXPECT_EQ(dlg.Text("FastKickMessage"), "Pedata veloce!");
  EXPECT_EQ(dlg.Text("DirectoryList"), home.Path() + "Registrazioni Dialoghi/");
  dlg.SetText("FastQuitMessage", "");  // no quit message at all
  dlg.SetText("AwayMessage", "Torno più tardi");
  dlg.SetText("DCCRecvPath", "  ");  // an empty folder keeps the one stored
  dlg.SetText("DirectoryList", home.Path() + "log");
  dlg.Ok();
  EXPECT_EQ(GlobalData().FastQuitMsg(), "");
  EXPECT_EQ(GlobalData().Read(settings::AwayMsg), "Torno più tardi");
  // The all-blank entry left the stored "Archivio Dati/" folder in place.
  EXPECT_EQ(GlobalData().RecvPath(), home.Path() + "Archivio Dati/");
  // The folder is stored with a trailing slash added: "log" becomes "log/".
  EXPECT_EQ(GlobalData().LogPath(), home.Path() + "log/");
}

TEST_F(PreferencesDlgTest, LogFilesAreTheClfFilesOfTheFolderAndReadWithoutCodes) {
  namespace fs = std::filesystem;
  const std::string folder = home.Path() + "logs";
  // A folder named sub.clf must not be listed, because only files count.
  fs::create_directories(folder + "/sub.clf");
  home.WriteFile("logs/b.clf", "\x02" "ciao\x02 a \x03" "4tutti\r\nseconda riga\r\n");
  home.WriteFile("logs/A.CLF", "");
  home.WriteFile("logs/note.txt", "");
  TPreferencesDlgNoProtection dlg;
  dlg.SetText("DirectoryList", folder);
  dlg.RefreshLogFiles();
  // Both "A.CLF" and "b.clf" are listed, so the extension matches in either case; note.txt is left
  // out.
  EXPECT_EQ(dlg.LogFiles(), (std::vector<std::string>{"A.CLF", "b.clf"}));

  std::string text, error;
  ASSERT_TRUE(TPreferencesDlg::ReadLogFile(dlg.LogFilePath("b.clf"), text, error));
  // The \x02 bold codes and the \x03 colour code with its number are removed, and each CRLF
  // becomes "\n".
  EXPECT_EQ(text, "ciao a tutti\nseconda riga\n");
  EXPECT_FALSE(TPreferencesDlg::ReadLogFile(dlg.LogFilePath("manca.clf"), text, error));
  EXPECT_TRUE(error.ends_with("Impossibile visualizzare il file!")) << error;
  // A folder given as the path cannot be read as a log.
  EXPECT_FALSE(TPreferencesDlg::ReadLogFile(folder + "/sub.clf", text, error));

  dlg.SetText("DirectoryList", home.Path() + "nessuna");
  dlg.RefreshLogFiles();
  // A folder that does not exist gives an empty list.
  EXPECT_TRUE(dlg.LogFiles().empty());
}
