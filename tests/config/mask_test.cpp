/*
 * Tests IRC wildcard matching, comma-list matching, the check for masks no address escapes, and
 * the building of ban masks. MatchMask folds case the IRC way and treats '*' and '?' as wildcards.
 * As the rows show, it never backtracks: after a '*', a literal is taken at its first occurrence,
 * found by a search that still copes with partial matches. MakeMaskType packs four levels (nick,
 * user, host, domain) that MaskTypeField reads back, and BuildMask applies such a type to a
 * nick!user@host address.
 */
#include "config/mask.h"

#include <gtest/gtest.h>

struct MaskCase {
  const char* mask;
  const char* text;
  bool matches;
};

class MatchMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MatchMaskTest, Matches) {
  const MaskCase& c = GetParam();
  // The message shows both strings, since every row runs through this one body.
  EXPECT_EQ(MatchMask(c.mask, c.text), c.matches) << c.mask << " vs " << c.text;
}

// '*a?c' fails on 'aabc' because the 'a' is taken at index 0, leaving '?' on 'a' and 'c' against
// 'b'. '*.it' matches 'host.it.example' because text after a literal that follows '*' is not
// checked, while 'abc' against 'abcd' without a '*' fails. '*aab' on 'aaab' needs the search to
// resume inside the failed 'aa' match. The two long masks hold more letters than the stack table,
// so the other storage path is exercised. An empty mask matches only empty text, and '{' against
// '[' matches while '~' against '^' does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchMaskTest,
    ::testing::Values(
        MaskCase{"*!*@*", "nick!user@host.example", true},
        MaskCase{"nick!*@*", "NICK!x@y", true},                // case folding
        MaskCase{"ni?k!*@*", "nick!x@y", true},
        MaskCase{"ni?k!*@*", "nik!x@y", false},
        MaskCase{"a?", "a", true},                              // a trailing ? takes zero or one
        MaskCase{"a?", "ab", true},
        MaskCase{"a?", "abc", false},
        MaskCase{"*a?c", "aabc", false},                        // first occurrence only, no backtracking
        MaskCase{"*.it", "host.it.example", true},              // a literal after * needs no end anchor
        MaskCase{"*.it", "host.com", false},
        MaskCase{"*?x", "ax", true},                            // only the ? before x governs it
        MaskCase{"*?x", "abx", false},
        MaskCase{"?a", "aa", false},                            // the first "a" is at the first character
        MaskCase{"?a", "ba", true},
        MaskCase{"*aab", "aaab", true},                         // the search falls back inside a partial match
        MaskCase{"*abac", "ababac", true},
        // A literal too long for the search table on the stack.
        MaskCase{"*aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab",
                 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", true},
        MaskCase{"*aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab",
                 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        MaskCase{"", "", true},
        MaskCase{"", "a", false},
        MaskCase{"*", "", true},
        MaskCase{"abc", "abcd", false},
        MaskCase{"abc", "ABC", true},
        MaskCase{"a{b", "A[B", true},                           // { and [ are the same letter
        MaskCase{"a~b", "a^b", false}));

// Items are split on commas and trimmed before matching, and an empty list matches nothing.
TEST(MatchesAnyInListTest, ItemsAreTrimmedAndFirstHitWins) {
  EXPECT_TRUE(MatchesAnyInList("#foo, #b*r ,#x", "#bar"));
  EXPECT_FALSE(MatchesAnyInList("#foo,#x", "#bar"));
  EXPECT_FALSE(MatchesAnyInList("", "#bar"));
}

TEST(MatchesEveryoneTest, OnlyMasksThatNoAddressEscapes) {
  const struct {
    const char* mask;
    bool everyone;
  } cases[] = {
      {"*!*@*", true},  {"*", true},       {" *!*@* ", true}, {"*@*", true},     {"*!*", true},
      {"**!*@**", true}, {"nick!*@*", false}, {"*!*@*.it", false}, {"?!*@*", false},
      {"*!?@*", false}, {"", false},       {"!@", false},     {"*!user@*", false},
      // The matcher never backtracks: "*?" then "!" wants the "!" second, so
      // this one misses every nick longer than one letter.
      {"*?!*@*", false},
  };
  // Only stars with the '!' and '@' separators, after trimming, count. Any '?' or literal makes
  // the mask false, and so does a mask with no star at all.
  for (const auto& c : cases) EXPECT_EQ(MatchesEveryone(c.mask), c.everyone) << c.mask;
}

// Preset 0 sets only the nick level to 3, and preset 10 sets user, host and domain to 3. Numbers
// outside the presets, such as 11 and -1, fall back to preset 0. The field index follows
// MakeMaskType's argument order.
TEST(MaskTypeTest, PresetsAndFields) {
  EXPECT_EQ(PresetMaskType(0), MakeMaskType(3, 0, 0, 0));
  EXPECT_EQ(PresetMaskType(10), MakeMaskType(0, 3, 3, 3));
  EXPECT_EQ(PresetMaskType(11), PresetMaskType(0));
  EXPECT_EQ(PresetMaskType(-1), PresetMaskType(0));
  const std::uint8_t t = MakeMaskType(1, 2, 3, 0);
  EXPECT_EQ(MaskTypeField(t, 0), 1);
  EXPECT_EQ(MaskTypeField(t, 1), 2);
  EXPECT_EQ(MaskTypeField(t, 2), 3);
  EXPECT_EQ(MaskTypeField(t, 3), 0);
}

struct BuildCase {
  const char* address;
  int nick, user, host, domain;
  const char* mask;
};

class BuildMaskTest : public ::testing::TestWithParam<BuildCase> {};

TEST_P(BuildMaskTest, Builds) {
  const BuildCase& c = GetParam();
  EXPECT_EQ(BuildMask(c.address, MakeMaskType(c.nick, c.user, c.host, c.domain)), c.mask);
}

// Nick 3 and user 3 become '*', nick 1 stars the first letter, and user 2 stars the last. On
// names, host 3 stars the first label, host 1 and 2 star its digits and dashes (host 1 stars its
// first letter when it has none), and domain 2 stars the last letter. For IPv4, host 3 stars the
// last two numbers, host 1 the last, and domain 1 the second. A one-label host is starred whole by
// host 3 and kept by domain 3, and an empty nick stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildMaskTest,
    ::testing::Values(
        BuildCase{"nick!user@ppp12.isp.example", 3, 3, 3, 0, "*!*@*.isp.example"},
        BuildCase{"nick!user@ppp12.isp.example", 3, 3, 1, 0, "*!*@ppp*.isp.example"},
        BuildCase{"nick!user@ppp12.isp.example", 0, 3, 3, 3, "nick!*@*"},
        BuildCase{"nick!user@ppp123-45.isp.example", 0, 0, 2, 0, "nick!user@ppp*.isp.example"},
        BuildCase{"nick!user@a1-2b.isp.example", 0, 0, 1, 0, "nick!user@a*b.isp.example"},
        BuildCase{"nick!user@host.isp.example", 0, 0, 1, 0, "nick!user@*ost.isp.example"},
        BuildCase{"nick!user@host.isp.example", 1, 2, 0, 2, "*ick!use*@host.isp.exampl*"},
        BuildCase{"nick!user@10.1.2.3", 0, 0, 3, 3, "nick!user@*"},
        BuildCase{"nick!user@10.1.2.3", 0, 0, 3, 0, "nick!user@10.1.*"},
        BuildCase{"nick!user@10.1.2.3", 0, 0, 1, 0, "nick!user@10.1.2.*"},
        BuildCase{"nick!user@10.1.2.3", 0, 0, 0, 1, "nick!user@10.*.2.3"},
        BuildCase{"!user@host.example", 2, 0, 0, 0, "!user@host.example"},
        BuildCase{"nick!user@localhost", 0, 0, 3, 0, "nick!user@*"},
        BuildCase{"nick!user@example", 0, 0, 0, 3, "nick!user@example"}));

TEST(BuildMaskTest, SpecialTypes) {
  // Type 0 leaves the address as it is, and type 255 always gives '*!*@*'.
  EXPECT_EQ(BuildMask("nick!user@host", 0), "nick!user@host");
  EXPECT_EQ(BuildMask("nick!user@host", 255), "*!*@*");
}
