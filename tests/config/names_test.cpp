/*
 * Tests the IRC name helpers: case folding in which '|', '{' and '}' pair with '\', '[' and ']'
 * while '~' stays; name comparison and the byte weights the nick list sorts by; the '@' and '+'
 * prefixes; channel and dotted-address tests; comma lists; text search; and splitting of
 * nick!user@host.
 */
#include "config/names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(NamesTest, IrcCaseFolding) {
  EXPECT_EQ(IRCUpperCase('|'), '\\');
  EXPECT_EQ(IRCUpperCase('{'), '[');
  EXPECT_EQ(IRCUpperCase('}'), ']');
  EXPECT_EQ(IRCUpperCase('~'), '~');
  EXPECT_EQ(IRCLowerCase('\\'), '|');
  EXPECT_EQ(IRCUpperCase(std::string("a|b\xE8")), "A\\B\xE8");  // bytes above 127 stay
  EXPECT_TRUE(SameName("Nick|Away", "NICK\\away"));
  EXPECT_FALSE(SameName("a~b", "a^b"));
  EXPECT_FALSE(SameName("abc", "abcd"));
}

// The nick list keeps the weights and compares bytes: the order must be
// exactly CompareNames's, prefixes, case pairs and high bytes included.
TEST(NamesTest, WeightsCompareAsTheNamesDo) {
  // Every ordered pair is compared, mixing prefixes, names that start other names, case and
  // bracket pairs, punctuation, high bytes and the empty name.
  const std::vector<std::string> names = {"@zed", "+anna", "anna", "ANNA", "ann", "[x]", "{x}", "\\q", "|q",
                                          "!bang", "\"quote", "x!y", "b-c", "b_c", "\xC3\xA8lla", "z", "", "~a"};
  // Only the sign of compare carries meaning, so it is mapped to -1, 0 or 1.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const std::string& a : names)
    for (const std::string& b : names)
      EXPECT_EQ(sign(NameWeights(a).compare(NameWeights(b))), CompareNames(a, b)) << a << " vs " << b;
}

TEST(NamesTest, CompareNamesPutsOpsThenVoicedThenOthers) {
  std::vector<std::string> names = {"abc", "+abc", "@zed", "Bob", "+Al", "@al", "bo"};
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareNames(a, b) < 0; });
  // Ops sort first, then voiced nicks, then the rest, each group by folded name, and a shorter
  // name sorts before a longer one it starts ('bo' before 'Bob').
  EXPECT_EQ(names, (std::vector<std::string>{"@al", "@zed", "+abc", "+Al", "abc", "bo", "Bob"}));
  EXPECT_EQ(CompareNames("ABC", "abc"), 0);
  EXPECT_LT(CompareNames("ab", "abc"), 0);
}

TEST(NamesTest, NickPrefixes) {
  EXPECT_EQ(StripNickPrefix("@bob"), "bob");
  EXPECT_EQ(StripNickPrefix("+bob"), "bob");
  EXPECT_EQ(StripNickPrefix("bob"), "bob");
  // An op prefix replaces a voice prefix, but a voice prefix never replaces an op prefix.
  EXPECT_EQ(MakeOpNick("+bob"), "@bob");
  EXPECT_EQ(MakeOpNick("@bob"), "@bob");
  EXPECT_EQ(MakeOpNick("bob"), "@bob");
  EXPECT_EQ(MakeVoicedNick("bob"), "+bob");
  EXPECT_EQ(MakeVoicedNick("@bob"), "@bob");
  EXPECT_TRUE(IsOpNick("@x"));
  EXPECT_TRUE(IsVoicedNick("+x"));
  EXPECT_FALSE(IsOpNick(""));
}

TEST(NamesTest, ChannelAndAddressTests) {
  // Leading blanks are skipped, and '#', '!' and '&' all start a channel.
  EXPECT_TRUE(IsChannelName("  #chat"));
  EXPECT_TRUE(IsChannelName("!chan"));
  EXPECT_TRUE(IsChannelName("&local"));
  EXPECT_FALSE(IsChannelName("bob"));
  EXPECT_FALSE(IsChannelName(""));
  // An empty text counts as dotted, but five parts or a letter do not.
  EXPECT_TRUE(IsDottedAddress(""));
  EXPECT_TRUE(IsDottedAddress("1.2.3.4"));
  EXPECT_FALSE(IsDottedAddress("1.2.3.4.5"));
  EXPECT_FALSE(IsDottedAddress("1.2.x"));
}

TEST(NamesTest, ListsTextAndAddresses) {
  EXPECT_TRUE(InList("alice, Bob ,carol", "BOB"));
  EXPECT_FALSE(InList("alice,bob", "bo"));
  // The position counts from 1 and ignores case, so 0 means not found.
  EXPECT_EQ(ContainsText("Hello World", "world"), 7u);
  EXPECT_EQ(ContainsText("Hello", "x"), 0u);
  EXPECT_EQ(Trim(std::string("\t x y \r\n")), "x y");
  AddressParts a = SplitAddress("nick!user@host");
  EXPECT_EQ(a.nick, "nick");
  EXPECT_EQ(a.user, "user");
  EXPECT_EQ(a.host, "host");
  // A text without '!' or '@' goes wholly into nick.
  AddressParts b = SplitAddress("server.example");
  EXPECT_EQ(b.nick, "server.example");
  EXPECT_EQ(b.user, "");
  EXPECT_EQ(b.host, "");
}
