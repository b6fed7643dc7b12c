// The words of DCC offers: addresses both ways, ports, the offered name, the
// name a received file may take, and the size shown in kilobytes.
#include <gtest/gtest.h>

#include "dcc/dcc_offer_text.h"

TEST(DccOfferTextTest, AddressesGoBothWays) {
  EXPECT_EQ(EncodeDccAddress("192.168.0.1"), "3232235521");
  EXPECT_EQ(DecodeDccAddress("3232235521"), 3232235521u);
  EXPECT_EQ(DottedDccAddress(DecodeDccAddress("3232235521")), "192.168.0.1");
  EXPECT_EQ(EncodeDccAddress("255.255.255.255"), "4294967295");
  EXPECT_EQ(DecodeDccAddress("4294967295"), 4294967295u);
  EXPECT_EQ(EncodeDccAddress("127.0.0.1"), "2130706433");
  EXPECT_EQ(DottedDccAddress(0), "");
}

TEST(DccOfferTextTest, AddressesThatAreNotNumbersAreZero) {
  struct Case {
    const char* text;
    std::uint32_t value;
  };
  const Case cases[] = {
      {"0", 0},          {"abc", 0},           {"", 0},          {"-1", 0},
      {" 16777217 ", 16777217},                // trimmed
      {"1.2.3.4", 0},                          // dotted is not what an offer carries
      {"32322355x1", 0}, {"x232235521", 0},    // the long form reads both pieces
      {"99999999999999999999999", 0},          // more digits than any number holds
      {"4294967296", 0},                       // 2^32 wraps to 0, as the writer's arithmetic
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeDccAddress(c.text), c.value) << c.text;
  EXPECT_EQ(EncodeDccAddress("a.b.c.d"), "0");
  EXPECT_EQ(EncodeDccAddress("10.x.0.1"), "167772161");
}

TEST(DccOfferTextTest, PortsBelow1024OrNotNumbersAreRefused) {
  EXPECT_EQ(DccOfferPort("5000"), 5000);
  EXPECT_EQ(DccOfferPort("1024"), 1024);
  EXPECT_EQ(DccOfferPort("65535"), 65535);
  for (const char* bad : {"1023", "0", "65536", "", "12ab", "-5000", "99999999999999999999999"})
    EXPECT_FALSE(DccOfferPort(bad).has_value()) << bad;
}

TEST(DccOfferTextTest, OfferedNamesLoseTheFolderAndSpaces) {
  EXPECT_EQ(DccOfferedName("/home/anna/my file.txt"), "my_file.txt");
  EXPECT_EQ(DccOfferedName("solo.txt"), "solo.txt");
}

TEST(DccOfferTextTest, OffersCarryNameAddressPortAndSize) {
  EXPECT_EQ(DccSendOffer("/home/anna/my file.txt", "192.168.0.1", 5000, 1500),
            "DCC SEND my_file.txt 3232235521 5000 1500");
  EXPECT_EQ(DccSendOffer("/tmp/big.iso", "127.0.0.1", 40000, 5000000000ull),
            "DCC SEND big.iso 2130706433 40000 5000000000");  // 64-bit sizes in full
  EXPECT_EQ(DccChatOffer("chat", "192.168.0.1", 1025), "DCC CHAT chat 3232235521 1025");
  EXPECT_EQ(DccConferenceOffer("192.168.0.1"), "DCC CHAT CONFERENCE 3232235521");
}

// A hostile offer never names a file outside the chosen folder.
TEST(DccOfferTextTest, ReceivedNamesAreTheLastComponentOrNothing) {
  struct Case {
    const char* offered;
    const char* safe;  // nullptr: refused
  };
  const Case cases[] = {
      {"foto.jpg", "foto.jpg"},
      {"../../etc/passwd", "passwd"},
      {"..\\..\\windows\\win.ini", "win.ini"},
      {"/etc/shadow", "shadow"},
      {"dir/", nullptr},
      {"..", nullptr},
      {".", nullptr},
      {"a/..", nullptr},
      {"", nullptr},
      {"bad\nname", nullptr},
      {"bell\x07", nullptr},
      {"del\x7F", nullptr},
      {"caffè.txt", "caffè.txt"},
  };
  for (const Case& c : cases) {
    const auto safe = DccSafeFileName(c.offered);
    if (c.safe)
      EXPECT_EQ(safe.value_or("(refused)"), c.safe) << c.offered;
    else
      EXPECT_FALSE(safe.has_value()) << c.offered;
  }
  EXPECT_FALSE(DccSafeFileName(std::string(256, 'a')).has_value());
  EXPECT_TRUE(DccSafeFileName(std::string(255, 'a')).has_value());
}

// Characters that show nothing but change how a name reads (a right-to-
// left override makes "foto\u202Egpj.exe" read "fotoexe.jpg") leave the
// name before it is shown or saved, and the caller hears of it.
TEST(DccOfferTextTest, InvisibleCharactersLeaveReceivedNames) {
  struct Case {
    const char* name;
    std::string offered;
    const char* safe;  // nullptr: refused
    bool cleaned;
  };
  const Case cases[] = {
      {"right-to-left override", "foto\u202Egpj.exe", "fotogpj.exe", true},
      {"every bidirectional control",
       "a\u061C\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069b.txt", "ab.txt", true},
      {"zero-width characters and word joiners", "a\u200B\u200C\u200Db\u2060\u2061\u2062\u2063\u2064.txt", "ab.txt", true},
      {"byte-order mark and soft hyphen", "\uFEFFdoc\u00ADumento.pdf", "documento.pdf", true},
      {"language tags", "x\U000E0001\U000E0041\U000E007F.txt", "x.txt", true},
      {"dots made of hidden ones", ".\u200B.", nullptr, true},
      {"a folder hidden behind a joiner", "..\u200D/\u202Epasswd", "passwd", true},
      {"nothing but invisible", "\u202E\u200B", nullptr, true},
      {"visible letters around them stay", "caffè\u00A0latte ©.txt", "caffè\u00A0latte ©.txt", false},
      {"right-to-left letters stay", "\u05E9\u05DC\u05D5\u05DD.txt", "\u05E9\u05DC\u05D5\u05DD.txt", false},
      // What is not UTF-8 is read as Windows-1252, as the wire reads it, so
      // no hidden character can be made of the bytes around a removed one.
      {"bytes that are not UTF-8", "a\xFF\xFE.bin", "a\u00FF\u00FE.bin", false},
      {"a cut sequence", "a\xE2\x80.bin", "a\u00E2\u20AC.bin", false},
      {"an override hidden in pieces around a zero-width space", "a\xE2\u200B\x80\xAE.exe",
       "a\u00E2\u00E2\u20AC\u2039\u20AC\u00AE.exe", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool cleaned = !c.cleaned;
    const auto safe = DccSafeFileName(c.offered, cleaned);
    EXPECT_EQ(cleaned, c.cleaned);
    if (c.safe)
      EXPECT_EQ(safe.value_or("(refused)"), c.safe);
    else
      EXPECT_FALSE(safe.has_value()) << *safe;
    EXPECT_EQ(DccSafeFileName(c.offered), safe);
  }
}

TEST(DccOfferTextTest, SizesShowInKilobytesRoundedUp) {
  EXPECT_EQ(DccSizeKilobytes("1500"), 2u);
  EXPECT_EQ(DccSizeKilobytes("1024"), 1u);
  EXPECT_EQ(DccSizeKilobytes("0"), 0u);
  EXPECT_EQ(DccSizeKilobytes("abc"), 0u);
  EXPECT_EQ(DccSizeKilobytes("18446744073709551615"), 18014398509481984u);
}

// An offer carries an IPv4 address only: over a link that runs on IPv6 it
// names one of the machine's IPv4 addresses, or none can be made.
TEST(DccOfferTextTest, OffersOverAnIPv6LinkTakeTheMachinesIPv4Address) {
  using List = std::vector<std::string>;
  const struct {
    const char* link;
    List machine;  // the interfaces' IPv4 addresses, loopback last
    const char* offered;  // nullptr: refused
  } cases[] = {
      {"192.0.2.7", {"10.0.0.5", "127.0.0.1"}, "192.0.2.7"},  // an IPv4 link keeps its own
      {"", {"10.0.0.5"}, ""},                                  // no connection yet: as before
      {"2001:db8::7", {"10.0.0.5", "127.0.0.1"}, "10.0.0.5"},
      {"2001:db8::7", {"127.0.0.1"}, nullptr},                 // the loopback reaches nobody else
      {"2001:db8::7", {}, nullptr},
      {"::1", {"127.0.0.1"}, "127.0.0.1"},                     // a server on this machine
      {"::1", {"10.0.0.5", "127.0.0.1"}, "10.0.0.5"},
      {"::1", {}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const std::optional<std::string> offered = DccOfferAddress(c.link, c.machine);
    if (c.offered)
      EXPECT_EQ(offered.value_or("(refused)"), c.offered);
    else
      EXPECT_FALSE(offered.has_value()) << *offered;
  }
  EXPECT_EQ(DccChatOffer("chat", *DccOfferAddress("::1", {"127.0.0.1"}), 5000), "DCC CHAT chat 2130706433 5000");
}
