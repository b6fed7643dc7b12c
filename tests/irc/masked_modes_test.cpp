// Bans, exceptions and invitations typed by nick: the masks built from what
// the channel or the server knows, the MODE lines they go out in, the kicks
// that follow, the timers that lift them, and lifting by the channel's list.
#include <gtest/gtest.h>

#include "irc/commands/command_interpreter.h"
#include "irc/protocol/presence.h"
#include "platform/clock.h"
#include "support/link_fixture.h"

class BanTest : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    channel = JoinChannel("#c");
    ASSERT_NE(channel, nullptr);
    for (const char* who : {"bob!b@bob.example", "carl!c@carl.example", "dora!d@dora.example", "ugo!u@ugo.example"})
      Recv(std::string(":") + who + " JOIN :#c");
    platform::SetFakeClock(1'800'000'000, 1'000'000'000);
    link.Timers().Tick(platform::TickMs());
  }

  std::vector<std::string> LinesOf(const std::string& typed) {
    const std::size_t mark = SentMark();
    EXPECT_TRUE(ExecuteCommand(link, "#c", typed)) << typed;
    return SentSince(mark);
  }

  // The link's timers after `seconds` more.
  std::vector<std::string> After(int seconds) {
    const std::size_t mark = SentMark();
    platform::AdvanceFakeClock(seconds * 1000LL);
    link.Timers().Tick(platform::TickMs());
    return SentSince(mark);
  }

  TChannelForm* channel = nullptr;
};

using Lines = std::vector<std::string>;

struct BanCase {
  const char* prefs;  // prefs.ini
  const char* typed;
  Lines sent;
};

TEST_F(BanTest, MasksGoThreeToALine) {
  const BanCase cases[] = {
      {"", "/ban #c bob carl dora ugo",
       {"MODE #c +bbb bob!b@bob.example carl!c@carl.example dora!d@dora.example", "MODE #c +b ugo!u@ugo.example"}},
      {"", "/ban bob", {"MODE #c +b bob!b@bob.example"}},
      {"[Prefs]\nDefaultBanMask=255\n", "/ban #c bob", {"MODE #c +b *!*@*"}},
      // A preset by number (no nick begins with a digit).
      {"", "/ban #c bob 2", {"MODE #c +b *!*@bob.example"}},
      {"", "/ban #c *!*@spam.example bob!*@*", {"MODE #c +bb *!*@spam.example bob!*@*"}},
      {"[Prefs]\nDeopWhenBan=1\n", "/ban #c bob carl",
       {"MODE #c -o+b bob bob!b@bob.example", "MODE #c -o+b carl carl!c@carl.example"}},
      // Nobody to de-op behind a wildcard, and no de-op for an exception.
      {"[Prefs]\nDeopWhenBan=1\n", "/ban #c *!*@spam.example", {"MODE #c +b *!*@spam.example"}},
      {"[Prefs]\nDeopWhenBan=1\n", "/exceptban #c bob carl", {"MODE #c +ee bob!b@bob.example carl!c@carl.example"}},
      {"", "/perminvite #c bob", {"MODE #c +I bob!b@bob.example"}},
      {"", "/nickexceptban #c bob", {"MODE #c +e bob!*@*"}},
      {"", "/nickperminvite #c bob carl", {"MODE #c +II bob!*@* carl!*@*"}},
      {"", "/nickban #c bob *!*@x", {"MODE #c +b bob!*@*"}},
      // With a kick: the ban first, then the kick.
      {"", "/ban #c bob -k", {"MODE #c +b bob!b@bob.example", "KICK #c bob :Pedata veloce!"}},
      {"", "/ban #c bob carl -k:fuori di qui", {"MODE #c +bb bob!b@bob.example carl!c@carl.example",
                                                "KICK #c bob :fuori di qui", "KICK #c carl :fuori di qui"}},
      {"", "/bankick #c bob :vai via", {"MODE #c +b bob!b@bob.example", "KICK #c bob :vai via"}},
      {"", "/bankick #c bob", {"MODE #c +b bob!b@bob.example", "KICK #c bob :Pedata veloce!"}},
      // Exceptions and invitations kick nobody: with "-k" nothing happens.
      {"", "/exceptban #c bob -k", {}},
      {"", "/perminvite #c bob -k:no", {}},
      {"", "/ban #c", {}},
      {"", "/unban #c", {}},
  };
  for (const BanCase& c : cases) {
    home.WriteFile("prefs.ini", c.prefs);
    EXPECT_EQ(LinesOf(c.typed), c.sent) << c.typed;
  }
}

TEST_F(BanTest, OnlyNicksWhereTheCommandSaysSo) {
  channel->SetActive(true);
  EXPECT_EQ(LinesOf("/nickban #c bob *!*@x"), Lines{"MODE #c +b bob!*@*"});
  EXPECT_EQ(channel->View().Line(0).Text(), "*** Sono ammessi solo nick nel comando NICKBAN [*!*@x]");
  EXPECT_EQ(LinesOf("/bankick #c a!b@c"), Lines{});
  EXPECT_EQ(channel->View().Line(0).Text(), "*** Sono ammessi solo nick nel comando BANKICK [a!b@c]");
}

TEST_F(BanTest, TimedBansAreLiftedByTheLinksTimer) {
  // Only the bans' timer speaks here: the lag probe, which would start half
  // a minute after the welcome, is kept out of the lines compared.
  link.Presence().StopTimers();
  EXPECT_EQ(LinesOf("/ban -u60 #c bob -k:bye"), (Lines{"MODE #c +b bob!b@bob.example", "KICK #c bob :bye"}));
  EXPECT_EQ(After(59), Lines{});
  EXPECT_EQ(After(1), Lines{"MODE #c -b bob!b@bob.example"});
  EXPECT_EQ(After(120), Lines{});  // once

  EXPECT_EQ(LinesOf("/ban -U5 #c bob carl dora ugo"),
            (Lines{"MODE #c +bbb bob!b@bob.example carl!c@carl.example dora!d@dora.example",
                   "MODE #c +b ugo!u@ugo.example"}));
  EXPECT_EQ(After(5), (Lines{"MODE #c -bbb bob!b@bob.example carl!c@carl.example dora!d@dora.example",
                             "MODE #c -b ugo!u@ugo.example"}));

  // A time limit for every ban, unless one was typed.
  home.WriteFile("prefs.ini", "[Prefs]\nEnableBanTimeLimit=1\nBanTimeLimit=30\n");
  EXPECT_EQ(LinesOf("/ban #c bob"), Lines{"MODE #c +b bob!b@bob.example"});
  EXPECT_EQ(LinesOf("/ban -u10 #c carl"), Lines{"MODE #c +b carl!c@carl.example"});
  EXPECT_EQ(After(10), Lines{"MODE #c -b carl!c@carl.example"});
  EXPECT_EQ(After(20), Lines{"MODE #c -b bob!b@bob.example"});
  // A duration that no timer can count is cut to the longest one.
  EXPECT_EQ(LinesOf("/ban -u99999999999999999999 #c dora"), Lines{"MODE #c +b dora!d@dora.example"});
}

TEST_F(BanTest, UnknownAddressesAreAskedOfTheServer) {
  EXPECT_EQ(LinesOf("/ban #c zed bob yan -k"),
            (Lines{"MODE #c +b bob!b@bob.example", "KICK #c bob :Pedata veloce!", "USERHOST zed yan"}));
  // Kicked only now that the ban is set; yan is not on IRC and is forgotten.
  const std::size_t mark = SentMark();
  Recv(":127.0.0.1 302 me :zed=+z@zed.example");
  EXPECT_EQ(SentSince(mark), (Lines{"MODE #c +b zed!z@zed.example", "KICK #c zed :Pedata veloce!"}));
  EXPECT_EQ(link.Waiters().Count(), 0u);
  // A later answer naming yan bans nobody.
  EXPECT_EQ(RecvShown(":127.0.0.1 302 me :yan=+y@yan.example").size(), 1u);
  EXPECT_FALSE(SentNow("yan!"));

  // The nick-only type never needs an address.
  EXPECT_EQ(LinesOf("/nickban #c sconosciuto"), Lines{"MODE #c +b sconosciuto!*@*"});

  // Five nicks to a USERHOST, the most a server answers.
  EXPECT_EQ(LinesOf("/ban #c n1 n2 n3 n4 n5 n6"), (Lines{"USERHOST n1 n2 n3 n4 n5", "USERHOST n6"}));
  EXPECT_EQ(link.Waiters().Count(), 2u);
}

TEST_F(BanTest, UnbanLiftsEveryMatchingMaskInOneLine) {
  EXPECT_EQ(LinesOf("/unban #c bob"), (Lines{"USERHOST bob", "MODE #c b"}));
  Recv(":127.0.0.1 367 me #c bob!*@* op 1");
  Recv(":127.0.0.1 367 me #c *!*@altro.example op 1");
  Recv(":127.0.0.1 367 me #c *!b@*.example op 1");
  const std::size_t mark = SentMark();
  Recv(":127.0.0.1 368 me #c :End of Channel Ban List");
  EXPECT_EQ(SentSince(mark), Lines{});  // the address is not known yet
  Recv(":127.0.0.1 302 me :bob=+b@bob.example");
  EXPECT_EQ(SentSince(mark), Lines{"MODE #c -bb bob!*@* *!b@*.example"});
  EXPECT_EQ(link.Waiters().Count(), 0u);

  // Addresses typed whole need no USERHOST; exceptions read their own list.
  EXPECT_EQ(LinesOf("/unexceptban #c x!y@z"), Lines{"MODE #c e"});
  Recv(":127.0.0.1 348 me #c x!*@* op 1");
  const std::size_t mark2 = SentMark();
  Recv(":127.0.0.1 349 me #c :End of Channel Exception List");
  EXPECT_EQ(SentSince(mark2), Lines{"MODE #c -e x!*@*"});

  // Nothing matches: nothing is sent.
  EXPECT_EQ(LinesOf("/unperminvite #c q!q@q"), Lines{"MODE #c I"});
  const std::size_t mark3 = SentMark();
  Recv(":127.0.0.1 346 me #c x!*@* op 1");
  Recv(":127.0.0.1 347 me #c :End of Channel Invite List");
  EXPECT_EQ(SentSince(mark3), Lines{});
}

// A server that takes more (or fewer) modes to a line says so in MODES: the
// lines follow its number, and long masks still keep a line under 512 bytes.
TEST_F(BanTest, ModeLinesFollowTheServersNumber) {
  const std::string longUser(110, 'u');
  const struct {
    const char* announced;
    std::string typed;
    Lines sent;
  } cases[] = {
      {"MODES=5", "/op #c bob carl dora ugo a b c", {"MODE #c +ooooo bob carl dora ugo a", "MODE #c +oo b c"}},
      {"MODES=1", "/devoice #c bob carl", {"MODE #c -v bob", "MODE #c -v carl"}},
      {"MODES=4", "/ban #c bob carl dora ugo",
       {"MODE #c +bbbb bob!b@bob.example carl!c@carl.example dora!d@dora.example ugo!u@ugo.example"}},
      {"MODES=2", "/exceptban #c bob carl dora",
       {"MODE #c +ee bob!b@bob.example carl!c@carl.example", "MODE #c +e dora!d@dora.example"}},
      // Twelve would fit by number; three of these masks fill a line.
      {"MODES=12", ("/ban #c a!" + longUser + "@x b!" + longUser + "@x c!" + longUser + "@x d!" + longUser + "@x"),
       {"MODE #c +bbb a!" + longUser + "@x b!" + longUser + "@x c!" + longUser + "@x", "MODE #c +b d!" + longUser + "@x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.announced);
    Recv(std::string(":s 005 me ") + c.announced + " :are supported by this server");
    EXPECT_EQ(LinesOf(c.typed), c.sent);
  }
}
