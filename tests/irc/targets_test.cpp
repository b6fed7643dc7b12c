/*
 * Tests the link's list of targets (channels and private queries), the windows it opens for them,
 * what happens to those windows when the connection drops, and the timing of reconnection. Each
 * test drives the link through LinkFixture: Recv feeds it a server line, Sent and SentNow check
 * what went out, and Window and Channel look up the open windows. Windows are shown through a
 * window factory. One test swaps in a factory that records every show call, so the order and the
 * activation flag can be checked.
 */
#include <gtest/gtest.h>

#include "config/global_data.h"
#include "irc/commands/command_interpreter.h"
#include "irc/desktop_port/window_factory.h"
#include "irc/protocol/irc_texts.h"
#include "irc/state/target_list.h"
#include "irc/windows/user_form.h"
#include "platform/beep.h"
#include "platform/event_loop.h"
#include "support/link_fixture.h"
#include "support/recording_desktop.h"

using TargetsTest = LinkFixture;

TEST_F(TargetsTest, RemoveChannelTargetsKeepsPrivateOnes) {
  TIRCCommList& targets = link.Targets();
  // "#" alone is not taken as a channel, but "&b" is, so only "bob" and "#" are left, in the order
  // they were added.
  for (const char* name : {"#a", "bob", "&b", "#"}) targets.EnsureTarget(name);
  targets.RemoveChannelTargets();
  ASSERT_EQ(targets.Count(), 2);
  EXPECT_EQ(targets.Item(0).Name(), "bob");
  EXPECT_EQ(targets.Item(1).Name(), "#");
  EXPECT_FALSE(targets.Item(1).IsChannel());
}

TEST_F(TargetsTest, NamesAreFoundWithoutRegardToCase) {
  TIRCCommList& targets = link.Targets();
  targets.EnsureTarget("#chat");
  // Case is ignored, but other characters are not: "#chat[" does not match "#chat". The empty name
  // is refused by both EnsureTarget and ShowInTarget.
  EXPECT_EQ(targets.IndexOf("#Chat"), 0);
  EXPECT_FALSE(targets.HasTarget("#chat["));
  EXPECT_FALSE(targets.EnsureTarget(""));
  EXPECT_FALSE(targets.ShowInTarget("", 0, "x"));
}

TEST_F(TargetsTest, ShowingToAnUnknownNickOpensAQuery) {
  // Showing text to a name that has no target creates a query window for it.
  link.Targets().ShowInTarget("anna", 1, "ciao");
  TChatForm* w = Window("anna");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->IsChannelWindow());
  EXPECT_EQ(w->View().Line(0).Text(), "ciao");
  EXPECT_EQ(w->BuildCaption(), "anna - ");
}

TEST_F(TargetsTest, RenameEverywhereStripsPrefixes) {
  TChannelForm* w = JoinChannel("#x");
  Recv(":bob!b@h JOIN :#x");
  // Mode prefixes on both names are dropped, so the member is then found as plain "robert".
  link.Targets().RenameUserEverywhere("@bob", "+robert", "rinominato");
  EXPECT_TRUE(w->State().Members().Find("robert"));
  EXPECT_TRUE(Shows(w->View(), "rinominato"));
}

TEST_F(TargetsTest, HintsFlashAndBeepOnlyInactiveWindows) {
  link.Targets().EnsureTarget("anna");
  TChatForm* w = Window("anna");
  const int beeps = platform::BeepCount();
  // A hint to an inactive window raises its news level to 2 and beeps once. A name that has no
  // target returns false.
  EXPECT_TRUE(link.Targets().ShowHintInTarget("anna", "ehi"));
  EXPECT_EQ(w->NewsLevel(), 2);
  EXPECT_EQ(platform::BeepCount(), beeps + 1);
  EXPECT_FALSE(link.Targets().ShowHintInTarget("nessuno", "ehi"));
  w->SetActive(true);
  EXPECT_FALSE(w->Flashing());
  // Once the window is active its flashing stops, and a further hint adds no beep.
  link.Targets().ShowHintInTarget("anna", "ancora");
  EXPECT_EQ(platform::BeepCount(), beeps + 1);
}

TEST_F(TargetsTest, ClosingAChannelWindowPartsOnceAndKeepsTheTargetUntilTheServerConfirms) {
  TChannelForm* w = JoinChannel("#x");
  // Closing sends PART at once and removes the window, but the target stays until the server
  // echoes the user's own PART.
  w->Close();
  EXPECT_TRUE(Sent("PART #x"));
  ASSERT_TRUE(link.Targets().HasTarget("#x"));
  EXPECT_EQ(Window("#x"), nullptr);
  int parts = 0;
  for (const std::string& l : server.Lines()) parts += l == "PART #x";
  EXPECT_EQ(parts, 1);
  Recv(":me!user@h PART #x");
  EXPECT_FALSE(link.Targets().HasTarget("#x"));
}

TEST_F(TargetsTest, ClosingAQueryRemovesItsTarget) {
  link.Targets().EnsureTarget("anna");
  Window("anna")->Close();
  EXPECT_FALSE(link.Targets().HasTarget("anna"));
}

// The server closing the connection is a drop like any other.
TEST_F(TargetsTest, AServerThatClosesLeavesChannelAndQueryWindowsOpen) {
  JoinChannel("#x");
  link.Targets().EnsureTarget("anna");
  server.Close();
  // Waits up to 5000 ms for the event loop to notice the drop.
  ASSERT_TRUE(platform::RunLoopUntil([&] { return !link.Connected(); }, 5000));
  ASSERT_TRUE(link.Targets().HasTarget("#x"));
  EXPECT_TRUE(link.Targets().Find("#x")->RejoinPending());
  EXPECT_TRUE(link.Targets().HasTarget("anna"));
}

TEST_F(TargetsTest, NewsLevels) {
  link.Targets().EnsureTarget("anna");
  TChatForm* w = Window("anna");
  w->SetNewsLevel(2);
  // A lower level does not replace a higher one: 2 then 1 stays at 2.
  w->SetNewsLevel(1);
  EXPECT_EQ(w->NewsLevel(), 2);
  EXPECT_TRUE(w->Flashing());
  w->SetActive(true);
  EXPECT_FALSE(w->Flashing());
  w->SetActive(false);
  // The level is still 2 from before, so setting 1 does not raise it and nothing flashes. Only 3
  // flashes again, 0 resets it, and 9 is capped at 3.
  w->SetNewsLevel(1);
  EXPECT_FALSE(w->Flashing());  // no higher than before: no new flashing
  w->SetNewsLevel(3);
  EXPECT_TRUE(w->Flashing());
  w->SetNewsLevel(0);
  EXPECT_EQ(w->NewsLevel(), 0);
  EXPECT_FALSE(w->Flashing());
  w->SetNewsLevel(9);
  EXPECT_EQ(w->NewsLevel(), 3);
}

TEST_F(TargetsTest, TypedTextIsRewrittenByTheWindow) {
  struct Case {
    const char* window;
    const char* typed;
    const char* sent;  // "" when nothing may be sent
  };
  const Case cases[] = {
      {"#x", "ciao", "PRIVMSG #x :ciao"},
      {"#x", "/part", "PART #x"},
      {"#x", "/ME saluta", "PRIVMSG #x :\x01" "ACTION saluta\x01"},
      {"#x", "/mode # +m", "MODE #x +m"},
      {"anna", "ciao anna", "PRIVMSG anna :ciao anna"},
      {"anna", "/me ride", "PRIVMSG anna :\x01" "ACTION ride\x01"},
  };
  JoinChannel("#x");
  link.Targets().EnsureTarget("anna");
  for (const Case& c : cases) {
    Window(c.window)->SendText(c.typed);
    EXPECT_TRUE(Sent(c.sent)) << c.typed;
  }
  TChatForm* w = Window("anna");
  w->AddLine(1, "riga");
  // "/Clear" with any trailing text empties the view locally.
  w->SendText("/Clear anything");
  EXPECT_EQ(w->View().Count(), 0);
}

TEST_F(TargetsTest, AnInvalidCommandIsReportedInTheActiveWindow) {
  link.Targets().EnsureTarget("anna");
  TChatForm* w = Window("anna");
  w->SetActive(true);
  // A bare "/" is refused, and the refusal appears in the window the user is typing in.
  w->SendText("/");
  EXPECT_TRUE(Shows(w->View(), "*** Comando non valido!"));
}

TEST_F(TargetsTest, ChannelStatusBarAndFilterKick) {
  TChannelForm* w = JoinChannel("#x");
  Recv(":bob!b@h JOIN :#x");
  Recv(":carl!c@h JOIN :#x");
  Recv(":op!o@h MODE #x +nt");
  EXPECT_EQ(w->StatusText(0), "Stato canale: nt");
  EXPECT_EQ(w->StatusText(1), "me : o");
  // "Persone: 3" counts the user, bob and carl; the single op is the user, shown as "me : o".
  EXPECT_EQ(w->StatusText(2), "Persone: 3");
  EXPECT_EQ(w->StatusText(3), "Ops: 1");
  link.Targets().SetUserAddressIn("#x", "bob", "b@bad.host");
  // Only bob's address matches the mask, so carl gets no KICK.
  EXPECT_TRUE(ExecuteCommand(link, "#x", "/FILTERKICK # *!*@bad.host"));
  EXPECT_TRUE(Sent("KICK #x bob :Pedata veloce!"));
  EXPECT_FALSE(SentNow("KICK #x carl"));
}

namespace {

// Views that write down how the engine showed them.
struct RecordedShow {
  std::string target;
  bool minimized;
  bool activate;
  // Defaulted equality lets whole vectors of shows be compared in one expectation.
  bool operator==(const RecordedShow&) const = default;
};

// Each view this factory creates pushes its window's target and show flags onto shows, in call
// order.
class RecordingFactory : public TWindowFactory {
 public:
  struct View : TFormView {
    View(RecordingFactory& f, TChatForm& form) : factory(f), window(form) {}
    void ShowWindow(bool minimized, bool activate) override {
      factory.shows.push_back({window.Target(), minimized, activate});
    }
    void HideWindow() override {}
    RecordingFactory& factory;
    TChatForm& window;
  };
  std::unique_ptr<TFormView> CreateView(TChatForm& form) override { return std::make_unique<View>(*this, form); }
  std::vector<RecordedShow> shows;
};

}  // namespace

// A window the network opens must not take the keyboard from the window the
// user is typing in; the windows the user opens come to the front.
TEST_F(TargetsTest, OnlyWindowsTheUserAskedForAreActivated) {
  RecordingFactory factory;
  TRecordingDesktop desktop;
  desktop.windows = &factory;
  // The desktop stays installed only until installed is reset, so the windows below are shown
  // through this factory.
  auto installed = std::make_unique<TInstalledDesktop>(desktop);
  JoinChannel("#c");
  Recv(":stranger!s@h PRIVMSG me :ciao");
  ExecuteCommand(link, "", "/query anna");
  ExecuteCommand(link, "", "/query bruno :eccomi");
  ExecuteCommand(link, "", "/query stranger");
  installed.reset();
  // Expected trace: joining #c activates it, and the private message shows "stranger" without
  // activation. "/query anna" shows the new window and then activates it, and "/query bruno
  // :eccomi" does the same. "/query stranger" finds the window already open and only activates it.
  EXPECT_EQ(factory.shows, (std::vector<RecordedShow>{{"#c", false, true},
                                                       {"stranger", false, false},
                                                       {"anna", false, false},
                                                       {"anna", false, true},
                                                       {"bruno", false, false},
                                                       {"bruno", false, true},
                                                       {"stranger", false, true}}));
  link.Targets().RemoveAll();  // the views go before the factory that made them
}

// A dropped connection leaves every window with its conversation: the
// channels the user was in are emptied, say so and wait to be joined again
// with their keys; a window the user was kicked from waits for the user, and
// a channel the user was leaving goes.
TEST_F(TargetsTest, WindowsOutliveADroppedConnection) {
  TChannelForm* uno = JoinChannel("#uno");
  const std::string me = link.CurrentNick();
  // The user sets the key, so it is remembered in the channel state for the rejoin.
  Recv(":" + me + "!u@h MODE #uno +k segreto");
  Recv(":anna!a@h JOIN #uno");
  TChannelForm* calci = JoinChannel("#calci");
  // The user is kicked from #calci before the drop.
  Recv(":anna!a@h KICK #calci " + me + " :basta");
  JoinChannel("#via");
  // The window of #via is hidden before the drop; afterwards its target is gone.
  link.Targets().Find("#via")->HideWindow();
  Recv(":anna!a@h PRIVMSG " + me + " :ciao");
  ASSERT_NE(Window("anna"), nullptr);
  ASSERT_EQ(link.Targets().Find("#uno")->State()->Key(), "segreto");

  link.Reset();

  TIRCCommList& targets = link.Targets();
  ASSERT_EQ(Channel("#uno"), uno);
  EXPECT_FALSE(targets.Find("#uno")->State()->Joined());
  EXPECT_EQ(targets.Find("#uno")->State()->Members().Count(), 0);
  // Only the channel the user was still in gets the lost-connection line; the kicked one does not.
  EXPECT_TRUE(Shows(uno->View(), irc_texts::kConnectionLostChannel));
  EXPECT_EQ(uno->StatusText(0), irc_texts::kNotConnected);
  ASSERT_EQ(Channel("#calci"), calci);
  EXPECT_FALSE(Shows(calci->View(), irc_texts::kConnectionLostChannel));
  EXPECT_EQ(targets.Find("#via"), nullptr);
  ASSERT_NE(Window("anna"), nullptr);
  EXPECT_TRUE(Shows(Window("anna")->View(), irc_texts::kConnectionLost));

  using Rejoins = std::vector<std::pair<std::string, std::string>>;
  // Only #uno is rejoined, with its key. Taking the list empties it, so a second take returns
  // nothing.
  EXPECT_EQ(targets.TakeChannelsToRejoin(), (Rejoins{{"#uno", "segreto"}}));
  EXPECT_TRUE(targets.TakeChannelsToRejoin().empty());
}

// The waits between tries: five seconds, doubling, never past five minutes.
TEST(ReconnectDelays, DoubleUpToFiveMinutes) {
  const struct {
    int failures, ms;
  } cases[] = {{0, 5000}, {1, 10000}, {2, 20000}, {5, 160000}, {6, 300000}, {40, 300000}};
  for (const auto& c : cases) EXPECT_EQ(TIRCServerLink::RetryDelayMs(c.failures), c.ms) << c.failures;
}

// A connection the server ends is tried again unless the setting is off;
// one the user ended is not.
TEST_F(TargetsTest, OnlyAConnectionTheUserDidNotEndIsTriedAgain) {
  EXPECT_FALSE(link.ReconnectPending());
  server.Close();
  ASSERT_TRUE(platform::RunLoopUntil([&] { return !link.Connected(); }, 5000));
  // A drop the user did not cause leaves a reconnect pending.
  EXPECT_TRUE(link.ReconnectPending());
  // The wait has up to a fifth more at random.
  auto announced = [&](std::initializer_list<int> seconds) {
    for (int n : seconds)
      if (ServerShows("Nuovo tentativo di connessione fra " + std::to_string(n) + " secondi")) return true;
    return false;
  };
  // The first wait is 5 s plus up to a fifth more, so the announced value is 5 or 6.
  EXPECT_TRUE(announced({5, 6}));
  // The try the timer makes, to a server that is gone: the next waits longer.
  link.SetServerPort(1);
  link.Connect();
  // Starting a connection clears the pending retry until it fails again.
  EXPECT_FALSE(link.ReconnectPending());
  ASSERT_TRUE(platform::RunLoopUntil([&] { return link.ReconnectPending(); }, 5000));
  // After one failure the base is 10 s, plus up to 2 s at random.
  EXPECT_TRUE(announced({10, 11, 12}));
  // Quitting is the user's choice, so no retry stays pending.
  link.Quit("");
  EXPECT_FALSE(link.ReconnectPending());
}

TEST_F(TargetsTest, NoNewTryWhenTheSettingIsOff) {
  // With AutoReconnect off, even a drop the server caused leaves nothing pending.
  GlobalData().Write(settings::AutoReconnect, false);
  server.Close();
  ASSERT_TRUE(platform::RunLoopUntil([&] { return !link.Connected(); }, 5000));
  EXPECT_FALSE(link.ReconnectPending());
}
