// The who-is dialog fed by real replies through a link, the one-at-a-time
// invitation notice, and the channel list of the IRCNet favourites.
#include <gtest/gtest.h>

#include <limits>

#include "config/global_data.h"
#include "config/server_networks.h"
#include "dialogs/channel_list.h"
#include "dialogs/invite_notice.h"
#include "dialogs/whois_form.h"
#include "platform/idle_queue.h"
#include "support/link_fixture.h"

namespace {

// Builds on LinkFixture, whose link, Recv, ServerShows and owned object stand in for a connected
// server, so every reply here goes through the real link path.
class WhoIsFormTest : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    // Emptied first so that commands queued by earlier work cannot trigger a show and spoil the
    // counts of `shows`.
    IdleCommands().Clear();
    // Counts each show the form asks for, and makes it visible, so the tests can tell when the
    // request actually runs.
    form.OnShowRequested = [this] {
      ++shows;
      form.SetVisible(true);
    };
  }
  TWhoIsForm form;
  int shows = 0;
};

// The 317 reply's idle count of 3725 seconds splits into 3600 + 120 + 5, which is why the expected
// text is "1 ora, 2 minuti, 5 secondi"; the fixed UTC zone makes the signon date format the same
// on every machine.
TEST_F(WhoIsFormTest, TheRepliesFillTheFieldsAndTheEndShowsTheDialogAtTheIdleTurn) {
  ScopedTimeZone zone("UTC");
  form.ShowWhois(link, "anna");
  EXPECT_EQ(form.Fields().caption, "Chi è anna ?");
  EXPECT_FALSE(form.Fields().identityShown);
  for (const char* line : {
           ":srv 311 me anna ~a host.example * :Anna Rossi",
           ":srv 319 me anna :@#piazza +#bar",
           ":srv 312 me anna irc.example :Il server",
           ":srv 313 me anna :is an IRC Operator",
           ":srv 301 me anna :\x02via\x02 a pranzo",
           ":srv 317 me anna 3725 1072965600 :seconds idle, signon time",
       })
    Recv(line);
  const TWhoIsFields& f = form.Fields();
  EXPECT_EQ(f.userName, "~a");
  EXPECT_EQ(f.hostName, "host.example");
  EXPECT_EQ(f.realName, "Anna Rossi");
  // Each channel is appended with a trailing space, so the text ends in a blank; a second 319
  // reply adds to it rather than replacing it.
  EXPECT_EQ(f.channels, "@#piazza +#bar ");
  EXPECT_EQ(f.serverInfo, "irc.example ( Il server )");
  EXPECT_EQ(f.ircOp, "is an IRC Operator");
  EXPECT_EQ(f.awayText, "\x02via\x02 a pranzo");
  EXPECT_EQ(f.idleTime, "1 ora, 2 minuti, 5 secondi");
  EXPECT_EQ(f.idleSince, "giovedì 1 gennaio 2004 14:00:00");
  EXPECT_FALSE(f.closeEnabled);
  // Taken by the dialog: the server window shows none of them.
  EXPECT_FALSE(ServerShows("Anna Rossi"));

  Recv(":srv 318 me anna :End of WHOIS list");
  EXPECT_TRUE(f.closeEnabled);
  // The end reply only queues the show; it runs when the idle queue is executed on the next line.
  EXPECT_EQ(shows, 0);  // never inside the socket event
  IdleCommands().ExecutePending();
  EXPECT_EQ(shows, 1);
  // The end of the who-is reply also removes the form's waiter from the link.
  EXPECT_EQ(link.Waiters().Count(), 0u);
}

TEST_F(WhoIsFormTest, AnUnknownNickShowsTheErrorOnceTheEndReplyArrives) {
  form.ShowWhois(link, "nessuno");
  // A 401 fills the error and enables closing, but the dialog still waits for the 318 end reply
  // before it is shown.
  Recv(":srv 401 me nessuno :No such nick/channel");
  EXPECT_TRUE(form.Fields().errorShown);
  EXPECT_EQ(form.Fields().errorText, "No such nick/channel");
  EXPECT_TRUE(form.Fields().closeEnabled);
  IdleCommands().ExecutePending();
  EXPECT_EQ(shows, 0);
  Recv(":srv 318 me nessuno :End of WHOIS list");
  IdleCommands().ExecutePending();
  EXPECT_EQ(shows, 1);
}

TEST_F(WhoIsFormTest, NoSuchServerShowsAtOnceAndOtherNicksRepliesAreLeftAlone) {
  form.ShowWhois(link, "anna");
  Recv(":srv 311 me bruno ~b h * :Bruno");
  EXPECT_FALSE(form.Fields().identityShown);
  EXPECT_TRUE(ServerShows("Bruno"));
  // Unlike 401, a 402 reply queues the show at once, without any 318.
  Recv(":srv 402 me anna :No such server");
  IdleCommands().ExecutePending();
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(form.Fields().errorText, "No such server");
}

TEST_F(WhoIsFormTest, RetargetingKeepsTheSameRequestAndANewNickEndsTheOldWaiter) {
  form.ShowWhois(link, "anna");
  // Asking again for the same nick reuses the pending request, so the link still holds one waiter;
  // a different nick replaces it.
  form.ShowWhois(link, "anna");
  EXPECT_EQ(link.Waiters().Count(), 1u);
  form.ShowWhois(link, "bruno");
  Recv(":srv 311 me anna ~a h * :Anna");
  EXPECT_FALSE(form.Fields().identityShown);  // the old waiter gave up
  Recv(":srv 311 me bruno ~b h * :Bruno");
  EXPECT_EQ(form.Fields().realName, "Bruno");
  EXPECT_EQ(link.Waiters().Count(), 1u);
}

TEST_F(WhoIsFormTest, ADialogThatWentAwayLeavesTheRepliesToTheServerWindow) {
  auto gone = std::make_unique<TWhoIsForm>();
  gone->ShowWhois(link, "anna");
  // Destroying the form while its request is pending must leave the link's replies to the server
  // window, with nothing left to fill.
  gone.reset();
  Recv(":srv 311 me anna ~a h * :Anna Rossi");
  EXPECT_TRUE(ServerShows("Anna Rossi"));
  Recv(":srv 318 me anna :End of WHOIS list");
  IdleCommands().ExecutePending();
}

TEST_F(WhoIsFormTest, ALongChannelListInSeveralRepliesIsKeptWhole) {
  form.ShowWhois(link, "anna");
  Recv(":srv 311 me anna ~a h * :Anna");
  Recv(":srv 319 me anna :#uno #due");
  Recv(":srv 319 me anna :@#tre");
  EXPECT_EQ(form.Fields().channels, "#uno #due @#tre ");
}

TEST_F(WhoIsFormTest, AnUnansweredDialogIsAbandonedWhenItsWaiterGoes) {
  int abandoned = 0;
  form.OnAbandoned = [&] { ++abandoned; };
  form.ShowWhois(link, "anna");
  // A time far beyond any deadline makes every pending waiter expire, which for an unanswered
  // request calls OnAbandoned once.
  link.Waiters().Expire(std::numeric_limits<std::int64_t>::max() / 2);
  EXPECT_EQ(abandoned, 1);

  // Answered, the end of the waiter abandons nothing.
  form.ShowWhois(link, "bruno");
  Recv(":srv 318 me bruno :End of WHOIS list");
  link.Waiters().Expire(std::numeric_limits<std::int64_t>::max() / 2);
  EXPECT_EQ(abandoned, 1);

  // Neither does a waiter replaced by a newer request; the link going
  // takes the newer one along.
  form.ShowWhois(link, "carlo");
  // The request for dora replaces carlo's, so carlo's later reply is ignored and the replaced
  // waiter abandons nothing.
  form.ShowWhois(link, "dora");
  Recv(":srv 311 me carlo ~c h * :Carlo");
  EXPECT_EQ(abandoned, 1);
  // Dropping the fixture's owned object ends the link, and the still-pending dora waiter abandons
  // the dialog, giving the second count.
  owned.reset();
  EXPECT_EQ(abandoned, 2);
}

TEST(InviteNotice, ASecondInvitationWhileANoticeIsOpenIsNotOffered) {
  std::vector<std::string> offered;
  bool inner = true;
  // While the callback runs the notice counts as open, so the nested call returns false without
  // calling its own callback; the outer result is whatever the callback returns.
  const bool joined = TInviteNotice::AskInviteJoin("anna", "#uno", [&](const std::string& nick, const std::string& ch) {
    offered.push_back(nick + " " + ch);
    // Another invitation arrives while the first notice is open.
    inner = TInviteNotice::AskInviteJoin("bruno", "#due", [&](const std::string&, const std::string& c) {
      offered.push_back(c);
      return true;
    });
    return true;
  });
  EXPECT_TRUE(joined);
  EXPECT_FALSE(inner);
  EXPECT_EQ(offered, std::vector<std::string>{"anna #uno"});
  EXPECT_FALSE(TInviteNotice::Open());
  // Closed, the next one is offered again.
  EXPECT_FALSE(TInviteNotice::AskInviteJoin("c", "#tre", [](auto&, auto&) { return false; }));
  EXPECT_TRUE(TInviteNotice::AskInviteJoin("c", "#tre", [](auto&, auto&) { return true; }));
}

TEST(ChannelList, OnlyTheIrcnetFavouritesInAnyLetterCaseWithoutEmptyOnes) {
  TempHome home;
  // The network's name is matched in any letter case; Link2 has an empty channel and is left out,
  // and Altra's links never appear.
  home.WriteFile("srv.dll",
                 "[Nets]\nCount=2\nNet1=Altra\nNet2=iRcNeT\n"
                 "[Altra]\nCountLinks=1\nLink1=x|#altro||0\n"
                 "[iRcNeT]\nCountLinks=3\nLink1=a|#uno|il primo|0\nLink2=b||vuoto|0\nLink3=c|anna|un'amica|1\n");
  RecreateGlobalData();
  TChannelList list(GlobalData().Networks());
  ASSERT_EQ(list.Entries().size(), 2u);
  EXPECT_EQ(list.Entries()[0].channel, "#uno");
  EXPECT_EQ(list.Entries()[0].description, "il primo");
  EXPECT_EQ(list.Entries()[1].channel, "anna");
  // The first entry is chosen from the start, as the list shows it.
  EXPECT_EQ(list.Chosen(), "#uno");
  EXPECT_EQ(list.ChosenIndex(), 0);
  list.Choose(1);
  EXPECT_EQ(list.Chosen(), "anna");
  // A negative index clears the choice, so Chosen gives an empty string.
  list.Choose(-1);
  EXPECT_EQ(list.Chosen(), "");
}

TEST(ChannelList, IsOfferedOnlyWithSomethingInItAndGivesWhatWasPicked) {
  TempHome home;
  int shown = 0;
  auto pickSecond = [&](TChannelList& list) {
    ++shown;
    list.Choose(1);
    return true;
  };
  home.WriteFile("srv.dll", "[Nets]\nCount=1\nNet1=Altra\n[Altra]\nCountLinks=1\nLink1=x|#altro||0\n");
  RecreateGlobalData();
  // With no IRCNet links the list is empty: the callback is never called and the result is "".
  EXPECT_EQ(TChannelList::Choose(GlobalData().Networks(), pickSecond), "");
  EXPECT_EQ(shown, 0);
  home.WriteFile("srv.dll", "[Nets]\nCount=1\nNet1=IRCNet\n[IRCNet]\nCountLinks=2\nLink1=a|#uno||0\nLink2=b|#due||0\n");
  RecreateGlobalData();
  EXPECT_EQ(TChannelList::Choose(GlobalData().Networks(), pickSecond), "#due");
  // "Entra" straight away joins the first entry.
  EXPECT_EQ(TChannelList::Choose(GlobalData().Networks(), [](TChannelList&) { return true; }), "#uno");
  // A false return is Cancel, so the chosen entry is discarded and "" comes back; `shown` stays at
  // 1 because only the `pickSecond` call counted.
  EXPECT_EQ(TChannelList::Choose(GlobalData().Networks(), [](TChannelList& list) {
              list.Choose(0);
              return false;  // "Cancel"
            }),
            "");
  EXPECT_EQ(shown, 1);
}

}  // namespace
