/*
 * Checks the reading of irc and ircs links, the scheme test that tells a link from other words,
 * and the rule that picks which open connection may carry a parsed link. ParseIrcUrl yields a
 * TIrcUrl or nothing. Its refused rows cover wrong schemes, missing hosts, ports out of range, and
 * channels that would put spaces, line breaks or commas into a command. IrcUrlServedBy takes a
 * parsed link and a ConnectionEndpoint built from the address as typed, a port and a TLS flag.
 */
#include "config/irc_url.h"

#include <gtest/gtest.h>

namespace {

// The rows give the TIrcUrl fields in this order: host, port, TLS flag, channel, key and nick. The
// scheme's case is ignored and the host's case is kept. A channel without a prefix gains '#'.
// Either ircs or a '+' port sets the TLS flag, and ircs without a port gets 6697.
TEST(IrcUrl, ReadsTheLinksOtherProgramsHandOver) {
  struct Case {
    const char* text;
    // An empty optional means the text must be refused.
    std::optional<TIrcUrl> url;
  };
  // The key may follow '?' bare or as key=. The ',needkey' flag is dropped, and ',isnick' moves
  // the name to the nick field and leaves no channel. Escapes are decoded before the checks, so
  // '%23' gives the '#' and '%2C' gives a refused comma. A cut-short escape is refused, and so is
  // a channel that is only '#'.
  const Case cases[] = {
      {"irc://irc.example.org", TIrcUrl{"irc.example.org", 6667, false, "", "", ""}},
      {"irc://irc.example.org/", TIrcUrl{"irc.example.org", 6667, false, "", "", ""}},
      {"IRC://Irc.Example.org/murmel", TIrcUrl{"Irc.Example.org", 6667, false, "#murmel", "", ""}},
      {"ircs://irc.example.org/murmel", TIrcUrl{"irc.example.org", 6697, true, "#murmel", "", ""}},
      {"ircs://irc.example.org:7000/#murmel", TIrcUrl{"irc.example.org", 7000, true, "#murmel", "", ""}},
      {"irc://irc.example.org:+6697/%23murmel", TIrcUrl{"irc.example.org", 6697, true, "#murmel", "", ""}},
      {"irc://[::1]:6668/&locale", TIrcUrl{"::1", 6668, false, "&locale", "", ""}},
      {"irc://127.0.0.1/segreto?chiave", TIrcUrl{"127.0.0.1", 6667, false, "#segreto", "chiave", ""}},
      {"irc://127.0.0.1/segreto,needkey?key=chiave", TIrcUrl{"127.0.0.1", 6667, false, "#segreto", "chiave", ""}},
      {"irc://irc.example.org/anna,isnick", TIrcUrl{"irc.example.org", 6667, false, "", "", "anna"}},
      {"irc://io@irc.example.org/c", TIrcUrl{"irc.example.org", 6667, false, "#c", "", ""}},
      {"irc://irc.example.org/caff%C3%A8", TIrcUrl{"irc.example.org", 6667, false, "#caff\xC3\xA8", "", ""}},
      // Not links, or links that would put what the protocol cannot carry
      // into a command.
      {"http://irc.example.org/murmel", std::nullopt},
      {"irc:/irc.example.org", std::nullopt},
      {"irc://", std::nullopt},
      {"irc:///murmel", std::nullopt},
      {"irc://irc.example.org:0/c", std::nullopt},
      {"irc://irc.example.org:99999/c", std::nullopt},
      {"irc://irc.example.org:porta/c", std::nullopt},
      {"irc://irc example.org/c", std::nullopt},
      {"irc://irc.example.org/a%20b", std::nullopt},
      {"irc://irc.example.org/a%0D%0AQUIT", std::nullopt},
      {"irc://irc.example.org/a,b", std::nullopt},
      {"irc://irc.example.org/a%2Cb", std::nullopt},
      {"irc://irc.example.org/a%2", std::nullopt},
      {"irc://irc.example.org/c?a%20b", std::nullopt},
      {"irc://irc.example.org/%23", std::nullopt},
      {"irc://irc.example.org/#c,isnick", std::nullopt},
      {"irc://irc.example.org/?chiave", std::nullopt},
  };
  // The message names the link, because a single loop checks every row.
  for (const Case& c : cases) EXPECT_EQ(ParseIrcUrl(c.text), c.url) << c.text;
  // A 3000-letter channel is refused, so over-long names never reach a command.
  EXPECT_EQ(ParseIrcUrl("irc://irc.example.org/" + std::string(3000, 'a')), std::nullopt);
}

TEST(IrcUrl, TheSchemeAloneSaysWhatWasMeant) {
  EXPECT_TRUE(LooksLikeIrcUrl("IRCS://x"));
  EXPECT_TRUE(LooksLikeIrcUrl("irc://"));
  EXPECT_FALSE(LooksLikeIrcUrl("--home"));
  EXPECT_FALSE(LooksLikeIrcUrl("ircx://a"));
}

// Which open connection carries a link: the connection's address and port
// as the user's settings hold them, and whether it is over TLS. A server's
// own name for itself never counts, so it is not a column here.
TEST(IrcUrl, ALinkGoesOnlyToTheServerAndPortItNames) {
  // The address is the one the settings hold, and it may carry its own port, with or without '+'.
  const struct {
    const char* link;
    const char* address;  // as typed, perhaps with its port
    int port;
    bool secure;
    bool served;
  } cases[] = {
      {"irc://irc.example.org/c", "irc.example.org", 6667, false, true},
      {"irc://IRC.Example.ORG/c", "irc.example.org", 6667, false, true},
      {"irc://irc.example.org/c", "irc.example.org", 6668, false, false},
      {"irc://irc.example.org:7000/c", "irc.example.org:7000", 6667, false, true},
      {"irc://irc.example.org:7000/c", "irc.example.org", 7000, false, true},
      // TLS serves a plain link too; a plain connection never an ircs one.
      {"irc://irc.example.org:6697/c", "irc.example.org", 6697, true, true},
      {"ircs://irc.example.org/c", "irc.example.org", 6697, false, false},
      {"ircs://irc.example.org/c", "irc.example.org", 6697, true, true},
      {"ircs://irc.example.org/c", "irc.example.org:+6697", 6667, false, true},
      {"ircs://127.0.0.1:6697/c", "127.0.0.1", 6667, false, false},
      {"ircs://127.0.0.1:6697/c", "127.0.0.1:6667", 6697, true, false},
      {"irc://[::1]:6667/c", "::1", 6667, false, true},
      {"irc://[::1]:6667/c", "[::1]:6667", 1, false, true},
      {"irc://[::1]:6667/c", "127.0.0.1", 6667, false, false},
      // Another host, whatever it has in common with the named one.
      {"irc://irc.bank.example/c", "irc.bank.example.evil.org", 6667, false, false},
      {"irc://irc.bank.example/c", "bank.example", 6667, false, false},
      {"irc://irc.bank.example/c", "", 6667, false, false},
  };
  for (const auto& c : cases) {
    // The trace labels any failure with the row's link, address, port and TLS flag.
    SCOPED_TRACE(std::string(c.link) + " on " + c.address + " " + std::to_string(c.port) + (c.secure ? " TLS" : ""));
    const auto url = ParseIrcUrl(c.link);
    // ASSERT ends the test if a table link fails to parse, before the empty optional would be
    // dereferenced.
    ASSERT_TRUE(url);
    // A port written in the address wins over the port column. 'irc.example.org:+6697' with port
    // 6667 therefore serves an ircs link, because the '+' marks TLS. Hosts match whole and without
    // regard to case, so neither a longer name nor a parent domain serves the link, and an empty
    // address serves nothing.
    EXPECT_EQ(IrcUrlServedBy(*url, ConnectionEndpoint(c.address, c.port, c.secure)), c.served);
  }
}

}  // namespace
