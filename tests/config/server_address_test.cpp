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
      // A secure port keeps its "+".
      {"irc.example.org:+6697", true, "irc.example.org", "+6697"},
      {"127.0.0.1:+6697", true, "127.0.0.1", "+6697"},
      {"[::1]:+6697", true, "::1", "+6697"},
      {" [2001:db8::1]:+1 ", true, "2001:db8::1", "+1"},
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
      {"irc.example.org:+", false, "", ""},
      {"irc.example.org:++6697", false, "", ""},
      {"irc.example.org:+0", false, "", ""},
      {"irc.example.org:+ 6697", false, "", ""},
      {"irc.example.org: +6697", false, "", ""},
      {"irc.example.org:-6697", false, "", ""},
      {"irc.example.org:6697+", false, "", ""},
      {"[::1]:+65536", false, "", ""},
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

TEST(ServerAddress, PortsAreNumbersWithAnOptionalSecureMark) {
  struct PortCase {
    const char* text;
    bool valid;
    int number;  // when valid
    bool secure;
  };
  const PortCase cases[] = {
      {"6667", true, 6667, false},
      {"1", true, 1, false},
      {"65535", true, 65535, false},
      {"06667", true, 6667, false},
      {"+6697", true, 6697, true},
      {"+1", true, 1, true},
      {"+65535", true, 65535, true},
      {"", false, 0, false},
      {"+", false, 0, false},
      {"++6697", false, 0, false},
      {"+0", false, 0, false},
      {"0", false, 0, false},
      {"65536", false, 0, false},
      {"+65536", false, 0, false},
      {"+99999", false, 0, false},
      {"123456", false, 0, false},
      {"+ 6697", false, 0, false},
      {" +6697", false, 0, false},
      {"+6697 ", false, 0, false},
      {"+-6697", false, 0, false},
      {"-6697", false, 0, false},
      {"6697+", false, 0, false},
      {"66x7", false, 0, false},
  };
  for (const PortCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    const auto parsed = ParseServerPort(c.text);
    EXPECT_EQ(ValidServerPort(c.text), c.valid);
    ASSERT_EQ(parsed.has_value(), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(parsed->number, c.number);
    EXPECT_EQ(parsed->secure, c.secure);
  }
  EXPECT_EQ(ServerPortText({6697, true}), "+6697");
  EXPECT_EQ(ServerPortText({6667, false}), "6667");
}

TEST(ServerAddress, TheSecureMarkIsPutOnAndTakenOff) {
  struct MarkCase {
    const char* port;
    bool secure;
    const char* after;
  };
  const MarkCase cases[] = {
      {"6697", true, "+6697"},   {"+6697", true, "+6697"}, {"+6697", false, "6697"},
      {"6667", false, "6667"},   {"", true, "+"},          {"+", false, ""},
      {"++6697", false, "6697"}, {"66x", true, "+66x"},  // what is not yet a port stays as typed
  };
  for (const MarkCase& c : cases)
    EXPECT_EQ(WithSecureMark(c.port, c.secure), c.after) << c.port << (c.secure ? " on" : " off");
}

// The dialogs' box reads and sets the port used: the one written with the
// address when there is one, else the port field's.
TEST(ServerAddress, TheSecureBoxFollowsThePortThatIsUsed) {
  struct FieldsCase {
    const char* address;
    const char* port;
    bool secure;          // what the box shows
    const char* address_on;  // after ticking it
    const char* port_on;
    const char* address_off;  // after unticking it
    const char* port_off;
  };
  const FieldsCase cases[] = {
      {"irc.example.org", "6667", false, "irc.example.org", "+6667", "irc.example.org", "6667"},
      {"irc.example.org", "+6697", true, "irc.example.org", "+6697", "irc.example.org", "6697"},
      {"irc.example.org", " +6697 ", true, "irc.example.org", "+6697", "irc.example.org", "6697"},
      {"irc.example.org", "+", true, "irc.example.org", "+", "irc.example.org", ""},
      {"irc.example.org:+6697", "6667", true, "irc.example.org:+6697", "6667", "irc.example.org:6697", "6667"},
      {"irc.example.org:7000", "+6697", false, "irc.example.org:+7000", "+6697", "irc.example.org:7000", "+6697"},
      {"[::1]:6667", "", false, "[::1]:+6667", "", "[::1]:6667", ""},
      {"::1", "6667", false, "::1", "+6667", "::1", "6667"},
      {"a b", "+6697", true, "a b", "+6697", "a b", "6697"},  // no address: the port field
  };
  for (const FieldsCase& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " / " + c.port);
    EXPECT_EQ(SecureServerFields(c.address, c.port), c.secure);
    std::string address = c.address, port = c.port;
    MarkServerFieldsSecure(address, port, true);
    EXPECT_EQ(address, c.address_on);
    EXPECT_EQ(port, c.port_on);
    EXPECT_TRUE(SecureServerFields(address, port));
    address = c.address, port = c.port;
    MarkServerFieldsSecure(address, port, false);
    EXPECT_EQ(address, c.address_off);
    EXPECT_EQ(port, c.port_off);
    EXPECT_FALSE(SecureServerFields(address, port));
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
  // A secure server reads with its "+", however its port was written.
  EXPECT_EQ(ServerWhere("irc.example.org", "+6697"), "irc.example.org:+6697");
  EXPECT_EQ(ServerWhere("irc.example.org", "+06697"), "irc.example.org:+6697");
  EXPECT_EQ(ServerWhere("[::1]:+6697", "6667"), "[::1]:+6697");
  EXPECT_EQ(ServerWhere("127.0.0.1", "+6697"), "127.0.0.1:+6697");
  EXPECT_EQ(ServerWhere("irc.example.org", "+"), "irc.example.org:+");  // as written when no port
  EXPECT_EQ(ServerChoiceCaption("Casa|Sicuro|irc.example.org|+6697"), "Casa - Sicuro [irc.example.org:+6697]");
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
