// What the user types, line by line: what goes to the server, what the
// windows show, and what the interpreter refuses.
#include <gtest/gtest.h>

#include <memory>

#include "config/global_data.h"
#include "irc/commands/command_interpreter.h"
#include "irc/commands/command_line.h"
#include "irc/protocol/dcc_desk.h"
#include "irc/state/target_list.h"
#include "irc/windows/main_form.h"
#include "irc/windows/user_form.h"
#include "platform/beep.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "support/link_fixture.h"
#include "support/recording_desktop.h"

namespace {

// Expected words are read back with Word(1..n) and expected rests with RestFrom(1..n).
struct SplitCase {
  const char* text;
  std::vector<std::string> words;
  std::vector<std::string> rests;
};

// Only spaces split: a tab stays inside its word. Leading spaces give one empty first word, runs
// of spaces between words count as one break, and trailing spaces stay in the rests but make no
// word; trace "   x": words "" and "x", rest 2 is "x".
TEST(StringSplitter, WordsKeepTheSpacesThatFollowThem) {
  const SplitCase cases[] = {
      {"join #c", {"join", "#c"}, {"join #c", "#c"}},
      {"say #c  two  spaces ", {"say", "#c", "two", "spaces"}, {"say #c  two  spaces ", "#c  two  spaces ", "two  spaces ", "spaces "}},
      {" join #c", {"", "join", "#c"}, {" join #c", "join #c", "#c"}},
      {"   x", {"", "x"}, {"   x", "x"}},
      {"", {}, {}},
      {"a", {"a"}, {"a"}},
      {"a\tb c", {"a\tb", "c"}, {"a\tb c", "c"}},
  };
  for (const SplitCase& c : cases) {
    TStringSplitter s(c.text);
    ASSERT_EQ(s.Count(), static_cast<int>(c.words.size())) << c.text;
    for (int i = 0; i < s.Count(); ++i) {
      // Word and RestFrom are 1-based.
      EXPECT_EQ(s.Word(i + 1), c.words[static_cast<std::size_t>(i)]) << c.text;
      EXPECT_EQ(s.RestFrom(i + 1), c.rests[static_cast<std::size_t>(i)]) << c.text;
    }
    // Past the last word and at index 0 both calls return an empty string.
    EXPECT_EQ(s.Word(s.Count() + 1), "");
    EXPECT_EQ(s.RestFrom(s.Count() + 1), "");
    EXPECT_EQ(s.Word(0), "");
  }
}

}  // namespace

// The user is in "#c" with bob, carl, whom the server makes op, and dora; every test starts from
// this room.
class CommandTest : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    channel = JoinChannel("#c");
    ASSERT_NE(channel, nullptr);
    Recv(":bob!b@bob.example JOIN :#c");
    Recv(":carl!c@carl.example JOIN :#c");
    Recv(":127.0.0.1 MODE #c +o carl");
    Recv(":dora!d@dora.example JOIN :#c");
  }

  // Exactly the lines the link wrote while `typed` ran (the sync markers left out).
  std::vector<std::string> LinesOf(const std::string& target, const std::string& typed, bool* result = nullptr) {
    const std::size_t mark = SentMark();
    // `target` is the current window's target; "" stands for no target, as in the server window.
    const bool r = ExecuteCommand(link, target, typed);
    if (result) *result = r;
    return SentSince(mark);
  }

  // Owned by the link, not by the fixture.
  TChannelForm* channel = nullptr;
};

struct CommandCase {
  const char* target;
  const char* typed;
  bool result;
  std::vector<std::string> sent;
};

// False means the text was not taken as a command: no slash, a space after it, a word outside the
// vocabulary such as privmsg, or the wrong number of words (/nick a b, /nick, /motd x). True with
// no lines means a command that had nothing to send, such as /join x without a channel mark or /op
// with no nicks.
TEST_F(CommandTest, WhatEachCommandSends) {
  // /op packs three nicks per MODE line, so "a b c d" gives "+ooo a b c" then "+o d". A lone "#",
  // "&" or "!" stands for the window's channel or query nick; a text with ":" already keeps it as
  // is; /kick without a reason sends "Pedata veloce!".
  const CommandCase cases[] = {
      // Not commands at all.
      {"#c", "/", false, {}},
      {"#c", "/ join #d", false, {}},
      {"#c", "join #d", false, {}},
      {"#c", "/privmsg #c :hi", false, {}},
      {"#c", "/nick a b", false, {}},
      {"", "/nick", false, {}},
      {"", "/motd x", false, {}},
      // Joining: the "!" keys wait for the server's full name.
      {"", "/join #a,#b k1,k2", true, {"JOIN #a,#b k1,k2"}},
      {"", "/JoIn #a", true, {"JOIN #a"}},
      {"", "/join x", true, {}},
      {"", "/join #", true, {}},
      {"", "/join !!chan", true, {"JOIN !!chan"}},
      // Channel argument and defaults.
      {"#c", "/op #c a b c d", true, {"MODE #c +ooo a b c", "MODE #c +o d"}},
      {"#c", "/deop a b", true, {"MODE #c -oo a b"}},
      {"#c", "/voice # a", true, {"MODE #c +v a"}},
      {"#c", "/devoice #c a b c", true, {"MODE #c -vvv a b c"}},
      {"bob", "/op carl", true, {}},
      {"#c", "/op", true, {}},
      {"#c", "/kick #c bob", true, {"KICK #c bob :Pedata veloce!"}},
      {"#c", "/kick bob vattene pure", true, {"KICK #c bob :vattene pure"}},
      {"#c", "/kick", true, {}},
      {"#c", "/topic", true, {"TOPIC #c"}},
      {"bob", "/topic", true, {"TOPIC bob"}},
      {"#c", "/topic Nuovo topic", true, {"TOPIC #c :Nuovo topic"}},
      {"", "/topic #d :già col segno", true, {"TOPIC #d :già col segno"}},
      {"#c", "/names", true, {"NAMES #c"}},
      {"#c", "/invite bob", true, {"INVITE bob #c"}},
      {"", "/invite bob #d", true, {"INVITE bob #d"}},
      {"#c", "/mode +m", true, {"MODE #c +m"}},
      {"#c", "/mode", true, {"MODE #c"}},
      {"#c", "/mode me +i", true, {"MODE me +i"}},
      {"", "/mode #d +k chiave", true, {"MODE #d +k chiave"}},
      // A lone mark stands for the window's channel, as for every command.
      {"#c", "/mode # +m", true, {"MODE #c +m"}},
      {"#c", "/mode & -t", true, {"MODE #c -t"}},
      {"#c", "/mode ! +l 10", true, {"MODE #c +l 10"}},
      {"#c", "/mode #", true, {"MODE #c"}},
      // The server.
      {"", "/away", true, {"AWAY"}},
      {"", "/away lunch", true, {"AWAY :lunch"}},
      {"", "/away a pranzo", true, {"AWAY :a pranzo"}},
      {"", "/nick nuovo", true, {"NICK nuovo"}},
      {"", "/admin", true, {"ADMIN"}},
      {"", "/lusers x y", true, {"LUSERS x y"}},
      {"", "/ison a b", true, {"ISON a b"}},
      {"", "/links", true, {"LINKS"}},
      {"", "/list >5", true, {"LIST >5"}},
      {"", "/listchannels ignored", true, {"LIST"}},
      {"", "/raw PRIVMSG x :tal quale  ", true, {"PRIVMSG x :tal quale  "}},
      {"", "/raw", true, {}},
      {"", "/whois bob", true, {"WHOIS bob"}},
      {"bob", "/whowas #", true, {"WHOWAS bob"}},
      // People.
      {"#c", "/say #c", true, {}},
      {"#c", "/say #c ciao a tutti", true, {"PRIVMSG #c :ciao a tutti"}},
      {"#c", "/say :già col segno", true, {"PRIVMSG #c :già col segno"}},
      {"", "/say ciao", true, {}},
      {"", "/msg bob hi", true, {"PRIVMSG bob :hi"}},
      {"", "/msg bob", true, {}},
      {"", "/notice #c testo", true, {"NOTICE #c :testo"}},
      {"", "/notice bob testo", true, {"NOTICE bob :testo"}},
      {"#c", "/notice # testo", true, {"NOTICE #c :testo"}},
      {"#c", "/me saluta", true, {"PRIVMSG #c :\x01" "ACTION saluta\x01"}},
      {"", "/me #d saluta", true, {"PRIVMSG #d :\x01" "ACTION saluta\x01"}},
      {"", "/ctcp bob version", true, {"PRIVMSG bob :\x01version\x01"}},
      {"", "/ctcp bob finger a b", true, {"PRIVMSG bob :\x01" "finger a b\x01"}},
      {"", "/version bob", true, {"PRIVMSG bob :\x01VERSION\x01"}},
      {"bob", "/time #", true, {"PRIVMSG bob :\x01TIME\x01"}},
      {"", "/clientinfo", true, {}},
      {"", "/nickserv identify segreto", true, {"PRIVMSG NICKSERV :identify segreto"}},
      {"", "/chanserv", true, {}},
      {"", "/beep", true, {}},
  };
  for (const CommandCase& c : cases) {
    bool result = false;
    // Each case is checked for both its lines and its return value, reported with what was typed.
    EXPECT_EQ(LinesOf(c.target, c.typed, &result), c.sent) << c.typed;
    EXPECT_EQ(result, c.result) << c.typed;
  }
}

// The fake clock fixes the time, so every PING carries 1800000000; in bob's window "#" resolves to
// bob, and /ctcp with "Ping" in any case is sent as PING with the time added.
TEST_F(CommandTest, PingAsksEveryTargetForItsTime) {
  platform::SetFakeClock(1'800'000'000, 0);
  EXPECT_EQ(LinesOf("bob", "/ping # anna"),
            (std::vector<std::string>{"PRIVMSG bob :\x01PING 1800000000\x01", "PRIVMSG anna :\x01PING 1800000000\x01"}));
  EXPECT_EQ(LinesOf("", "/ctcp anna Ping"), (std::vector<std::string>{"PRIVMSG anna :\x01PING 1800000000\x01"}));
}

TEST_F(CommandTest, AWordOutsideTheVocabularySaysSoInTheWindow) {
  // Active, so the interpreter's refusals are written to this window.
  channel->SetActive(true);
  channel->SendText("/");
  channel->SendText("/frobnicate");
  int said = 0;
  // One refusal each for "/" and "/frobnicate", so 2.
  for (int i = 0; i < channel->View().Count(); ++i) said += channel->View().Line(i).Text() == "*** Comando non valido!";
  EXPECT_EQ(said, 2);
  EXPECT_FALSE(SentNow("FROBNICATE"));
}

TEST_F(CommandTest, ServerWindowInputRunsAsCommands) {
  // Input in the server window runs as a command even without a leading slash.
  link.ServerWindow().ConfirmInput("topic #c Altro");
  EXPECT_TRUE(Sent("TOPIC #c :Altro"));
  // Not a command: answered as a conversation window answers it.
  link.ServerWindow().ConfirmInput("/frobnicate");
  // A slash before an unknown word is refused there as in a conversation window.
  EXPECT_TRUE(ServerShows("*** Comando non valido!"));
  EXPECT_FALSE(SentNow("FROBNICATE"));
}

TEST_F(CommandTest, OwnWordsComeBackThroughTheWindows) {
  // Active, so the echo of a MSG to bob lands here.
  channel->SetActive(true);
  EXPECT_EQ(LinesOf("", "/msg bob hi"), std::vector<std::string>{"PRIVMSG bob :hi"});
  // The echo carries formatting codes around "MSG:" and the nick.
  EXPECT_EQ(channel->View().Line(0).Text(), "->\x02 MSG:\x0F [\x03" "2bob\x0F] hi");
  EXPECT_EQ(channel->View().Line(0).Category(), 0);
  // A MSG only sends; it creates no window for bob.
  EXPECT_EQ(link.Targets().TargetWindow("bob"), nullptr);  // a MSG opens no window

  // Plain text typed in a channel goes to the channel as PRIVMSG, echoed with the user's nick.
  channel->SendText("ciao");
  EXPECT_TRUE(Sent("PRIVMSG #c :ciao"));
  EXPECT_EQ(channel->View().Line(0).Text(), "<\x03" "2me\x0F> ciao");

  ExecuteCommand(link, "", "/notice #c avviso");
  EXPECT_TRUE(Shows(channel->View(), "avviso"));

  // A QUERY opens the conversation, with or without words.
  EXPECT_EQ(LinesOf("", "/query anna"), std::vector<std::string>{});
  // /query with no text sends nothing but opens anna's window.
  ASSERT_NE(Window("anna"), nullptr);
  Window("anna")->SetMinimized(true);
  // A second /query restores a minimized window.
  ExecuteCommand(link, "", "/query anna");  // brings it back
  EXPECT_FALSE(Window("anna")->IsMinimized());
  // Text after ":" is sent to the nick and shown in its window.
  EXPECT_EQ(LinesOf("", "/query anna :come va?"), std::vector<std::string>{"PRIVMSG anna :come va?"});
  EXPECT_TRUE(Shows(Window("anna")->View(), "come va?"));
  // Typed in the query window, text goes to the nick.
  Window("anna")->SendText("tutto bene");
  // Typed in the query window, text goes to anna.
  EXPECT_TRUE(Sent("PRIVMSG anna :tutto bene"));
}

// PART hides the window at once; the target stays until the server's PART arrives.
TEST_F(CommandTest, PartHidesTheWindowUntilTheServerConfirms) {
  EXPECT_EQ(LinesOf("#c", "/part"), std::vector<std::string>{"PART #c"});
  TIRCCommChanUser* target = link.Targets().Find("#c");
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(target->WindowHidden());
  // The part never came: joining again brings the window back.
  ExecuteCommand(link, "", "/join #c");
  // The server's JOIN reply makes the hidden window visible again.
  Recv(":me!user@127.0.0.1 JOIN :#c");
  EXPECT_FALSE(target->WindowHidden());

  // FastPartMsg is read when /part runs and becomes its reason; a reason typed after the channel
  // takes its place.
  home.WriteFile("prefs.ini", "[Prefs]\nFastPartMsg=a dopo\n");
  EXPECT_EQ(LinesOf("#c", "/part"), std::vector<std::string>{"PART #c :a dopo"});
  EXPECT_EQ(LinesOf("#c", "/part #c ciao ciao"), std::vector<std::string>{"PART #c :ciao ciao"});
  Recv(":me!user@127.0.0.1 PART #c :ciao ciao");
  // Only the server's PART removes the target.
  EXPECT_FALSE(link.Targets().HasTarget("#c"));
}

// Operator messages go to every other op one by one, never to the user.
TEST_F(CommandTest, OperatorMessagesGoToTheOtherOperatorsOnly) {
  channel->SetActive(true);
  // With dora op, 3 of the 4 members (me, carl, dora) are ops, matching the "@3/4" the wallops
  // line carries.
  Recv(":127.0.0.1 MODE #c +o dora");
  EXPECT_EQ(LinesOf("#c", "/opmsg riunione"),
            (std::vector<std::string>{"PRIVMSG carl :riunione", "PRIVMSG dora :riunione"}));
  EXPECT_EQ(channel->View().Line(0).Text(), "->\x02 OPMSG:\x0F riunione");
  EXPECT_EQ(LinesOf("#c", "/onotice # adesso"),
            (std::vector<std::string>{"NOTICE carl :adesso", "NOTICE dora :adesso"}));
  EXPECT_EQ(LinesOf("#c", "/wallops tutti qui"),
            (std::vector<std::string>{"NOTICE carl :[WALLOPS: @3/4] tutti qui", "NOTICE dora :[WALLOPS: @3/4] tutti qui"}));

  // Not an operator, or not in the channel: refused with a word.
  Recv(":carl!c@carl.example MODE #c -o me");
  // Refused with a line in the window; nothing sent.
  EXPECT_EQ(LinesOf("#c", "/opmsg riunione"), std::vector<std::string>{});
  EXPECT_EQ(channel->View().Line(0).Text(), "*** Solo gli operatori possono usare questo comando");
  bool result = true;
  // A channel the user is not in: nothing sent and the command reports false.
  EXPECT_EQ(LinesOf("", "/wallops #altrove ciao", &result), std::vector<std::string>{});
  EXPECT_FALSE(result);
}

// A pattern without "!" is matched against nicks: "*o*" takes bob and dora, not carl or me.
TEST_F(CommandTest, FilterKickMatchesNicksOrWholeAddresses) {
  EXPECT_EQ(LinesOf("#c", "/filterkick *o* fuori"),
            (std::vector<std::string>{"KICK #c bob :fuori", "KICK #c dora :fuori"}));
  // A member whose address is not known (the user, listed by the names
  // reply) reads "nick!@".
  EXPECT_EQ(LinesOf("#c", "/filterkick #c *!*@*.example"),
            (std::vector<std::string>{"KICK #c carl :Pedata veloce!", "KICK #c bob :Pedata veloce!",
                                      "KICK #c dora :Pedata veloce!"}));
  // The user's own entry has no known address, so it reads "me!@" and only "m?!@" matches it.
  EXPECT_EQ(LinesOf("#c", "/filterkick #c m?!@"), std::vector<std::string>{"KICK #c me :Pedata veloce!"});
  // A channel the user has not joined sends nothing.
  EXPECT_EQ(LinesOf("", "/filterkick #altrove *"), std::vector<std::string>{});
}

// /achan reaches every channel; /awin every window, the query too, in the order #c, anna, #d.
TEST_F(CommandTest, CommandsForEveryWindow) {
  ExecuteCommand(link, "", "/query anna");
  ASSERT_NE(Window("anna"), nullptr);
  JoinChannel("#d");
  EXPECT_EQ(LinesOf("", "/achan ciao"), (std::vector<std::string>{"PRIVMSG #c :ciao", "PRIVMSG #d :ciao"}));
  EXPECT_EQ(LinesOf("", "/awin ciao"),
            (std::vector<std::string>{"PRIVMSG #c :ciao", "PRIVMSG anna :ciao", "PRIVMSG #d :ciao"}));
  // A command runs with each channel as the current target.
  EXPECT_EQ(LinesOf("", "/achan /topic"), (std::vector<std::string>{"TOPIC #c", "TOPIC #d"}));
  // Nested without end is cut short.
  std::string deep = "/achan";
  // 41 nested /achan plus the text: the nesting is cut short and nothing is sent.
  for (int i = 0; i < 40; ++i) deep += " /achan";
  const std::vector<std::string> lines = LinesOf("", deep + " x");
  EXPECT_TRUE(lines.empty());
}

// /aserver runs its command on every link of the main window.
TEST_F(CommandTest, EveryServerLinkOfTheMainWindow) {
  TMainForm main;
  FakeIrcServer other;
  // AddLink takes the link and returns a reference to it.
  TIRCServerLink& second = main.AddLink(std::make_unique<TIRCServerLink>());
  ASSERT_TRUE(RegisterLink(second, other));
  ExecuteCommand(second, "", "/aserver /away via");
  EXPECT_TRUE(other.WaitForLine("AWAY :via"));
  // The fixture's link is not in this main window, so it sends no AWAY.
  EXPECT_FALSE(SentNow("AWAY"));  // this link is not in the main window
}

TEST_F(CommandTest, QuitTakesTheLinkOutOfTheMainWindow) {
  TRecordingDesktop desktop;
  TMainForm main(desktop);
  FakeIrcServer other;
  TIRCServerLink& second = main.AddLink(std::make_unique<TIRCServerLink>());
  ASSERT_TRUE(RegisterLink(second, other));
  // The token expires once the link object is gone.
  std::weak_ptr<int> alive = second.AliveToken();
  // Returns true, sends QUIT and takes the link out of the main window at once.
  EXPECT_TRUE(ExecuteCommand(second, "", "/quit a domani"));
  EXPECT_TRUE(other.WaitForLine("QUIT :a domani"));
  EXPECT_TRUE(main.Links().empty());
  // The link is released through the event loop, so the test runs it until the token expires.
  platform::RunLoopUntil([&] { return alive.expired(); }, 3000);
  EXPECT_TRUE(alive.expired());
  // The desktop is told once that this link is closing.
  EXPECT_EQ(desktop.linksClosing, std::vector<const TIRCServerLink*>{&second});
}

TEST_F(CommandTest, DesktopRowsReachTheMainWindowAndTheDialogs) {
  TRecordingDesktop desktop;
  TMainForm main(desktop);
  const int beeps = platform::BeepCount();
  // Each row is handled; "/tile v" tiles vertically, and only "/beep" makes a sound.
  for (const char* typed : {"/cascade", "/tile", "/tile v", "/exit", "/beep"}) EXPECT_TRUE(ExecuteCommand(link, "", typed));
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"Cascade", "Tile horizontally", "Tile vertically", "Exit"}));
  EXPECT_EQ(platform::BeepCount(), beeps + 1);

  // "/dcc bob send" with no file and "/dcc bob nonso" offer nothing; "/chat a b" offers chat to
  // each nick; a file name with spaces is kept whole.
  for (const char* typed : {"/dcc bob chat", "/dcc bob send /tmp/a b.txt", "/dcc bob send", "/dcc bob nonso",
                            "/chat a b", "/wboard a", "/mmind a", "/conference a", "/send bob file.txt"})
    ExecuteCommand(link, "", typed);
  EXPECT_EQ(RecordedDccDesk().offers,
            (std::vector<std::string>{"chat bob", "send bob /tmp/a b.txt", "chat a", "chat b", "wboard a", "mmind a",
                                      "conference a", "send bob file.txt"}));

  // WhoIsInDialogWnd=1 makes /whois open the dialog as well as sending WHOIS.
  home.WriteFile("prefs.ini", "[WhoIs]\nWhoIsInDialogWnd=1\n");
  ExecuteCommand(link, "", "/whois bob");
  EXPECT_EQ(RecordedUIServices().whoisDialogs, std::vector<std::string>{"bob"});
  EXPECT_TRUE(Sent("WHOIS bob"));
}

TEST_F(CommandTest, NoLineBreakReachesTheServer) {
  channel->SetActive(true);
  // The command is handled (true), but a line with a line break is not sent.
  EXPECT_TRUE(ExecuteCommand(link, "#c", "/say #c uno\r\nQUIT :preso"));
  EXPECT_TRUE(ExecuteCommand(link, "#c", "/kick bob a\nb"));
  EXPECT_FALSE(SentNow("QUIT"));
  EXPECT_FALSE(SentNow("KICK"));
  // The user is told in the active window why nothing went out.
  EXPECT_EQ(channel->View().Line(0).Text(), "*** Riga non inviata al server: contiene un ritorno a capo");
  // Nor a line built by the engine from what the network said.
  EXPECT_FALSE(link.SendLine("MODE #c +o x\rQUIT"));
  EXPECT_FALSE(SentNow("QUIT"));
}

TEST_F(CommandTest, OfflineTheUserIsToldNothingWentOut) {
  channel->SetActive(true);
  // Reset drops the connection; the channel window goes with it.
  link.Reset();
  // The channel window went with the connection; the server window remains.
  link.ServerWindow().SetActive(true);
  // Still handled, so true, with the user told in the server window.
  EXPECT_TRUE(ExecuteCommand(link, "", "/away via"));
  EXPECT_TRUE(ServerShows("*** Non connesso al server!!"));
}

TEST_F(CommandTest, AJoinNobodyTypedGetsItsNamesList) {
  // A JOIN the user never typed; the names come in two 353 replies closed by 366.
  Recv(":me!user@127.0.0.1 JOIN :#grande");
  Recv(":127.0.0.1 332 me #grande :Il tema");
  Recv(":127.0.0.1 353 me = #grande :@me anna +bruno");
  Recv(":127.0.0.1 353 me = #grande :carla");
  Recv(":127.0.0.1 366 me #grande :End of NAMES list.");
  TChannelForm* w = Channel("#grande");
  ASSERT_NE(w, nullptr);
  // Ops first, then voiced, then the rest by name.
  EXPECT_EQ(Names(*w), "@me +bruno anna carla");
  // The second status part counts the 4 members.
  EXPECT_EQ(w->StatusText(2), "Persone: 4");
  // The topic from reply 332 is stored on the target.
  EXPECT_EQ(link.Targets().Find("#grande")->StoredText(), "Il tema");
  // After this join the channel's modes are asked for.
  EXPECT_TRUE(Sent("MODE #grande"));
}

// A nick longer than the server's NICKLEN would be cut or refused by it: the
// user is told at once, in the window, and nothing goes out.
TEST_F(CommandTest, NickLongerThanTheServerTakesIsNotSent) {
  channel->SetActive(true);
  // Before any 005 no NICKLEN is known, so the long nick is sent as typed.
  EXPECT_EQ(LinesOf("#c", "/nick unnickmoltolungo"), std::vector<std::string>{"NICK unnickmoltolungo"});
  // From this 005 on, nicks longer than 9 are refused.
  Recv(":127.0.0.1 005 me NICKLEN=9 :are supported by this server");
  EXPECT_EQ(LinesOf("#c", "/nick unnickmoltolungo"), std::vector<std::string>{});
  EXPECT_EQ(channel->View().Line(0).Text(),
            "*** NICK: \"unnickmoltolungo\" è più lungo dei 9 caratteri che il server accetta in un nick");
  // "novelett" has 8 characters, within the 9 allowed.
  EXPECT_EQ(LinesOf("#c", "/nick novelett"), std::vector<std::string>{"NICK novelett"});
}
