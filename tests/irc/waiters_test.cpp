/*
 * Tests the link's waiters: performers added to `link.Waiters()` that see incoming server lines
 * before the windows do, and that may consume them. A fake clock drives their expiry, which is
 * checked when a line arrives. Join waiters claim the JOIN for a channel, masked-mode waiters
 * collect ban lists and USERHOST-style 302 answers to send batched MODE lines, and any waiter may
 * destroy itself in the middle of a dispatch.
 */
#include <gtest/gtest.h>

#include "irc/commands/command_interpreter.h"
#include "irc/commands/masked_mode_performers.h"
#include "irc/protocol/join_performer.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "support/link_fixture.h"

using WaitersTest = LinkFixture;

TEST_F(WaitersTest, ExpiryAt120Seconds) {
  platform::SetFakeClock(1700000000, 1000);
  int seen = 0;
  link.Waiters().Add(std::make_unique<TEventPerformer>(
                         link, [&](TEventPerformer&, TIRCEvent&, bool&) { ++seen; }, "k"),
                     false);
  platform::AdvanceFakeClock(119000);
  Recv(":s NOTICE me :uno");
  EXPECT_EQ(seen, 1);
  // At 120000 ms the waiter is dropped when the next line arrives, before it sees that line; at
  // 119000 ms it was still live, so 120 s is the first age that expires.
  platform::AdvanceFakeClock(1000);
  Recv(":s NOTICE me :due");
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(link.Waiters().Count(), 0u);
}

TEST_F(WaitersTest, ANewerJoinWaiterTakesTheJoinAndTheOlderExpires) {
  platform::SetFakeClock(1700000000, 1000);
  RegisterJoinWaiter(link, "#x");
  platform::AdvanceFakeClock(5000);
  RegisterJoinWaiter(link, "#x");
  // Both waiters carry the same key, but only the newer one takes the JOIN, so the window shows a
  // single "Now talking" line.
  Recv(":me!user@h JOIN :#x");
  ASSERT_NE(Channel("#x"), nullptr);
  int talking = 0;
  for (int i = 0; i < Channel("#x")->View().Count(); ++i)
    talking += Channel("#x")->View().Line(i).Text().find("Now talking") != std::string::npos;
  EXPECT_EQ(talking, 1);  // consumed by the newer one: the older never saw it
  EXPECT_EQ(link.Waiters().Count(), 2u);
  // The older waiter was added at 0 and the newer at 5000, so the clock now reads 120000 and
  // 115000 ms since each was added; the next line drops only the older.
  platform::AdvanceFakeClock(115000);  // the older is 120 s old now, the newer 115 s
  Recv(":s NOTICE me :dopo");
  EXPECT_EQ(link.Waiters().Count(), 1u);
}

TEST_F(WaitersTest, AJoinWithoutTrailingColonReachesTheDispatcher) {
  RegisterJoinWaiter(link, "#x");
  // A JOIN whose channel has no leading colon is handled as a plain join line ("e' entrato su")
  // rather than by the waiter's greeting.
  Recv(":me!user@h JOIN #x");
  TChannelForm* w = Channel("#x");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Shows(w->View(), "e' entrato su"));
  EXPECT_FALSE(Shows(w->View(), "Now talking"));
}

TEST_F(WaitersTest, SafeChannelKeysMatchTheServersFullName) {
  EXPECT_EQ(JoinWaiterKey("!!prova"), "!*prova");
  EXPECT_EQ(JoinWaiterKey("!prova"), "!*prova");
  EXPECT_EQ(JoinWaiterKey("#prova"), "#prova");
  // "!!prova" asks the server to create a safe channel, and its reply names it with a
  // five-character prefix; the key "!*prova" still matches "!ABCDEprova".
  ExecuteCommand(link, "", "/JOIN !!prova");
  Recv(":me!user@h JOIN :!ABCDEprova");
  ASSERT_NE(Channel("!ABCDEprova"), nullptr);
  EXPECT_TRUE(Shows(Channel("!ABCDEprova")->View(), "Now talking in"));
}

TEST_F(WaitersTest, UnsetWaiterLiftsMatchingMasksThreeToALine) {
  link.Waiters().Add(std::make_unique<TUnsetMaskedModeEventPerformer>(link, "#x", 'b', std::vector<std::string>{}, 1),
                     false);
  const char* masks[] = {"bob!*@*", "*!b@*", "bob!b@host*", "*!*@host1234567", "b*!*@*", "*ob!*@*", "*!*b@*"};
  TLineWatch watch(link);
  for (const char* mask : masks) Recv(std::string(":s 367 me #x ") + mask + " op 1");
  Recv(":s 367 me #x other!*@* op 1");
  Recv(":s 368 me #x :End of Channel Ban List");
  EXPECT_EQ(watch.Take(), std::vector<TShownLine>{});  // the list was the waiter's: no window shows it
  // The reply gives bob's user b and host host1234567; of the eight listed masks only other!*@*
  // fails to match bob!b@host1234567, so seven are lifted.
  Recv(":s 302 me :bob=+b@host1234567");
  ASSERT_TRUE(Sent("MODE #x -b "));
  const int sync = Sync();  // every MODE written before it has arrived
  ASSERT_GE(sync, 0);
  std::vector<std::string> modes;
  for (int i = 0; i < sync; ++i)
    if (server.Lines()[static_cast<std::size_t>(i)].rfind("MODE #x -", 0) == 0)
      modes.push_back(server.Lines()[static_cast<std::size_t>(i)]);
  // With no MODES announced, three masks go to a line: seven masks become 3 + 3 + 1.
  ASSERT_EQ(modes.size(), 3u);
  EXPECT_EQ(modes[0], "MODE #x -bbb bob!*@* *!b@* bob!b@host*");
  EXPECT_EQ(modes[1], "MODE #x -bbb *!*@host1234567 b*!*@* *ob!*@*");
  EXPECT_EQ(modes[2], "MODE #x -b *!*b@*");
  EXPECT_EQ(link.Waiters().Count(), 0u);
}

// With MODES=5 announced, five masks go to a lifting line.
TEST_F(WaitersTest, UnsetWaiterFollowsTheServersModesNumber) {
  Recv(":s 005 me MODES=5 :are supported by this server");
  link.Waiters().Add(std::make_unique<TUnsetMaskedModeEventPerformer>(link, "#x", 'b', std::vector<std::string>{}, 1),
                     false);
  const char* masks[] = {"bob!*@*", "*!b@*", "bob!b@host*", "*!*@host1234567", "b*!*@*", "*ob!*@*", "*!*b@*"};
  for (const char* mask : masks) Recv(std::string(":s 367 me #x ") + mask + " op 1");
  Recv(":s 368 me #x :End of Channel Ban List");
  Recv(":s 302 me :bob=+b@host1234567");
  ASSERT_TRUE(Sent("MODE #x -bb "));
  const int sync = Sync();
  ASSERT_GE(sync, 0);
  std::vector<std::string> modes;
  for (int i = 0; i < sync; ++i)
    if (server.Lines()[static_cast<std::size_t>(i)].rfind("MODE #x -", 0) == 0)
      modes.push_back(server.Lines()[static_cast<std::size_t>(i)]);
  // Seven masks at five to a line become 5 + 2.
  EXPECT_EQ(modes, (std::vector<std::string>{"MODE #x -bbbbb bob!*@* *!b@* bob!b@host* *!*@host1234567 b*!*@*",
                                             "MODE #x -bb *ob!*@* *!*b@*"}));
}

TEST_F(WaitersTest, SetWaiterBansWithTheAddressesItLearnt) {
  TMaskedModeSet request;
  request.channel = "#x";
  link.Waiters().Add(std::make_unique<TSetMaskedModeEventPerformer>(link, request,
                                                                    std::vector<std::string>{"a", "b", "c"}),
                     false);
  // The 401 for b is consumed by the waiter, which keeps waiting for the others.
  EXPECT_EQ(RecvShown(":s 401 me b :No such nick"), std::vector<TShownLine>{});  // the waiter's: shown nowhere
  EXPECT_EQ(link.Waiters().Count(), 1u);
  // An answer about somebody else's nicks is not this waiter's.
  Recv(":s 302 me :z=+u@elsewhere");
  EXPECT_EQ(link.Waiters().Count(), 1u);
  // c is left out of the answer: not on IRC, and not waited for any longer.
  Recv(":s 302 me :a=+u@host");
  // The ban mask is built from the nick, user and host in the 302 answer; with that answer the
  // waiter is done and leaves the list.
  EXPECT_TRUE(Sent("MODE #x +b a!u@host"));
  EXPECT_EQ(link.Waiters().Count(), 0u);
}

TEST_F(WaitersTest, AWaiterMayEndItselfWhileOthersStillSeeTheEvent) {
  int later = 0;
  link.Waiters().Add(std::make_unique<TEventPerformer>(
                         link, [](TEventPerformer& w, TIRCEvent&, bool&) { w.Destroy(); }, "first"),
                     false);
  link.Waiters().Add(std::make_unique<TEventPerformer>(
                         link, [&](TEventPerformer&, TIRCEvent&, bool&) { ++later; }, "second"),
                     false);
  Recv(":s NOTICE me :x");
  // The first waiter destroys itself while handling the line, yet the second still receives that
  // same line.
  EXPECT_EQ(later, 1);
  EXPECT_EQ(link.Waiters().Count(), 1u);
}
