// How typed and stored server addresses are read: host names, IPv4 and
// IPv6 literals with or without brackets, with or without a port.
#include "config/server_address.h"

#include <gtest/gtest.h>

#include "config/server_networks.h"

namespace {

struct AddressCase {
  const char* text;
  bool valid;
  const char* host;  // when valid
  const char* port;
};

TEST(ServerAddress, FormsAreReadIntoHostAndPort) {
  const AddressCase cases[] = {
      // Literal IPv4, and the host names of the table.
      {"127.0.0.1", true, "127.0.0.1", ""},
      {"irc.example.org", true, "irc.example.org", ""},
      {"  irc.example.org  ", true, "irc.example.org", ""},
      // IPv6 literals, bare or in brackets.
      {"::1", true, "::1", ""},
      {"[::1]", true, "::1", ""},
      {"2001:db8::6667", true, "2001:db8::6667", ""},  // the last group is part of the address
      {"[2001:db8::1]", true, "2001:db8::1", ""},
      {"fe80::1%lo", true, "fe80::1%lo", ""},
      {"::ffff:192.0.2.1", true, "::ffff:192.0.2.1", ""},
      // Address and port in one field.
      {"irc.example.org:6667", true, "irc.example.org", "6667"},
      {"127.0.0.1:7000", true, "127.0.0.1", "7000"},
      {"[::1]:6667", true, "::1", "6667"},
      {"[2001:db8::1]:65535", true, "2001:db8::1", "65535"},
      // Not addresses.
      {"", false, "", ""},
      {"   ", false, "", ""},
      {"[::1", false, "", ""},
      {"::1]", false, "", ""},
      {"[]", false, "", ""},
      {"[irc.example.org]", false, "", ""},    // brackets belong to IPv6
      {"[127.0.0.1]:6667", false, "", ""},
      {"[::1]6667", false, "", ""},
      {"[::1]:", false, "", ""},
      {"[::1]:0", false, "", ""},
      {"irc.example.org:", false, "", ""},
      {":6667", false, "", ""},
      {"irc.example.org:66x", false, "", ""},
      {"irc.example.org:65536", false, "", ""},
      {"irc.example.org:+6697", false, "", ""},
      {"1:2:3", false, "", ""},                 // neither an IPv6 literal nor host:port
      {"::g", false, "", ""},
      {"fe80::1%", false, "", ""},
      {"irc example.org", false, "", ""},
      {"irc|example", false, "", ""},
      {"[::1]:6667:7000", false, "", ""},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = ParseServerAddress(c.text);
    ASSERT_EQ(parsed.has_value(), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(parsed->host, c.host);
    EXPECT_EQ(parsed->port, c.port);
  }
}

TEST(ServerAddress, EntriesAcceptWhatTheReaderReads) {
  // What a server entry or the connection dialog may hold: the same forms
  // (the callers trim first; blanks inside are refused).
  for (const char* good : {"127.0.0.1", "::1", "[::1]", "[::1]:6667", "irc.example.org:6667", "fe80::1%eth0"})
    EXPECT_TRUE(ValidServerAddress(good)) << good;
  for (const char* bad : {"", "[::1", "a b", "a|b", "[host]", "host:", "1:2:3", " ::1"})
    EXPECT_FALSE(ValidServerAddress(bad)) << bad;
}

TEST(ServerAddress, HostAndPortAreShownUnambiguously) {
  EXPECT_EQ(HostPortText("irc.example.org", "6667"), "irc.example.org:6667");
  EXPECT_EQ(HostPortText("::1", "6667"), "[::1]:6667");
  EXPECT_EQ(ServerWhere("[::1]", "6667"), "[::1]:6667");
  EXPECT_EQ(ServerWhere("::1", "6667"), "[::1]:6667");
  EXPECT_EQ(ServerWhere("irc.example.org:7000", "6667"), "irc.example.org:7000");  // the port used
  EXPECT_EQ(ServerChoiceCaption("Casa|Sei|::1|6667"), "Casa - Sei [[::1]:6667]");
  EXPECT_EQ(ServerChoiceCaption("IRCNet|Orb|open.ircnet.net|6669"), "IRCNet - Orb [open.ircnet.net:6669]");
}

}  // namespace

// The system's parser of IPv6 addresses stops at a zero byte: what follows
// one ("]:6497", anything) must not pass along with the address before it
// (found by the address fuzz target).
TEST(ServerAddress, AZeroByteEndsNoAddress) {
  using namespace std::string_view_literals;
  EXPECT_FALSE(ParseServerAddress("f::\0]:6497"sv));
  EXPECT_FALSE(ParseServerAddress("::1\0 x"sv));
  EXPECT_FALSE(IsIPv6Literal("::1\0"sv));
  EXPECT_TRUE(ParseServerAddress("::1"sv));
}
