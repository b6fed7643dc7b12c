// The main bar's commands: what each asks and what it runs on which links,
// the start-up without a nick, the connection dialog's effect on a link,
// and the taskbar flashing for private messages.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/global_data.h"
#include "irc/commands/command_interpreter.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/chat_form.h"
#include "irc/windows/main_form.h"
#include "irc/windows/window_groups.h"
#include "platform/event_loop.h"
#include "support/link_fixture.h"
#include "support/recording_desktop.h"
#include "text/message_categories.h"

namespace {

// Each prompt is recorded in questions as "caption|label|default". Each prompt takes the next
// queued answer; std::nullopt stands for a cancelled dialog.
TRecordingUIServices& Dialogs() { return RecordedUIServices(); }

}  // namespace

// desktop is declared before main because main is built from it, and members are initialised in
// declaration order.
class MainWindowTest : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    // The fixture's connected link becomes main's first link, so bar commands act on it.
    main.AddLink(std::move(owned));
  }
  TRecordingDesktop desktop;
  TMainForm main{desktop};
};

// A bare name gets '#'. Names starting with '#', '&' or '!' are sent as typed. An empty answer or
// a cancel sends nothing, but the question is still asked exactly once, with an empty default.
TEST_F(MainWindowTest, JoiningAsksForTheChannelAndPutsAHashInFrontOfABareName) {
  const struct {
    std::optional<std::string> answer;
    const char* sent;  // nullptr: nothing
  } cases[] = {
      {"piazza", "JOIN #piazza"}, {"#piazza", "JOIN #piazza"}, {"&locale", "JOIN &locale"},
      {"!ABCDEnuovo", "JOIN !ABCDEnuovo"}, {"", nullptr}, {std::nullopt, nullptr},
  };
  for (const auto& c : cases) {
    // A cancelled case has no text, so it is traced as "(annullato)".
    SCOPED_TRACE(c.answer.value_or("(annullato)"));
    // Reset clears both the recorded questions and any unused answers left from the previous case.
    Dialogs().Reset();
    Dialogs().answers.push_back(c.answer);
    const std::size_t mark = SentMark();
    main.Run(TMainItem::CmdJoin);
    ASSERT_EQ(Dialogs().questions, std::vector<std::string>{"Entra in canale|Inserisci il canale|"});
    const std::vector<std::string> sent = SentSince(mark);
    if (c.sent) EXPECT_EQ(sent, std::vector<std::string>{c.sent});
    else EXPECT_TRUE(sent.empty());
  }
}

// The nick question is pre-filled with the current nick "me"; the CTCP questions start empty. CTCP
// requests go as PRIVMSG wrapped in \x01.
TEST_F(MainWindowTest, NickQueryAndCtcpAskForANickAndActOnTheCurrentLink) {
  const struct {
    TMainItem item;
    const char* question;
    const char* sent;
  } cases[] = {
      {TMainItem::CmdNick, "Cambia pseudonimo|Inserisci lo pseudonimo|me", "NICK anna"},
      {TMainItem::CmdCTCPVersion, "CTCP Version|Inserisci lo pseudonimo|", "PRIVMSG anna :\x01VERSION\x01"},
      {TMainItem::CmdCTCPTime, "CTCP Time|Inserisci lo pseudonimo|", "PRIVMSG anna :\x01TIME\x01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    Dialogs().Reset();
    Dialogs().answers.push_back("anna");
    const std::size_t mark = SentMark();
    main.Run(c.item);
    EXPECT_EQ(Dialogs().questions, std::vector<std::string>{c.question});
    EXPECT_EQ(SentSince(mark), std::vector<std::string>{c.sent});
  }
  Dialogs().Reset();
  Dialogs().answers.push_back("anna");
  main.Run(TMainItem::CmdQuery);
  EXPECT_NE(Window("anna"), nullptr);
}

// Three links: the fixture's, a second connected one, and one never connected. The away dialog
// defaults to the stored AwayMsg, and an empty answer uses that setting. Lines to the second
// server are awaited for up to 3000 ms, since they arrive over another connection.
TEST_F(MainWindowTest, AwayGoesToEveryConnectedLinkAndAnEmptyMessageTakesTheSetting) {
  FakeIrcServer second;
  auto other = std::make_unique<TIRCServerLink>();
  ASSERT_TRUE(RegisterLink(*other, second));
  main.AddLink(std::move(other));
  main.AddLink(std::make_unique<TIRCServerLink>());  // never connected: gets nothing, and nothing breaks
  GlobalData().Write(settings::AwayMsg, "A pranzo");

  Dialogs().answers.push_back("");
  main.Run(TMainItem::CmdAway);
  EXPECT_EQ(Dialogs().questions, std::vector<std::string>{"Imposta lo stato di AWAY|Messaggio di away|A pranzo"});
  EXPECT_TRUE(Sent("AWAY :A pranzo"));
  EXPECT_TRUE(second.WaitForLine("AWAY :A pranzo", 3000));

  main.Run(TMainItem::CmdUnAway);
  // Unaway sends a bare AWAY to each connected link.
  EXPECT_TRUE(Sent("AWAY"));
  EXPECT_TRUE(second.WaitForLine("AWAY", 3000));

  const std::size_t mark = SentMark();
  Dialogs().answers.push_back(std::nullopt);  // cancelled: nobody goes away
  main.Run(TMainItem::CmdAway);
  EXPECT_TRUE(SentSince(mark).empty());
}

// Every link, the second included, must be sent QUIT and end up disconnected.
TEST_F(MainWindowTest, ClosingTheMainWindowQuitsEveryLink) {
  FakeIrcServer second;
  auto other = std::make_unique<TIRCServerLink>();
  ASSERT_TRUE(RegisterLink(*other, second));
  main.AddLink(std::move(other));
  main.CloseAll();
  EXPECT_TRUE(Sent("QUIT"));
  EXPECT_TRUE(second.WaitForLine("QUIT", 3000));
  for (const auto& l : main.Links()) EXPECT_FALSE(l->Connected());
}

// After FileDisconnect, items needing a connected current link are disabled. New connection stays
// enabled because it reconnects. Running a disabled item asks nothing.
TEST_F(MainWindowTest, CommandsNeedAConnectedCurrentLink) {
  EXPECT_TRUE(main.Enabled(TMainItem::CmdJoin));
  EXPECT_TRUE(main.Enabled(TMainItem::FileDisconnect));
  main.Run(TMainItem::FileDisconnect);
  EXPECT_TRUE(Sent("QUIT"));
  EXPECT_FALSE(link.Connected());
  for (TMainItem item : {TMainItem::CmdJoin, TMainItem::CmdNick, TMainItem::CmdAway, TMainItem::FileDisconnect})
    EXPECT_FALSE(main.Enabled(item));
  EXPECT_TRUE(main.Enabled(TMainItem::FileNewConnection));  // reconnects
  EXPECT_TRUE(main.Enabled(TMainItem::FileDisconnectAll));
  Dialogs().Reset();
  main.Run(TMainItem::CmdJoin);
  EXPECT_TRUE(Dialogs().questions.empty());
}

// The two items are a pair bound to CtcpDontReply: each sets the setting and moves the check mark.
TEST_F(MainWindowTest, TheCtcpReplyItemsFollowTheSetting) {
  main.Run(TMainItem::Tools_NoCtcpReply);
  EXPECT_TRUE(GlobalData().Read(settings::CtcpDontReply));
  EXPECT_TRUE(main.Checked(TMainItem::Tools_NoCtcpReply));
  EXPECT_FALSE(main.Checked(TMainItem::Tools_EnableCtcpReply));
  main.Run(TMainItem::Tools_EnableCtcpReply);
  EXPECT_FALSE(GlobalData().Read(settings::CtcpDontReply));
  EXPECT_TRUE(main.Checked(TMainItem::Tools_EnableCtcpReply));
}

// Entries read as "caption|target|description|flag". The network name is found although its case
// differs from the link's "TestNet".
TEST_F(MainWindowTest, AFavouriteChannelIsJoinedAndAFavouriteNickGetsAQuery) {
  TIniManager& table = GlobalData().IniSrv;
  table.WriteString("Nets", "Count", "1");
  table.WriteString("Nets", "Net1", "TESTNET");  // the link's network, in another letter case
  table.WriteString("TESTNET", "CountLinks", "3");
  table.WriteString("TESTNET", "Link1", "Piazza|#piazza|Si chiacchiera|1");
  table.WriteString("TESTNET", "Link2", "Anna|anna|amica|0");
  // Link3 has too few separators and must be skipped, leaving two favourites.
  table.WriteString("TESTNET", "Link3", "rotto|senza");
  // As the favourite links dialog does after its OK.
  GlobalData().ReloadNetworks();
  main.FavouritesEdited();
  main.IdleTurn();
  ASSERT_EQ(main.Favourites().size(), 2u);  // the entry without its separators is skipped
  EXPECT_EQ(main.Favourites()[0].caption, "#piazza");
  // The hint joins the first and third fields with a space.
  EXPECT_EQ(main.Favourites()[0].hint, "Piazza Si chiacchiera");
  const std::size_t mark = SentMark();
  // A channel target is joined; a nick target gets a query window.
  main.RunFavourite("#piazza");
  EXPECT_EQ(SentSince(mark), std::vector<std::string>{"JOIN #piazza"});
  main.RunFavourite("anna");
  EXPECT_NE(Window("anna"), nullptr);
}

// While the program is active, a stranger's message makes no desktop call. Deactivated, it starts
// flashing, and reactivation stops it, so exactly two calls are recorded.
TEST_F(MainWindowTest, ThePrivateMessageOfAStrangerFlashesOnlyWhileTheProgramIsInTheBackground) {
  desktop.calls.clear();
  Recv(":anna!a@h PRIVMSG me :ciao");
  EXPECT_TRUE(desktop.calls.empty());
  main.ApplicationActivated(false);
  Recv(":anna!a@h PRIVMSG me :ci sei?");
  EXPECT_TRUE(main.IsFlashing());
  main.ApplicationActivated(true);
  EXPECT_FALSE(main.IsFlashing());
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"Flash on", "Flash off"}));
}

// The connection dialog acts on the current link.
TEST_F(MainWindowTest, ConnectingFromTheDialogWhileConnectedQuitsFirstAndTakesTheNewIdentity) {
  // The channel is joined so the test can check that connecting elsewhere closes its window.
  JoinChannel("#piazza");
  FakeIrcServer next;
  TConnectionValues seen;
  bool canConnect = false;
  bool simplified = true;
  desktop.connectionAnswer = [&](TConnectionValues& values, bool connectable, bool simple) {
    seen = values;
    canConnect = connectable;
    simplified = simple;
    values.firstNick = "Nuovo";
    // The surrounding spaces are trimmed before the user name is stored and sent in USER.
    values.userName = "  nuovo ";
    values.port = next.Port();
    return TConnectionResult::Connect;
  };
  // Connect on a connected link sends QUIT first. The dialog is offered the link's current address
  // and nick, and the new nick and user go to the new server.
  main.Run(TMainItem::ConnectionOpts);
  EXPECT_TRUE(canConnect);
  EXPECT_FALSE(simplified);  // the menu offers the list of servers too
  EXPECT_EQ(seen.address, link.ServerAddress());
  EXPECT_EQ(seen.firstNick, "me");
  EXPECT_TRUE(Sent("QUIT"));
  EXPECT_EQ(Window("#piazza"), nullptr);
  EXPECT_EQ(GlobalData().Read(settings::FirstNick), "Nuovo");
  EXPECT_EQ(GlobalData().Read(settings::UserName), "nuovo");
  EXPECT_TRUE(next.WaitForLine("NICK Nuovo", 3000));
  EXPECT_TRUE(next.WaitForLine("USER nuovo", 3000));
}

// The port is captured by reference, so changing it changes the answer given to later dialog runs.
TEST_F(MainWindowTest, OkWhileConnectedStoresTheSettingsButLeavesTheLinkAlone) {
  std::string port = "6667";
  desktop.connectionAnswer = [&](TConnectionValues& values, bool, bool) {
    values.firstNick = "Altro";
    values.port = port;
    return TConnectionResult::Ok;
  };
  const std::string before = link.FirstNick();
  const int connectedPort = link.ServerPort();
  // OK while connected only stores the settings; the live link keeps its nick and port.
  main.Run(TMainItem::ConnectionOpts);
  EXPECT_TRUE(link.Connected());
  EXPECT_EQ(link.FirstNick(), before);
  EXPECT_EQ(link.ServerPort(), connectedPort);
  EXPECT_EQ(GlobalData().Read(settings::FirstNick), "Altro");

  // Disconnected, OK takes the values, except a port that is not a number.
  main.Run(TMainItem::FileDisconnect);
  // Disconnected, OK applies nick and port, but does not connect. A port that is not a number
  // leaves 6667 in place.
  main.Run(TMainItem::ConnectionOpts);
  EXPECT_EQ(link.FirstNick(), "Altro");
  EXPECT_EQ(link.ServerPort(), 6667);
  port = "porta";
  main.Run(TMainItem::ConnectionOpts);
  EXPECT_EQ(link.ServerPort(), 6667);
  EXPECT_FALSE(link.Connected());
}

// Start-up: the bar is shown, the first idle turn makes the link, the
// second connects it, unless no nick is configured.
TEST(MainWindowStartup, WithoutANickTheSimplifiedDialogOpensInsteadOfAConnection) {
  // A fresh home and reloaded settings: the empty FirstNick is what makes start-up open the
  // dialog.
  TempHome home;
  // A server was chosen before: only the identity is asked.
  home.WriteFile("prefs.ini", "[Server]\nFirstNick=\nAddress=127.0.0.1\nPort=6667\n");
  RecreateGlobalData();
  TRecordingDesktop desktop;
  TMainForm main(desktop);
  int dialogs = 0;
  bool canConnect = false;
  bool simplified = false;
  desktop.connectionAnswer = [&](TConnectionValues&, bool connectable, bool simple) {
    ++dialogs;
    canConnect = connectable;
    simplified = simple;
    return TConnectionResult::Cancel;
  };
  // Shown and the first idle turn create the link without asking; the second turn would connect,
  // but without a nick it opens the simplified dialog. The cancel leaves the link idle and resets
  // the start-up step to 0.
  main.Shown();
  main.IdleTurn();
  ASSERT_NE(main.CurrentLink(), nullptr);
  EXPECT_EQ(dialogs, 0);
  main.IdleTurn();
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(canConnect);
  EXPECT_TRUE(simplified);
  EXPECT_FALSE(main.CurrentLink()->Connected());
  EXPECT_FALSE(main.CurrentLink()->Registering());
  EXPECT_EQ(main.StartupStep(), 0);
}

// Several links at once: "Apri IRC" while connected opens a further one,
// which becomes the current link; turning to a window of another link makes
// that one current.
TEST_F(MainWindowTest, AFurtherConnectionBecomesCurrentAndWindowsChooseTheCurrentLink) {
  // The IniWeb Server section supplies the address and port for the new connection.
  FakeIrcServer second;
  GlobalData().IniWeb.WriteString("Server", "Address", "127.0.0.1");
  GlobalData().IniWeb.WriteString("Server", "Port", second.Port());
  GlobalData().Write(settings::FirstNick, "secondo");
  // While connected, New connection adds a link and makes it current; the next idle turn connects
  // it.
  main.Run(TMainItem::FileNewConnection);
  ASSERT_EQ(main.Links().size(), 2u);
  TIRCServerLink* added = main.CurrentLink();
  ASSERT_NE(added, &link);
  main.IdleTurn();
  EXPECT_TRUE(second.WaitForLine("NICK secondo", 3000));

  // Activating any window of a link makes that link current. The last call restores the fixture's
  // link, so the disconnect below acts on it.
  link.ServerWindow().SetActive(true);
  EXPECT_EQ(main.CurrentLink(), &link);
  added->ServerWindow().SetActive(true);
  EXPECT_EQ(main.CurrentLink(), added);
  link.ServerWindow().SetActive(true);

  // After a disconnect, "Apri IRC" reconnects the current link instead.
  main.Run(TMainItem::FileDisconnect);
  EXPECT_FALSE(link.Connected());
  // WaitForLineAt searches only lines after index before, so an old NICK line cannot satisfy it.
  // The link count stays at 2.
  const std::size_t before = server.Lines().size();
  main.Run(TMainItem::FileNewConnection);
  EXPECT_EQ(main.Links().size(), 2u);
  EXPECT_GE(server.WaitForLineAt("NICK me", before, 3000), 0);
}

// Two links in one channel: the captions name the networks, the window list
// groups the windows by link, and each window logs to a file of its own.
TEST_F(MainWindowTest, WithTwoLinksCaptionsNameTheNetworkTheWindowListGroupsThemAndLogsStayApart) {
  // AutoChannel makes channel windows log by themselves. With one link the caption names no
  // network; a second link adds each network in parentheses.
  GlobalData().Write(settings::AutoChannel, true);
  TChannelForm* first = JoinChannel("#italia");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->BuildCaption(), "#italia - ");

  FakeIrcServer otherServer;
  auto made = std::make_unique<TIRCServerLink>();
  made->SetNetworkName("AltraRete");
  made->SetServerAddress("127.0.0.1");
  made->SetServerPort(otherServer.Port());
  made->SetFirstNick("me");
  made->SetUserName("user");
  TIRCServerLink& second = main.AddLink(std::move(made));
  EXPECT_EQ(first->BuildCaption(), "#italia (TestNet) - ");
  second.Connect();
  ASSERT_TRUE(otherServer.WaitForLine("NICK me"));
  otherServer.Send(":127.0.0.1 001 me :Welcome\r\n");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return second.Connected(); }, 5000));
  // The server's JOIN and NAMES replies are posted directly to the second link, so its channel
  // window opens without a server round trip.
  ExecuteCommand(second, "", "/JOIN #italia");
  for (const char* line : {":me!user@127.0.0.1 JOIN :#italia", ":127.0.0.1 353 me = #italia :me",
                           ":127.0.0.1 366 me #italia :End of NAMES list."})
    second.Post(std::make_unique<TIRCEvent>(line, false));
  TChannelForm* other = AsChannelForm(second.Targets().TargetWindow("#italia"));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->BuildCaption(), "#italia (AltraRete) - ");

  ASSERT_TRUE(first->IsLogging());
  ASSERT_TRUE(other->IsLogging());
  // Each window logs to its own file, named after the network and channel; each line lands only in
  // its own window's file.
  EXPECT_NE(first->Log().File().FileName(), other->Log().File().FileName());
  EXPECT_NE(other->Log().File().FileName().find("(AltraRete)-#italia.clf"), std::string::npos);
  first->AddLine(mcNormal, "solo sulla prima");
  other->AddLine(mcNormal, "solo sulla seconda");
  EXPECT_EQ(ReadWholeFile(first->Log().File().FileName()).find("seconda"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(other->Log().File().FileName()).find("prima"), std::string::npos);

  // Groups follow link order. Each group starts with the server window.
  const std::vector<TWindowGroup> groups = WindowGroups(AllIRCForms());
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].caption, "TestNet");
  EXPECT_EQ(groups[0].windows, (std::vector<TIRCFormBase*>{&link.ServerWindow(), first}));
  EXPECT_EQ(groups[1].caption, "AltraRete");
  EXPECT_EQ(groups[1].windows, (std::vector<TIRCFormBase*>{&second.ServerWindow(), other}));

  // With one link left, the caption drops the network again. Pending loop work is run briefly
  // before teardown.
  main.CloseLink(second);
  EXPECT_EQ(first->BuildCaption(), "#italia - ");
  platform::RunLoopUntilIdle(100);
}

// The logging switches of the preferences reach the windows already open;
// a log the user started by hand is the user's to stop.
TEST_F(MainWindowTest, LoggingSwitchedOnStartsInOpenWindowsAndOffStopsOnlyWhatItStarted) {
  // #mio starts logging by hand before the setting is switched on; #aperto logs only because of
  // the setting.
  TChannelForm* channel = JoinChannel("#aperto");
  TChannelForm* manual = JoinChannel("#mio");
  manual->StartLogging();
  ASSERT_FALSE(channel->IsLogging());
  GlobalData().Write(settings::AutoChannel, true);
  ApplyLogSettingsToOpenWindows();
  EXPECT_TRUE(channel->IsLogging());
  GlobalData().Write(settings::AutoChannel, false);
  // Switching the setting off stops only the log it started.
  ApplyLogSettingsToOpenWindows();
  EXPECT_FALSE(channel->IsLogging());
  EXPECT_TRUE(manual->IsLogging());
}

// A full disk while logging: one line in the window says why, logging
// pauses, and the conversation goes on being shown.
TEST_F(MainWindowTest, AFullDiskPausesLoggingWithOneMessageAndLosesNothingElse) {
  std::filesystem::create_directories(GlobalData().LogPath());
  // The log file is a link to /dev/full, where every write fails for lack of space.
  std::filesystem::create_symlink("/dev/full", GlobalData().LogPath() + "#pieno.clf");
  GlobalData().Write(settings::AutoChannel, true);
  TChannelForm* channel = JoinChannel("#pieno");
  ASSERT_NE(channel, nullptr);
  for (int i = 0; i < 5; ++i) channel->AddLine(mcNormal, "riga " + std::to_string(i));
  int paused = 0, shown = 0;
  // All five lines must still be in the view, and exactly one pause notice must appear, not one
  // per failed write.
  for (int i = 0; i < channel->View().Count(); ++i) {
    const std::string& line = channel->View().Line(i).Text();
    paused += line.find("Registrazione sospesa") != std::string::npos &&
              line.find("spazio su disco esaurito") != std::string::npos;
    shown += line.rfind("riga ", 0) == 0;
  }
  EXPECT_EQ(paused, 1);
  EXPECT_EQ(shown, 5);
  EXPECT_FALSE(channel->IsLogging());
}
