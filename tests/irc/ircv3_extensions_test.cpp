// What the common extensions bring into a channel: accounts (extended-join,
// account-notify), new addresses (chghost, userhost-in-names), invitations of
// others (invite-notify), and batches (netsplits and netjoins as one line,
// everything else line by line).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/global_data.h"
#include "irc/commands/command_interpreter.h"
#include "irc/protocol/batches.h"
#include "irc/protocol/dispatcher.h"
#include "irc/protocol/irc_event.h"
#include "irc/protocol/irc_texts.h"
#include "irc/state/target_list.h"
#include "platform/event_loop.h"
#include "support/link_fixture.h"
#include "support/view_text.h"
#include "text/message_categories.h"

namespace {

class ExtensionsTest : public LinkFixture {
 protected:
  const TChannelUser* Member(const std::string& channel, const std::string& nick) {
    TChannelForm* window = Channel(channel);
    return window ? window->State().Members().Find(nick) : nullptr;
  }
  std::string AccountIn(const std::string& channel, const std::string& nick) {
    const TChannelUser* member = Member(channel, nick);
    EXPECT_TRUE(member) << nick << " not in " << channel;
    return member ? member->Account : "(absent)";
  }
  std::string AddressIn(const std::string& channel, const std::string& nick) {
    const TChannelUser* member = Member(channel, nick);
    EXPECT_TRUE(member) << nick << " not in " << channel;
    return member ? member->Address : "(absent)";
  }
  // The texts shown, without windows and categories.
  static std::vector<std::string> Texts(const std::vector<TShownLine>& lines) {
    std::vector<std::string> texts;
    for (const TShownLine& l : lines) texts.push_back(l.window + ": " + l.text);
    return texts;
  }
  static std::string Shown(irc_texts::TEngineText text, std::initializer_list<std::string_view> parts) {
    return VisibleCodes(irc_texts::Text(text, parts));
  }
  static std::string ShownQuit(const std::string& nick, const std::string& reason) {
    return VisibleCodes(FormatMessage(mcQuit, {nick, reason}));
  }
};

// ---------------------------------------------------------------------------
// extended-join and account-notify

TEST_F(ExtensionsTest, ExtendedJoinReadsTheChannelFirstAndKeepsTheAccount) {
  JoinChannel("#a");
  const struct {
    const char* line;
    const char* nick;
    const char* account;
    const char* address;
  } cases[] = {
      {":bob!b@h1 JOIN #a bobacct :Bob Rossi", "bob", "bobacct", "b@h1"},
      {":carl!c@h2 JOIN #a * :Carlo", "carl", "", "c@h2"},  // "*": no account
      {":dan!d@h3 JOIN :#a", "dan", "", "d@h3"},            // a server without extended-join
      {":eve!e@h4 JOIN #a eve :", "eve", "eve", "e@h4"},     // an empty real name
      {":FRA!f@h5 JOIN #a fra :Fra Nco", "fra", "fra", "f@h5"},  // the nick in another case
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<TShownLine> shown = RecvShown(c.line);
    ASSERT_EQ(shown.size(), 1u);
    // The join line, in the channel's window, names the channel and never the real name.
    EXPECT_EQ(shown[0].category, mcJoin);
    EXPECT_EQ(shown[0].window.rfind("#a", 0), 0u) << shown[0].window;
    EXPECT_EQ(shown[0].text.find("Rossi"), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[0].text.find("#a"), std::string::npos) << shown[0].text;
    EXPECT_EQ(AccountIn("#a", c.nick), c.account);
    EXPECT_EQ(AddressIn("#a", c.nick), c.address);
  }
  // The real name never became a window of its own.
  EXPECT_EQ(link.Targets().Find("Bob Rossi"), nullptr);
  EXPECT_EQ(link.Targets().Count(), 1);
}

TEST_F(ExtensionsTest, OwnExtendedJoinOpensTheChannelAsAPlainOneDoes) {
  ExecuteCommand(link, "", "/JOIN #nuovo");
  const std::vector<TShownLine> shown = RecvShown(":me!user@127.0.0.1 JOIN #nuovo myacct :Io Stesso");
  ASSERT_NE(Channel("#nuovo"), nullptr);
  // The join waiter took it: the "now talking in" line, not a join line.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].window, "#nuovo");
  EXPECT_EQ(shown[0].text, Shown(irc_texts::etNowTalkingIn, {"#nuovo"}));
  Recv(":127.0.0.1 353 me = #nuovo :@me");
  Recv(":127.0.0.1 366 me #nuovo :End of NAMES list.");
  EXPECT_EQ(Names(*Channel("#nuovo")), "@me");
  EXPECT_TRUE(SentNow("MODE #nuovo"));  // the waiter's end: asks for the modes
}

TEST_F(ExtensionsTest, AccountNotifyFollowsTheMemberEverywhereAndShowsNothing) {
  JoinChannel("#a");
  JoinChannel("#b");
  for (const char* line : {":bob!b@h JOIN #a * :Bob", ":bob!b@h JOIN #b * :Bob", ":carl!c@h JOIN #a carl :C"})
    Recv(line);
  const struct {
    std::string line;
    const char* bob;
  } cases[] = {
      {":bob!b@h ACCOUNT bobacct", "bobacct"},
      {":BOB!b@h ACCOUNT :altro", "altro"},  // nicks compare in IRC case; trailing or not
      {":bob!b@h ACCOUNT *", ""},
      {":bob!b@h ACCOUNT di-nuovo", "di-nuovo"},
      // No account is this long: it is not kept.
      {":bob!b@h ACCOUNT " + std::string(300, 'x'), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Texts(RecvShown(c.line)), std::vector<std::string>{});
    EXPECT_EQ(AccountIn("#a", "bob"), c.bob);
    EXPECT_EQ(AccountIn("#b", "bob"), c.bob);
    EXPECT_EQ(AccountIn("#a", "carl"), "carl");
  }
  // Someone in no channel of the user: no window, no line.
  EXPECT_EQ(Texts(RecvShown(":zed!z@h ACCOUNT zed")), std::vector<std::string>{});
  EXPECT_FALSE(ServerShows("ACCOUNT"));
}

// A command with no parameter at all is no command to the parser: such
// lines go where every line it cannot read goes, the server window, and
// change nothing.
TEST_F(ExtensionsTest, BareExtensionCommandsChangeNothing) {
  JoinChannel("#a");
  Recv(":bob!b@h JOIN #a bobacct :Bob");
  for (const char* line : {":bob!b@h ACCOUNT", ":bob!b@h CHGHOST", ":irc.x BATCH", "BATCH", "ACCOUNT"}) {
    SCOPED_TRACE(line);
    for (const TShownLine& l : RecvShown(line)) EXPECT_EQ(l.window, kServerWindowName);
    EXPECT_EQ(AccountIn("#a", "bob"), "bobacct");
    EXPECT_EQ(AddressIn("#a", "bob"), "b@h");
  }
}

// What the nick list shows of a member under the mouse.
TEST_F(ExtensionsTest, TheNickListTooltipNamesAddressAndAccount) {
  JoinChannel("#a");
  Recv(":bob!b@h1 JOIN #a bobacct :Bob");
  Recv(":carl!c@h2 JOIN #a * :Carlo");
  const struct {
    const char* nick;
    const char* tip;
  } cases[] = {
      {"bob", "bob!b@h1\nAccount: bobacct"},
      {"carl", "carl!c@h2"},
      {"me", "me"},  // listed by a names reply without addresses
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nick);
    ASSERT_NE(Member("#a", c.nick), nullptr);
    EXPECT_EQ(TIRCUserList::ToolTip(*Member("#a", c.nick)), c.tip);
  }
  Recv(":carl!c@h2 ACCOUNT carlo");
  Recv(":carl!c@h2 CHGHOST c2 h3");
  EXPECT_EQ(TIRCUserList::ToolTip(*Member("#a", "carl")), "carl!c2@h3\nAccount: carlo");
}

// ---------------------------------------------------------------------------
// chghost and userhost-in-names

TEST_F(ExtensionsTest, ChghostMovesTheAddressEverywhereSilently) {
  JoinChannel("#a");
  JoinChannel("#b");
  for (const char* line : {":bob!b@old JOIN :#a", ":bob!b@old JOIN :#b", ":carl!c@h JOIN :#a"}) Recv(line);
  Recv(":bob!b@old PRIVMSG me :ciao");  // a private conversation with bob
  ASSERT_NE(link.Targets().Find("bob"), nullptr);
  ASSERT_EQ(link.Targets().Find("bob")->StoredText(), "b@old");
  const struct {
    std::string line;
    const char* bob;  // bob's address afterwards, everywhere
  } cases[] = {
      {":bob!b@old CHGHOST nuovo host.example", "nuovo@host.example"},
      {":BOB!x@y CHGHOST b :cloak/bob", "b@cloak/bob"},
      // Malformed: nothing changes, nothing shows.
      {":bob!b@old CHGHOST solo-utente", "b@cloak/bob"},
      {":bob!b@old CHGHOST utente :", "b@cloak/bob"},
      {":bob!b@old CHGHOST u " + std::string(400, 'h'), "b@cloak/bob"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Texts(RecvShown(c.line)), std::vector<std::string>{});
    EXPECT_EQ(AddressIn("#a", "bob"), c.bob);
    EXPECT_EQ(AddressIn("#b", "bob"), c.bob);
    EXPECT_EQ(link.Targets().Find("bob")->StoredText(), c.bob);
    EXPECT_EQ(AddressIn("#a", "carl"), "c@h");
  }
  // Someone the user shares nothing with opens no window.
  EXPECT_EQ(Texts(RecvShown(":zed!z@h CHGHOST z altro")), std::vector<std::string>{});
  EXPECT_EQ(link.Targets().Find("zed"), nullptr);

  // The user's own new address is what the others see of the user from now on.
  Recv(":me!user@127.0.0.1 CHGHOST ident vhost.murmel.test");
  EXPECT_EQ(link.OwnUserHost(), "ident@vhost.murmel.test");
}

TEST_F(ExtensionsTest, NamesWithAddressesFillTheMembersAndKeepTheirPrefixes) {
  // The marks are the server's, as its 005 announces them.
  Recv(":127.0.0.1 005 me PREFIX=(qaohv)~&@%+ :are supported by this server");
  ExecuteCommand(link, "", "/JOIN #n");
  Recv(":me!user@127.0.0.1 JOIN :#n");
  Recv(":127.0.0.1 353 me = #n :@me!user@127.0.0.1 @+bob!b@h1 ~carl!c@h2 %dan!d@h3 +eve!e@h4 fra!f@h5");
  Recv(":127.0.0.1 353 me = #n :gio!g@h6 senza !nome@h7 strano!senzachiocciola");
  Recv(":127.0.0.1 366 me #n :End of NAMES list.");
  TChannelForm* window = Channel("#n");
  ASSERT_NE(window, nullptr);
  // In the server's order of marks, each member under its highest one; an
  // entry without a nick is skipped.
  EXPECT_EQ(Names(*window), "~carl @bob @me %dan +eve fra gio senza strano");
  const struct {
    const char* nick;
    const char* address;
  } cases[] = {
      {"me", "user@127.0.0.1"}, {"bob", "b@h1"}, {"carl", "c@h2"}, {"dan", "d@h3"}, {"eve", "e@h4"},
      {"fra", "f@h5"},          {"gio", "g@h6"}, {"senza", ""},    {"strano", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nick);
    EXPECT_EQ(AddressIn("#n", c.nick), c.address);
  }
}

// ---------------------------------------------------------------------------
// invite-notify

TEST_F(ExtensionsTest, InvitationsOfOthersShowInTheChannelAndOwnOnesAsBefore) {
  JoinChannel("#a");
  const std::vector<TShownLine> other = RecvShown(":alice!a@h INVITE bob #a");
  EXPECT_EQ(other, (std::vector<TShownLine>{
                       {"#a", mcInvite, Shown(irc_texts::etInvitedSomeone, {"alice", "bob", "#a"})}}));
  // In another case of the channel's name, still its window.
  EXPECT_EQ(RecvShown(":alice!a@h INVITE bob :#A").size(), 1u);

  // The user's own invitation: the invite line, wherever it always went.
  const std::vector<TShownLine> own = RecvShown(":alice!a@h INVITE me :#altro");
  ASSERT_FALSE(own.empty());
  for (const TShownLine& l : own) {
    EXPECT_EQ(l.category, mcInvite);
    EXPECT_EQ(l.text, VisibleCodes(FormatMessage(mcInvite, {"alice", "#altro"})));
  }
  EXPECT_EQ(link.Targets().Find("#altro"), nullptr);

  // Of someone else to a channel the user is not in: no channel window, the
  // server window as any line it does not know.
  const std::vector<TShownLine> elsewhere = RecvShown(":alice!a@h INVITE bob #altro");
  ASSERT_EQ(elsewhere.size(), 1u);
  EXPECT_EQ(elsewhere[0].window, kServerWindowName);
  EXPECT_EQ(link.Targets().Find("#altro"), nullptr);
}

// ---------------------------------------------------------------------------
// batch

class BatchTest : public ExtensionsTest {
 protected:
  void SetUp() override {
    ExtensionsTest::SetUp();
    JoinChannel("#a");
    JoinChannel("#b");
    for (const char* line : {":bob!b@h JOIN :#a", ":bob!b@h JOIN :#b", ":carl!c@h JOIN :#a", ":dan!d@h JOIN :#b"})
      Recv(line);
  }
};

TEST_F(BatchTest, NetsplitIsOneLineAWindowWhenItEnds) {
  Recv(":bob!b@h PRIVMSG me :ciao");  // a private conversation too
  EXPECT_EQ(Texts(RecvShown(":irc.x BATCH +s1 netsplit hub.murmel.test leaf.murmel.test")),
            std::vector<std::string>{});
  for (const char* quit : {"@batch=s1 :bob!b@h QUIT :hub.murmel.test leaf.murmel.test",
                           "@batch=s1 :carl!c@h QUIT :hub.murmel.test leaf.murmel.test"}) {
    SCOPED_TRACE(quit);
    EXPECT_EQ(Texts(RecvShown(quit)), std::vector<std::string>{});
  }
  // The members went as each quit came.
  EXPECT_EQ(Member("#a", "bob"), nullptr);
  EXPECT_EQ(Member("#a", "carl"), nullptr);
  EXPECT_EQ(Member("#b", "bob"), nullptr);
  EXPECT_NE(Member("#b", "dan"), nullptr);

  const std::vector<TShownLine> end = RecvShown(":irc.x BATCH -s1");
  const std::string hub = "hub.murmel.test", leaf = "leaf.murmel.test";
  EXPECT_EQ(end, (std::vector<TShownLine>{
                     {"#a", mcQuit,
                      Shown(irc_texts::etNetsplitMany, {hub, leaf, "bob, carl"})},
                     {"#b", mcQuit, Shown(irc_texts::etNetsplitOne, {hub, leaf, "bob"})},
                     {"bob", mcQuit, Shown(irc_texts::etNetsplitOne, {hub, leaf, "bob"})},
                 }));
  // Its end is over: the same reference ends nothing more.
  EXPECT_EQ(Texts(RecvShown(":irc.x BATCH -s1")), std::vector<std::string>{});
}

TEST_F(BatchTest, NetjoinIsOneLineAWindowAndTheMembersComeBackAtOnce) {
  Recv(":irc.x BATCH +j1 netjoin hub.murmel.test leaf.murmel.test");
  for (const char* join : {"@batch=j1 :eve!e@h JOIN #a eve :Eva", "@batch=j1 :fra!f@h JOIN :#a",
                           "@batch=j1 :eve!e@h JOIN #b eve :Eva"}) {
    SCOPED_TRACE(join);
    EXPECT_EQ(Texts(RecvShown(join)), std::vector<std::string>{});
  }
  EXPECT_EQ(AccountIn("#a", "eve"), "eve");
  EXPECT_NE(Member("#a", "fra"), nullptr);
  EXPECT_NE(Member("#b", "eve"), nullptr);
  // Other lines in the batch (the modes the server gives back) show as ever.
  EXPECT_FALSE(RecvShown("@batch=j1 :irc.x MODE #a +v fra").empty());
  const std::string hub = "hub.murmel.test", leaf = "leaf.murmel.test";
  EXPECT_EQ(RecvShown(":irc.x BATCH -j1"),
            (std::vector<TShownLine>{
                {"#a", mcJoin, Shown(irc_texts::etNetjoinMany, {hub, leaf, "eve, fra"})},
                {"#b", mcJoin, Shown(irc_texts::etNetjoinOne, {hub, leaf, "eve"})},
            }));
}

TEST_F(BatchTest, OtherBatchesAndUnknownReferencesShowLineByLine) {
  const struct {
    const char* opening;  // "" for none
    const char* line;
    const char* shows;    // in the line shown at once
  } cases[] = {
      {"BATCH +h1 chathistory #a", "@batch=h1;time=2020-01-01T10:00:00Z :bob!b@h PRIVMSG #a :dalla storia", "dalla storia"},
      {"BATCH +v1 example.com/sconosciuto", "@batch=v1 :bob!b@h PRIVMSG #a :tipo ignoto", "tipo ignoto"},
      {"", "@batch=nessuno :carl!c@h QUIT :mai aperto", "mai aperto"},
      {"BATCH +s2 netsplit a b", "@batch=s3 :carl!c@h QUIT :altro lotto", "altro lotto"},
      {"BATCH +n1 netjoin a b", "@batch=n1 :carl!c@h QUIT :non un ingresso", "non un ingresso"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    if (*c.opening) {
      EXPECT_EQ(Texts(RecvShown(std::string(":irc.x ") + c.opening)), std::vector<std::string>{});
    }
    const std::vector<TShownLine> shown = RecvShown(c.line);
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown[0].text.find(c.shows), std::string::npos) << shown[0].text;
    Recv(":carl!c@h JOIN :#a");
  }
  // The history line kept its own time.
  TChannelForm* a = Channel("#a");
  bool found = false;
  for (int i = 0; i < a->View().Count(); ++i)
    if (a->View().Line(i).Text().find("dalla storia") != std::string::npos) {
      found = true;
      EXPECT_EQ(a->View().Line(i).Created(), 1577872800);
    }
  EXPECT_TRUE(found);
  // Ending them shows nothing; neither do malformed batch lines.
  for (const char* line : {":irc.x BATCH -h1", ":irc.x BATCH -v1", ":irc.x BATCH -s2", ":irc.x BATCH -n1",
                           ":irc.x BATCH +", ":irc.x BATCH -", ":irc.x BATCH +x",
                           ":irc.x BATCH -mai", ":irc.x BATCH :+spazio netsplit", "BATCH +nop netsplit",
                           "@batch= :irc.x BATCH +y netsplit"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Texts(RecvShown(line)), std::vector<std::string>{});
  }
}

TEST_F(BatchTest, NestedBatchesEndInTheirOwnOrder) {
  Recv(":irc.x BATCH +fuori example.com/gruppo");
  Recv("@batch=fuori :irc.x BATCH +dentro netsplit a b");
  EXPECT_EQ(Texts(RecvShown("@batch=dentro :bob!b@h QUIT :a b")), std::vector<std::string>{});
  const std::vector<TShownLine> inner = RecvShown("@batch=fuori :irc.x BATCH -dentro");
  EXPECT_EQ(inner.size(), 2u);  // #a and #b
  EXPECT_EQ(Texts(RecvShown(":irc.x BATCH -fuori")), std::vector<std::string>{});
}

TEST_F(BatchTest, TheSummaryCarriesTheTimeOfTheBatchEnd) {
  Recv(":irc.x BATCH +s netsplit a b");
  Recv("@batch=s;time=2020-01-01T10:00:00Z :carl!c@h QUIT :a b");
  Recv("@time=2020-01-01T10:00:05Z :irc.x BATCH -s");
  const TIRCView& view = Channel("#a")->View();
  ASSERT_GT(view.Count(), 0);
  EXPECT_NE(view.Line(0).Text().find("Netsplit"), std::string::npos);  // newest first
  EXPECT_EQ(view.Line(0).Created(), 1577872805);
}

TEST_F(BatchTest, BoundedInOpenBatchesAndInHeldLines) {
  // Batches beyond the bound are not opened: their lines are ordinary.
  for (std::size_t i = 0; i < TBatches::kMostOpen; ++i)
    Recv(":irc.x BATCH +aperto" + std::to_string(i) + " example.com/mai-finito");
  Recv(":irc.x BATCH +troppi netsplit a b");
  EXPECT_EQ(RecvShown("@batch=troppi :carl!c@h QUIT :a b").size(), 1u);
  EXPECT_EQ(link.Dispatcher().Batches().OpenCount(), TBatches::kMostOpen);
  for (std::size_t i = 0; i < TBatches::kMostOpen; ++i) Recv(":irc.x BATCH -aperto" + std::to_string(i));
  EXPECT_EQ(link.Dispatcher().Batches().OpenCount(), 0u);

  // A channel bigger than a batch holds.
  const std::size_t crowd = TBatches::kMostHeld + 2;
  ExecuteCommand(link, "", "/JOIN #folla");
  Recv(":me!user@127.0.0.1 JOIN :#folla");
  std::string names;
  for (std::size_t i = 0; i < crowd; ++i) {
    names += " u" + std::to_string(i);
    if (i % 50 == 49 || i + 1 == crowd) {
      Recv(":127.0.0.1 353 me = #folla :" + names.substr(1));
      names.clear();
    }
  }
  Recv(":127.0.0.1 366 me #folla :End of NAMES list.");
  ASSERT_EQ(Channel("#folla")->State().Members().Count(), static_cast<int>(crowd));
  Recv(":irc.x BATCH +grande netsplit a b");
  std::size_t shownAtOnce = 0;
  for (std::size_t i = 0; i < crowd; ++i) {
    const std::vector<TShownLine> shown = RecvShown("@batch=grande :u" + std::to_string(i) + "!u@h QUIT :a b");
    shownAtOnce += shown.size();
    if (i >= TBatches::kMostHeld) {
      EXPECT_EQ(shown, (std::vector<TShownLine>{{"#folla", mcQuit,
                                                 ShownQuit("u" + std::to_string(i), "a b")}}));
    }
  }
  EXPECT_EQ(shownAtOnce, crowd - TBatches::kMostHeld);
  EXPECT_EQ(Channel("#folla")->State().Members().Count(), 0);
  const std::vector<TShownLine> end = RecvShown(":irc.x BATCH -grande");
  ASSERT_EQ(end.size(), 1u);
  const std::size_t named = TIRCDispatcher::kMostNamedInBatchLine;
  std::string list;
  for (std::size_t i = 0; i < named; ++i) list += (i ? ", u" : "u") + std::to_string(i);
  EXPECT_EQ(end[0].text,
            Shown(irc_texts::etNetsplitMany,
                  {"a", "b", irc_texts::Text(irc_texts::etNicksAndOthers,
                                             {list, std::to_string(TBatches::kMostHeld - named)})}));
}

TEST_F(BatchTest, ANetsplitNeverEndedIsShownWhenTheConnectionEnds) {
  Recv(":irc.x BATCH +s netsplit hub leaf");
  Recv("@batch=s :bob!b@h QUIT :hub leaf");
  server.Close();
  ASSERT_TRUE(platform::RunLoopUntil([&] { return !link.Connected(); }, 5000));
  const TIRCView& view = Channel("#b")->View();
  EXPECT_TRUE(ViewShows(view, irc_texts::Text(irc_texts::etNetsplitOne, {"hub", "leaf", "bob"})));
  EXPECT_EQ(link.Dispatcher().Batches().OpenCount(), 0u);
}

// The store of open batches alone: what it keeps of a server that never
// ends them, and how references are matched.
TEST(BatchesTest, OpensClosesAndMatchesReferencesExactly) {
  TBatches batches;
  auto take = [&](const std::string& line) { return batches.Take(TIRCEvent(line, false)); };
  EXPECT_FALSE(take(":s BATCH +Ab netsplit x y"));
  EXPECT_FALSE(take(":s BATCH +Ab netsplit z w"));  // already open: not twice
  EXPECT_EQ(batches.OpenCount(), 1u);
  EXPECT_EQ(batches.Holding(TIRCEvent("@batch=ab :n!u@h QUIT :x y", false), TBatches::Kind::Netsplit), nullptr);
  TBatches::Batch* held = batches.Holding(TIRCEvent("@batch=Ab :n!u@h QUIT :x y", false), TBatches::Kind::Netsplit);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->from, "x");
  EXPECT_EQ(held->to, "y");
  EXPECT_EQ(batches.Holding(TIRCEvent("@batch=Ab :n!u@h JOIN #c", false), TBatches::Kind::Netjoin), nullptr);
  EXPECT_FALSE(take(":s BATCH -ab"));
  EXPECT_TRUE(take(":s BATCH -Ab"));
  EXPECT_EQ(batches.OpenCount(), 0u);

  // A server that opens without end: never more than the bound, and long
  // references or server names are not kept whole.
  for (int i = 0; i < 1000; ++i)
    take(":s BATCH +r" + std::to_string(i) + " netsplit " + std::string(5000, 'x') + " y");
  EXPECT_EQ(batches.OpenCount(), TBatches::kMostOpen);
  for (const TBatches::Batch& b : batches.TakeAll()) EXPECT_LE(b.from.size(), TBatches::kMostServerBytes);
  EXPECT_FALSE(take(":s BATCH +" + std::string(TBatches::kMostReferenceBytes + 1, 'r') + " netsplit a b"));
  EXPECT_EQ(batches.OpenCount(), 0u);
}

}  // namespace
