/*
 * Checks how TIRCEvent splits one raw IRC line into a prefix, a command and a parameter string,
 * and how it reads single parameters, tails of the parameters, the nick and user@host of the
 * prefix, and case-insensitive command and wildcard matches. The table-driven suite covers odd
 * shapes: no prefix, no parameters, a prefix alone, doubled spaces and an empty line.
 */
#include "irc/protocol/irc_event.h"

#include <gtest/gtest.h>

TEST(IRCEventTest, ParsesAPrefixedLine) {
  TIRCEvent e(":bob!bob@host.example PRIVMSG #chat :hello: world", false);
  EXPECT_EQ(e.Prefix(), "bob!bob@host.example");
  EXPECT_EQ(e.Nick(), "bob");
  EXPECT_EQ(e.UserHost(), "bob@host.example");
  EXPECT_EQ(e.Command(), "PRIVMSG");
  EXPECT_EQ(e.Params(), "#chat :hello: world");
  EXPECT_EQ(e.ParamCount(), 2);
  EXPECT_EQ(e.Param(1), "#chat");
  // The trailing parameter after " :" keeps its own colons and spaces, so the count stays 2 and
  // Param(2) is the whole "hello: world".
  EXPECT_EQ(e.Param(2), "hello: world");
  // An index past the count gives an empty string, not an error.
  EXPECT_EQ(e.Param(3), "");
  EXPECT_EQ(e.ParamsFrom(1), "#chat :hello: world");
  EXPECT_EQ(e.ParamsFrom(2), "hello: world");
  EXPECT_TRUE(e.Is("privmsg"));
  // The second argument is a wildcard pattern over the parameter string, checked only when the
  // command matches.
  EXPECT_TRUE(e.Matches("PRIVMSG", "#* :*"));
  EXPECT_FALSE(e.Matches("NOTICE", "#* :*"));
  EXPECT_TRUE(e.MatchesLine(":bob!*"));
}

struct ShapeCase {
  const char* line;
  const char* prefix;
  const char* command;
  const char* params;
  int count;
};

class IRCEventShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(IRCEventShapeTest, Shape) {
  const ShapeCase& c = GetParam();
  TIRCEvent e(c.line, false);
  EXPECT_EQ(e.Prefix(), c.prefix);
  EXPECT_EQ(e.Command(), c.command);
  EXPECT_EQ(e.Params(), c.params);
  EXPECT_EQ(e.ParamCount(), c.count);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IRCEventShapeTest,
    ::testing::Values(ShapeCase{"PING :irc.example", "", "PING", ":irc.example", 1},
                      ShapeCase{"QUIT", "", "QUIT", "", 0},  // a command without parameters
                      ShapeCase{":server.example", "server.example", "", "", 0},
                      ShapeCase{":server NOTICE", "server", "NOTICE", "", 0},
                      ShapeCase{":bob!b@h AWAY", "bob!b@h", "AWAY", "", 0},
                      ShapeCase{":s 001 me :Welcome", "s", "001", "me :Welcome", 2},
                      ShapeCase{":s MODE #c  +o", "s", "MODE", "#c  +o", 3},  // two spaces: an empty parameter
                      ShapeCase{":s 353 me = #c :@a +b c", "s", "353", "me = #c :@a +b c", 4},
                      ShapeCase{"", "", "", "", 0}));

TEST(IRCEventTest, EmptyParameterBetweenTwoSpaces) {
  TIRCEvent e(":s MODE #c  +o", false);
  EXPECT_EQ(e.Param(2), "");
  // Each single space separates, so "#c  +o" has an empty parameter 2, and ParamsFrom(2) starts at
  // it and keeps the space before "+o".
  EXPECT_EQ(e.Param(3), "+o");
  EXPECT_EQ(e.ParamsFrom(2), " +o");
}

TEST(IRCEventTest, PrefixWithoutBang) {
  TIRCEvent e(":irc.server.example 001 me :hi", false);
  // Without a '!', the whole prefix counts as the nick.
  EXPECT_EQ(e.Nick(), "irc.server.example");
  EXPECT_EQ(e.UserHost(), "");
  // Parameters count from 1: index 0 and any index past the count give an empty string.
  EXPECT_EQ(e.Param(0), "");
  EXPECT_EQ(e.ParamsFrom(5), "");
}
