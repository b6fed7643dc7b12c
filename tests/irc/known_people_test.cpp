// What the user database makes the engine do: automatic actions when people
// join, ignored messages with their notices and answers, op and voice on
// request, and the notify poll. Every test builds a real database.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/user_database.h"
#include "irc/commands/command_interpreter.h"
#include "irc/protocol/presence.h"
#include "platform/clock.h"
#include "support/link_fixture.h"
#include "text/message_categories.h"

class KnownPeopleTest : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    // users is taken from the list before it is moved into SetUsersList, so it points into the
    // installed list and stays usable only until TearDown uninstalls it.
    auto list = std::make_unique<TIRCUsersList>();
    users = list.get();
    SetUsersList(std::move(list));
  }
  void TearDown() override {
    // The list is uninstalled before the base teardown, undoing SetUp in reverse order.
    SetUsersList(nullptr);
    LinkFixture::TearDown();
  }

  // Each call appends one entry with a single mask. The order of Person calls is the order in
  // which entries are matched, and the first match decides, so tests must create overlapping masks
  // in the intended order.
  TIRCUser& Person(const std::string& name, const std::string& mask, bool active = true) {
    TIRCUser& user = users->Add(std::make_unique<TIRCUser>());
    user.SetName(name);
    user.Masks = {mask};
    user.Active = active;
    return user;
  }

  // Marking before Recv means the result holds only what the client sent in reply to this one
  // line, not traffic left over from joining or earlier steps.
  std::vector<std::string> Answer(const std::string& line) {
    const std::size_t mark = SentMark();
    Recv(line);
    return SentSince(mark);
  }

  // Non-owning; the engine owns the list.
  TIRCUsersList* users = nullptr;
};

using Lines = std::vector<std::string>;

// Amico's greeting has %s replaced by the joining nick, giving "Ciao friend!". The troll mask's
// *.bad matches very.bad. Voce's voice is limited to #altro.
TEST_F(KnownPeopleTest, AutomaticActionsOnJoin) {
  TIRCUser& amico = Person("Amico", "friend!*@*");
  amico.AutoOp = true;  // no channel list: every channel
  amico.AutoHi = true;
  amico.AutoHiMessage = "Ciao %s!";
  TIRCUser& troll = Person("Troll", "troll!*@*.bad");
  troll.AutoBan = true;
  troll.AutoBanChannels = "#x, #y";
  troll.AutoBanMessage = "via";
  TIRCUser& voce = Person("Voce", "talker!*@*");
  voce.AutoVoice = true;
  voce.AutoVoiceChannels = "#altro";
  // The first matching entry decides alone, even switched off.
  Person("Spento", "quiet!*@*", false).AutoOp = true;
  Person("Dopo", "quiet!*@*").AutoOp = true;

  // True joins #x with op, which op, voice and ban actions need; #y below is joined without it.
  TChannelForm* w = JoinChannel("#x", true);
  // The greeting is sent before the op.
  EXPECT_EQ(Answer(":friend!f@host JOIN :#x"), (Lines{"PRIVMSG #x :Ciao friend!", "MODE #x +o friend"}));
  EXPECT_TRUE(Shows(w->View(), "-Auto op- to\x03" "2 friend!f@host"));
  // The ban's deop and +b go in one MODE line, before the kick with the entry's message.
  EXPECT_EQ(Answer(":troll!t@very.bad JOIN :#x"),
            (Lines{"MODE #x -o+b troll troll!t@very.bad", "KICK #x troll :via"}));
  Recv(":op!o@host MODE #x +m");
  // #x is now moderated, yet talker still gets no voice, because the entry names only #altro.
  EXPECT_EQ(Answer(":talker!t@host JOIN :#x"), Lines{});  // voice only on #altro
  EXPECT_EQ(Answer(":quiet!q@host JOIN :#x"), Lines{});

  // Without op only the greeting goes.
  JoinChannel("#y", false);
  EXPECT_EQ(Answer(":friend!f@host JOIN :#y"), Lines{"PRIVMSG #y :Ciao friend!"});
}

TEST_F(KnownPeopleTest, IgnoredMessagesAndTheirAnswers) {
  TIRCUser& seccatore = Person("Seccatore", "pest!*@*");
  seccatore.IgnoreChannels = true;
  seccatore.IgnoreChnList = "#x";
  seccatore.CHN_UserIgnoredAdvise = true;
  seccatore.IgnoreQuery = true;
  seccatore.IgnoreQueryReply = true;
  seccatore.IgnoreQueryReplyText = "Non ci sono, %s";
  // Only #x is in the ignore list, so #y must still show pest's text.
  TChannelForm* x = JoinChannel("#x");
  TChannelForm* y = JoinChannel("#y");

  EXPECT_EQ(Answer(":pest!p@h PRIVMSG #x :spam"), Lines{});
  EXPECT_FALSE(Shows(x->View(), "spam"));
  EXPECT_TRUE(ServerShows("- Ignorato messaggio di\x03" "2 pest\x0F sul canale\x03" "2 #x"));
  Recv(":pest!p@h PRIVMSG #y :qui si");
  EXPECT_TRUE(Shows(y->View(), "qui si"));

  // The reply's %s becomes the sender's nick. The message opens no query window and is reported on
  // the server window.
  EXPECT_EQ(Answer(":pest!p@h PRIVMSG me :ehi"), Lines{"PRIVMSG pest :Non ci sono, pest"});
  EXPECT_EQ(Window("pest"), nullptr);
  EXPECT_TRUE(ServerShows("- Ignorato messaggio privato di\x03" "2 pest\x0F. Risposta inviata :)"));

  // Told in the active window instead, or not at all.
  seccatore.QUERY_AdviseOnActWnd = true;
  // With QUERY_AdviseOnActWnd set, the notice goes to whichever window is active, here #x.
  x->SetActive(true);
  Recv(":pest!p@h PRIVMSG me :ancora");
  EXPECT_TRUE(Shows(x->View(), "Ignorato messaggio privato"));
  seccatore.QUERY_UserIgnoredAdvise = false;
  seccatore.QUERY_AdviseOnActWnd = false;
  seccatore.IgnoreQueryReply = false;
  // With every advice and the reply off, the ignored message must leave the server window's line
  // count unchanged and send nothing.
  const int lines = link.ServerWindow().View().Count();
  EXPECT_EQ(Answer(":pest!p@h PRIVMSG me :basta"), Lines{});
  EXPECT_EQ(link.ServerWindow().View().Count(), lines);

  // A reply text with a broken placeholder still goes, and never to a channel.
  seccatore.IgnoreQueryReply = true;
  // A reply text with malformed format specifiers. Only the target prefix is checked, because the
  // rest of the formatted text is not pinned down.
  seccatore.IgnoreQueryReplyText = "%d %1:s %";
  const Lines sent = Answer(":pest!p@h PRIVMSG me :x");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].rfind("PRIVMSG pest :", 0), 0u);

  // An ignored action is answered through the flood gate.
  EXPECT_EQ(Answer(":pest!p@h PRIVMSG me :\x01" "ACTION saluta\x01").size(), 1u);
}

// Request words and passwords match without regard to case: "!dozyop" and "SEGRETO" pass. Op is
// allowed only on #c and needs the password; voice needs neither. The client must be op on the
// channel to grant anything.
TEST_F(KnownPeopleTest, OpAndVoiceOnRequest) {
  TIRCUser& fidato = Person("Fidato", "anna!*@*");
  fidato.OpRequest.Active = true;
  fidato.OpRequest.Password = "Segreto";
  fidato.OpRequest.OnChannels = true;
  fidato.OpRequest.Channels = "#c";
  fidato.VoiceRequest.Active = true;
  fidato.VoiceRequest.PasswordNeeded = false;
  fidato.VoiceRequest.OnChannels = false;
  TChannelForm* c = JoinChannel("#c", true);
  JoinChannel("#d", true);
  JoinChannel("#senzaop", false);

  EXPECT_EQ(Answer(":anna!a@h PRIVMSG me :!dozyop #c SEGRETO"),
            (Lines{"NOTICE anna :OP convalidato", "MODE #c +o anna"}));
  // Line(0) is read as the newest line of the view: it changes after each later request to #c.
  EXPECT_EQ(c->View().Line(0).Text(), "*** Richiesta OP convalidata su \x03" "2anna!a@h");
  EXPECT_EQ(c->View().Line(0).Category(), mcInfo);
  EXPECT_EQ(Window("anna"), nullptr);  // a request opens no window

  EXPECT_EQ(Answer(":anna!a@h PRIVMSG me :!DozyVOICE #d"), (Lines{"NOTICE anna :VOICE convalidato", "MODE #d +v anna"}));
  // The voice request is accepted, but the client has no op on #senzaop, so only a refusal notice
  // goes.
  EXPECT_EQ(Answer(":anna!a@h PRIVMSG me :!DozyVOICE #senzaop"), Lines{"NOTICE anna :Impossibile eseguire! Non sono OP"});
  // Outside the entry's channels, with a wrong password, or from a stranger.
  EXPECT_EQ(Answer(":anna!a@h PRIVMSG me :!DozyOP #d Segreto"), Lines{"NOTICE anna :OP non convalidato"});
  EXPECT_EQ(Answer(":anna!a@h PRIVMSG me :!DozyOP #c sbagliata"), Lines{"NOTICE anna :OP non convalidato"});
  EXPECT_EQ(c->View().Line(0).Text(), "*** Richiesta OP in \x03" "2#c\x0F non convalidata da \x03" "2anna!a@h");
  EXPECT_EQ(c->View().Line(0).Category(), mcError);
  EXPECT_EQ(Answer(":ugo!u@h PRIVMSG me :!DozyOP #c Segreto"), Lines{"NOTICE ugo :OP non convalidato"});
  // Not a request: an ordinary message.
  EXPECT_EQ(Answer(":anna!a@h PRIVMSG me :!hello"), Lines{});
  ASSERT_NE(Window("anna"), nullptr);
  EXPECT_TRUE(Shows(Window("anna")->View(), "!hello"));
}

TEST_F(KnownPeopleTest, TheNotifyPollAsksTwentyOneNicksALine) {
  std::string nicks;
  // 45 nicks split 21, 21 and 3. An ISON line with 21 nicks has exactly 21 spaces.
  for (int i = 0; i < 45; ++i) nicks += (i ? "," : "") + std::string("amico") + std::to_string(i);
  TIRCUser& amici = Person("Amici", "*!*@*");
  amici.Notify = true;
  amici.NotifyNicks = nicks;
  const std::size_t mark = SentMark();
  link.Presence().PollNotifyList();
  const Lines sent = SentSince(mark);
  ASSERT_EQ(sent.size(), 3u);
  auto words = [](const std::string& line) { return std::count(line.begin(), line.end(), ' '); };
  EXPECT_EQ(words(sent[0]), 21);
  EXPECT_EQ(words(sent[1]), 21);
  EXPECT_EQ(sent[2], "ISON amico42 amico43 amico44");

  // A friend online is listed; gone, taken off again. Each ISON line has
  // its answer, in order.
  Recv(":127.0.0.1 303 me :");
  Recv(":127.0.0.1 303 me :");
  Recv(":127.0.0.1 303 me :amico43");
  EXPECT_TRUE(Sent("USERHOST amico43"));
  Recv(":127.0.0.1 302 me :amico43=+a@casa.example");
  EXPECT_GE(link.ServerWindow().NotifyList().IndexOf("amico43"), 0);
  // A new poll whose three answers are all empty means amico43 is gone, so it is removed.
  link.Presence().PollNotifyList();
  Recv(":127.0.0.1 303 me :");
  Recv(":127.0.0.1 303 me :");
  Recv(":127.0.0.1 303 me :");
  EXPECT_EQ(link.ServerWindow().NotifyList().IndexOf("amico43"), -1);
}
