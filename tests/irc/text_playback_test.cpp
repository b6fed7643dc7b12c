// Playing a text file to a channel: one line per interval or all at once,
// as messages, notices or commands, and what happens with files that cannot
// be played.
#include <gtest/gtest.h>

#include "irc/commands/command_interpreter.h"
#include "irc/commands/text_playback.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "support/link_fixture.h"

class PlaybackTest : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    channel = JoinChannel("#c");
    ASSERT_NE(channel, nullptr);
    channel->SetActive(true);
    platform::SetFakeClock(1'800'000'000, 1'000'000'000);
    link.Timers().Tick(platform::TickMs());
  }

  std::vector<std::string> Play(const std::string& typed) {
    const std::size_t mark = SentMark();
    EXPECT_TRUE(ExecuteCommand(link, "#c", typed)) << typed;
    return SentSince(mark);
  }

  std::vector<std::string> After(int ms) {
    const std::size_t mark = SentMark();
    platform::AdvanceFakeClock(ms);
    link.Timers().Tick(platform::TickMs());
    return SentSince(mark);
  }

  TChannelForm* channel = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(PlaybackTest, OneLinePerInterval) {
  home.WriteFile("song.txt", "prima riga\r\n\r\nterza riga");
  const int timers = link.Timers().Count();
  EXPECT_EQ(Play("/play #c -n song.txt 2000"), Lines{});
  EXPECT_EQ(After(1999), Lines{});
  EXPECT_EQ(After(1), Lines{"NOTICE #c :prima riga"});
  EXPECT_EQ(After(2000), Lines{"NOTICE #c :"});  // empty lines go too
  EXPECT_EQ(link.Timers().Count(), timers + 1);
  EXPECT_EQ(After(2000), Lines{"NOTICE #c :terza riga"});
  EXPECT_EQ(link.Timers().Count(), timers);  // ended with its last line
  EXPECT_EQ(After(10000), Lines{});
  // Each line is shown as the user's own, once the loop comes round.
  platform::RunLoopUntilIdle(1000);
  EXPECT_TRUE(Shows(channel->View(), "terza riga"));

  // Without an interval: one line a second.
  EXPECT_EQ(Play("/play #c song.txt"), Lines{});
  EXPECT_EQ(After(1000), Lines{"PRIVMSG #c :prima riga"});
}

TEST_F(PlaybackTest, AllAtOnceAndAsCommands) {
  home.WriteFile("song.txt", "uno\ndue\n");
  EXPECT_EQ(Play("/play #c song.txt 0"), (Lines{"PRIVMSG #c :uno", "PRIVMSG #c :due"}));
  EXPECT_EQ(Play("/play #c -n song.txt -5"), (Lines{"NOTICE #c :uno", "NOTICE #c :due"}));
  // To a nick: the target word is taken whatever it is.
  EXPECT_EQ(Play("/play anna song.txt 0"), (Lines{"PRIVMSG anna :uno", "PRIVMSG anna :due"}));
  // A lone word is the file, for the window's own target.
  EXPECT_EQ(Play("/play song.txt"), Lines{});
  EXPECT_EQ(After(1000), Lines{"PRIVMSG #c :uno"});
  EXPECT_EQ(After(1000), Lines{"PRIVMSG #c :due"});

  home.WriteFile("cmds.txt", "/me waves\n/topic hello\n");
  EXPECT_EQ(Play("/play -c cmds.txt 0"), (Lines{"PRIVMSG #c :\x01" "ACTION waves\x01", "TOPIC #c :hello"}));
  EXPECT_EQ(Play("/play #c -c -x cmds.txt 500"), Lines{});
  EXPECT_EQ(After(500), Lines{"PRIVMSG #c :\x01" "ACTION waves\x01"});
  EXPECT_EQ(After(500), Lines{"TOPIC #c :hello"});
}

// Lines played to a nick are the user's own words in that nick's window,
// as are a "/say" and a "/me" to a nick: no window opens named after the
// user's own nick.
TEST_F(PlaybackTest, OwnWordsToANickShowInThatNicksWindow) {
  home.WriteFile("song.txt", "uno\ndue\n");
  struct Case {
    const char* target;  // of the window typed in
    const char* typed;
    int wait;            // ms of playback to let pass
    const char* shown;   // in bob's window
  };
  const Case cases[] = {
      {"#c", "/play bob song.txt 0", 0, "due"},
      {"#c", "/play bob song.txt 100", 200, "due"},
      {"#c", "/play bob -n song.txt 0", 0, nullptr},
      {"bob", "/say bob ciao bob", 0, "ciao bob"},
      {"bob", "/me ride", 0, "ride"},
  };
  for (const Case& c : cases) {
    ExecuteCommand(link, c.target, c.typed);
    if (c.wait) {
      After(c.wait / 2);
      After(c.wait / 2);
    }
    platform::RunLoopUntilIdle(1000);
    EXPECT_EQ(Window("me"), nullptr) << c.typed;
    if (!c.shown) continue;
    TChatForm* bob = Window("bob");
    ASSERT_NE(bob, nullptr) << c.typed;
    EXPECT_TRUE(Shows(bob->View(), c.shown)) << c.typed;
  }
  // A channel's played lines stay in the channel.
  EXPECT_EQ(Play("/play #c song.txt 0"), (Lines{"PRIVMSG #c :uno", "PRIVMSG #c :due"}));
  platform::RunLoopUntilIdle(1000);
  EXPECT_TRUE(Shows(channel->View(), "due"));
  EXPECT_EQ(Window("me"), nullptr);
}

TEST_F(PlaybackTest, EmptyFile) {
  home.WriteFile("vuoto.txt", "");
  const int timers = link.Timers().Count();
  EXPECT_EQ(Play("/play #c vuoto.txt 0"), Lines{});
  EXPECT_EQ(link.Timers().Count(), timers);
  EXPECT_EQ(Play("/play #c vuoto.txt 300"), Lines{});
  EXPECT_EQ(link.Timers().Count(), timers + 1);
  EXPECT_EQ(After(300), Lines{});
  EXPECT_EQ(link.Timers().Count(), timers);
}

TEST_F(PlaybackTest, FilesThatCannotBePlayed) {
  EXPECT_EQ(Play("/play #c"), Lines{});
  EXPECT_EQ(channel->View().Line(0).Text(), "*** PLAY: Nome del file non valido");
  EXPECT_EQ(Play("/play #c manca.txt"), Lines{});
  EXPECT_EQ(channel->View().Line(0).Text(),
            "*** PLAY: impossibile leggere il file " + home.Path() + "manca.txt (il file non esiste)");
  EXPECT_EQ(Play("/play #c " + home.Path() + " 0"), Lines{});
  EXPECT_NE(channel->View().Line(0).Text().find("(è una cartella)"), std::string::npos);
  EXPECT_EQ(After(5000), Lines{});
}

TEST_F(PlaybackTest, HostileFilesStayHarmless) {
  // A carriage return inside a line would end the line at the server.
  home.WriteFile("cr.txt", "a\rQUIT :preso\nb\n");
  EXPECT_EQ(Play("/play #c cr.txt 0"), Lines{"PRIVMSG #c :b"});
  EXPECT_TRUE(Shows(channel->View(), "contiene un ritorno a capo"));

  // A file that plays itself stops at the nesting bound.
  home.WriteFile("eco.txt", "/play #c -c eco.txt 0\n/say #c eco\n");
  const Lines lines = Play("/play #c -c eco.txt 0");
  EXPECT_EQ(lines.size(), static_cast<std::size_t>(kMaxCommandNesting - 1));
  EXPECT_TRUE(Shows(channel->View(), "annidato troppo a fondo"));

  // And with an interval, it cannot multiply without end.
  home.WriteFile("molti.txt", "/play #c -c molti.txt 100\n/play #c -c molti.txt 100\n");
  Play("/play #c -c molti.txt 100");
  for (int i = 0; i < 30; ++i) After(100);
  EXPECT_LE(link.Limits().RunningPlaybacks(), kMaxPlaybacksPerLink);
  EXPECT_TRUE(Shows(channel->View(), "troppe riproduzioni"));
}

TEST(PlaybackPath, NamesAreFoundInTheHomeFolder) {
  TempHome home;
  EXPECT_EQ(PlaybackPath("/tmp/x.txt"), "/tmp/x.txt");
  EXPECT_EQ(PlaybackPath("x.txt"), home.Path() + "x.txt");
  EXPECT_EQ(PlaybackPath("sub/x.txt"), home.Path() + "sub/x.txt");
}
