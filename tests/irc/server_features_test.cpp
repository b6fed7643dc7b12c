/*
 * Checks how TServerFeatures reads a server's 005 feature tokens and what it answers when none
 * have been read. Announced builds a fresh object and feeds each string to Take as the token part
 * of a 005 reply, so features add up across lines. The tests cover the defaults, real servers'
 * tokens, channel types added to the default ones, case-mapping folding, tokens withdrawn with
 * '-', malformed values that leave the defaults in place, and the bound on how many tokens are
 * kept.
 */
#include "irc/protocol/server_features.h"

#include <gtest/gtest.h>

#include "irc/protocol/irc_event.h"

namespace {

TServerFeatures Announced(std::initializer_list<std::string> lines) {
  TServerFeatures features;
  for (const std::string& tokens : lines)
    features.Take(TIRCEvent(":irc.test 005 mario " + tokens + " :are supported by this server", false));
  return features;
}

TEST(ServerFeaturesTest, ServersThatAnnounceNothingAreSpokenToAsOfOld) {
  const TServerFeatures features;
  // Without any 005, the defaults are: prefixes (ov)@+, rfc1459 folding, three modes per line, no
  // nick limit and one target per command.
  EXPECT_EQ(features.PrefixModes(), "ov");
  EXPECT_EQ(features.PrefixSymbols(), "@+");
  EXPECT_EQ(features.CaseMapping(), TCaseMapping::Rfc1459);
  EXPECT_EQ(features.ModesPerLine(), 3u);
  EXPECT_EQ(features.NickLength(), 0u);
  EXPECT_EQ(features.TargetsPerCommand("PRIVMSG"), 1u);
  EXPECT_EQ(features.ModeKind('b'), TChannelModeKind::Unknown);
  EXPECT_EQ(features.ModeKind('o'), TChannelModeKind::Member);
  EXPECT_EQ(features.MonitorLimit(), 0u);
  // '!' is a channel prefix even with nothing announced; '+' is not, and a lone '#' is no channel
  // name.
  EXPECT_TRUE(features.IsChannel("!abcdefoo"));
  EXPECT_FALSE(features.IsChannel("+modeless"));
  EXPECT_FALSE(features.IsChannel("#"));
}

TEST(ServerFeaturesTest, ReadsTheTokensOfRealServers) {
  // As InspIRCd 3 and ngircd announce themselves.
  const TServerFeatures features =
      Announced({"CASEMAPPING=rfc1459 CHANMODES=IXbeg,k,Hfjl,ACKMNOPQRSTcimnprstz CHANTYPES=# MODES=20 NICKLEN=30",
                 "PREFIX=(qaohv)~&@%+ MONITOR=30 TARGMAX=ACCEPT:,KICK:1,NOTICE:20,PRIVMSG:20,WHOIS:1"});
  EXPECT_EQ(features.PrefixModes(), "qaohv");
  EXPECT_EQ(features.PrefixSymbols(), "~&@%+");
  EXPECT_EQ(features.ModeOfSymbol('%'), 'h');
  EXPECT_EQ(features.SymbolOfMode('q'), '~');
  EXPECT_EQ(features.ModeOfSymbol('#'), 0);
  EXPECT_EQ(features.CaseMapping(), TCaseMapping::Rfc1459);
  // MODES=20 is announced, but a line holds no more than 12 changes, so the answer is capped at
  // 12.
  EXPECT_EQ(features.ModesPerLine(), 12u);  // 20 announced; a line holds no more than 12
  EXPECT_EQ(features.NickLength(), 30u);
  EXPECT_EQ(features.TargetsPerCommand("PRIVMSG"), 20u);
  EXPECT_EQ(features.TargetsPerCommand("KICK"), 1u);
  // "ACCEPT:" has an empty count, which reads as no limit, given as 0. A command that is not
  // listed keeps the single target.
  EXPECT_EQ(features.TargetsPerCommand("ACCEPT"), 0u);  // no limit
  EXPECT_EQ(features.TargetsPerCommand("JOIN"), 1u);    // not listed
  EXPECT_EQ(features.MonitorLimit(), 30u);
  EXPECT_EQ(features.Value("CHANTYPES"), "#");
  EXPECT_FALSE(features.Value("EXCEPTS"));

  // CHANMODES groups are read in order as List, Setting, SetOnly and Flag: b and g fall in the
  // first group, k in the second, l and f in the third, m in the fourth. Prefix modes a and h are
  // Member, and W, listed nowhere, is Unknown.
  const struct {
    char mode;
    TChannelModeKind kind;
  } kinds[] = {{'b', TChannelModeKind::List},    {'g', TChannelModeKind::List},
               {'k', TChannelModeKind::Setting}, {'l', TChannelModeKind::SetOnly},
               {'f', TChannelModeKind::SetOnly}, {'m', TChannelModeKind::Flag},
               {'a', TChannelModeKind::Member},  {'h', TChannelModeKind::Member},
               {'W', TChannelModeKind::Unknown}};
  for (const auto& k : kinds) EXPECT_EQ(features.ModeKind(k.mode), k.kind) << k.mode;
}

TEST(ServerFeaturesTest, ChannelTypesAddToTheOldOnes) {
  const TServerFeatures features = Announced({"CHANTYPES=#&+"});
  EXPECT_TRUE(features.IsChannel("+modeless"));
  EXPECT_TRUE(features.IsChannel("!ABCDEchan"));  // the old kinds stay channels
  EXPECT_FALSE(features.IsChannel("bob"));
}

TEST(ServerFeaturesTest, CaseMappingsFoldAsTheyName) {
  const struct {
    TCaseMapping mapping;
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {TCaseMapping::Rfc1459, "[Bob]", "{bob}", true},
      {TCaseMapping::Rfc1459, "a\\b", "A|B", true},
      {TCaseMapping::Rfc1459, "x~", "X^", true},
      {TCaseMapping::StrictRfc1459, "[Bob]", "{bob}", true},
      {TCaseMapping::StrictRfc1459, "x~", "X^", false},
      {TCaseMapping::Ascii, "[Bob]", "{bob}", false},
      {TCaseMapping::Ascii, "Bob", "bOB", true},
      {TCaseMapping::Ascii, "bob", "bob_", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SameNameUnder(c.mapping, c.a, c.b), c.same) << c.a << " " << c.b;

  EXPECT_EQ(Announced({"CASEMAPPING=ascii"}).CaseMapping(), TCaseMapping::Ascii);
  EXPECT_EQ(Announced({"CASEMAPPING=strict-rfc1459"}).CaseMapping(), TCaseMapping::StrictRfc1459);
  // An unrecognised mapping name leaves rfc1459 in force.
  EXPECT_EQ(Announced({"CASEMAPPING=rfc7613"}).CaseMapping(), TCaseMapping::Rfc1459);
}

// A server can take a token back, and what it governed is as of old.
TEST(ServerFeaturesTest, WithdrawnTokensGoBackToTheOldRule) {
  // The second line withdraws all three tokens, so each value returns to its default and Value no
  // longer finds MODES.
  TServerFeatures features = Announced({"PREFIX=(qov)~@+ MODES=6 CHANTYPES=#+", "-PREFIX -MODES -CHANTYPES"});
  EXPECT_EQ(features.PrefixModes(), "ov");
  EXPECT_EQ(features.ModesPerLine(), 3u);
  EXPECT_FALSE(features.IsChannel("+x"));
  EXPECT_FALSE(features.Value("MODES"));

  // MODES with no value is capped at the 12 a line holds, MONITOR with no value gives kUnlimited,
  // and an empty PREFIX leaves no prefix modes at all.
  features = Announced({"MODES"});  // no number: no limit but the line's
  EXPECT_EQ(features.ModesPerLine(), 12u);
  features = Announced({"MONITOR"});
  EXPECT_EQ(features.MonitorLimit(), TServerFeatures::kUnlimited);
  features = Announced({"PREFIX="});  // nobody carries a mark
  EXPECT_EQ(features.PrefixModes(), "");
  EXPECT_EQ(features.ModeOfSymbol('@'), 0);

  // Reset brings back the defaults.
  features.Reset();
  EXPECT_EQ(features.PrefixModes(), "ov");
}

// What a hostile or broken server announces cannot make marks of spaces,
// letters that repeat, or more marks than a member could carry.
TEST(ServerFeaturesTest, MalformedValuesKeepTheOldRule) {
  // Every row breaks its token: symbol and letter counts that differ, a missing parenthesis, a
  // repeated letter, nine prefixes, commas, a non-number or negative count, or a control byte in
  // CHANMODES. In each case the defaults stay.
  const char* const broken[] = {
      "PREFIX=(ov)@",          "PREFIX=(ov@+",           "PREFIX=ov)@+",
      "PREFIX=(oo)@+",         "PREFIX=(abcdefghi)123456789",
      "PREFIX=(o,v)@,+",       "MODES=lots",             "MODES=-4",
      "NICKLEN=x",             "CHANMODES=b,k,,\x01",
  };
  for (const char* tokens : broken) {
    const TServerFeatures features = Announced({tokens});
    EXPECT_EQ(features.PrefixModes(), "ov") << tokens;
    EXPECT_EQ(features.PrefixSymbols(), "@+") << tokens;
    EXPECT_EQ(features.ModesPerLine(), 3u) << tokens;
    EXPECT_EQ(features.NickLength(), 0u) << tokens;
    EXPECT_EQ(features.ModeKind('b'), TChannelModeKind::Unknown) << tokens;
  }
  // The old 005 that sent users elsewhere is no list of tokens.
  TServerFeatures bounce;
  // A 005 with only a trailing text has no tokens, so no word of it is taken.
  bounce.Take(TIRCEvent(":irc.test 005 mario :Try server irc.elsewhere, port 6667", false));
  EXPECT_FALSE(bounce.Value("Try"));
  // Tokens beyond the bound are not kept.
  std::string many;
  // 400 tokens are built; substr(1) drops the leading space. The first token is kept and the last
  // is beyond the bound.
  for (int i = 0; i < 400; ++i) many += " T" + std::to_string(i) + "=" + std::to_string(i);
  const TServerFeatures flooded = Announced({many.substr(1)});
  EXPECT_TRUE(flooded.Value("T0"));
  EXPECT_FALSE(flooded.Value("T399"));
}

}  // namespace
