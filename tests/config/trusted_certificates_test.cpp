// The file of certificates the user trusts: what it reads, what a damaged
// file means, and what writing it keeps.
#include "config/trusted_certificates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/test_app.h"

namespace {

// Two fingerprints of the shape ValidFingerprint accepts: 32 pairs of uppercase hexadecimal digits
// joined by colons, 95 characters in all. They differ, so a test can tell which one was stored
// last.
const std::string kPrintA = "AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99";
const std::string kPrintB = "01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF";

// Binary mode keeps every byte as given, so the CRLF line ends and the NUL and 0xFF bytes of the
// cases below reach the file unchanged.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The member order matters: home is declared first, so it exists before path is built from its
// folder. Each test gets a folder of its own.
class TrustedCertificatesTest : public ::testing::Test {
 protected:
  TempHome home;
  const std::string path = home.Path() + kTrustedCertificatesFile;
};

}  // namespace

TEST(TrustedCertificateKeys, ServersAndFingerprints) {
  // The key lowercases the host, puts an IPv6 literal in brackets so that its colons are not read
  // as the port's, and joins the port after a colon.
  EXPECT_EQ(TTrustedCertificates::ServerKey("IRC.Example.ORG", 6697), "irc.example.org:6697");
  EXPECT_EQ(TTrustedCertificates::ServerKey("::1", 6697), "[::1]:6697");
  EXPECT_EQ(TTrustedCertificates::ServerKey("127.0.0.1", 7000), "127.0.0.1:7000");
  EXPECT_TRUE(TTrustedCertificates::ValidFingerprint(kPrintA));
  // Each rejected text breaks one rule of kPrintA's shape: empty, a digit short, a 33rd pair,
  // lowercase digits, a non-hexadecimal "G", and a dash where the first colon stood (index 2 is
  // that colon).
  for (const std::string& bad : {std::string(), kPrintA.substr(1), kPrintA + ":00", "aa" + kPrintA.substr(2),
                                "AG" + kPrintA.substr(2), std::string(kPrintA).replace(2, 1, "-")})
    EXPECT_FALSE(TTrustedCertificates::ValidFingerprint(bad)) << bad;
}

TEST_F(TrustedCertificatesTest, AMissingFileTrustsNothingAndIsNotDamaged) {
  const TTrustedCertificates trusted(path);
  EXPECT_FALSE(trusted.Damaged());
  EXPECT_FALSE(trusted.Fingerprint("irc.example.org:6697"));
}

// A second Trust of the same key replaces its fingerprint rather than adding one. Reading through
// a fresh instance shows that each Trust reached the file.
TEST_F(TrustedCertificatesTest, WhatIsTrustedReadsBackAndReplacesTheOldFingerprint) {
  TTrustedCertificates trusted(path);
  ASSERT_TRUE(trusted.Trust("irc.example.org:6697", kPrintA));
  ASSERT_TRUE(trusted.Trust("[::1]:6697", kPrintB));
  ASSERT_TRUE(trusted.Trust("irc.example.org:6697", kPrintB));
  const TTrustedCertificates again(path);
  EXPECT_FALSE(again.Damaged());
  EXPECT_EQ(again.Fingerprint("irc.example.org:6697"), kPrintB);
  EXPECT_EQ(again.Fingerprint("[::1]:6697"), kPrintB);
  EXPECT_FALSE(again.Fingerprint("irc.example.org:6667"));  // another port is another server
  // A text that is no fingerprint is refused, and the next line shows it did not reach the file
  // either.
  EXPECT_FALSE(trusted.Trust("irc.example.org:6697", "not a fingerprint"));
  EXPECT_EQ(TTrustedCertificates(path).Fingerprint("irc.example.org:6697"), kPrintB);
}

// Each case is the good line followed by one bad line, so it is the bad line alone that makes the
// file damaged.
TEST_F(TrustedCertificatesTest, DamagedFilesTrustNothing) {
  const std::string good = "irc.example.org:6697 " + kPrintA + "\n";
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a line of one word", good + "irc.other.org:6697\n"},
      {"a short fingerprint", good + "irc.other.org:6697 " + kPrintB.substr(3) + "\n"},
      {"a word too many", good + "irc.other.org:6697 " + kPrintB + " sempre\n"},
      {"a server without port", good + "irc.other.org " + kPrintB + "\n"},
      {"a server that is no address", good + "irc|other:6697 " + kPrintB + "\n"},
      {"binary bytes", good + std::string("\x00\xff\x13\n", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(path, c.bytes);
    const TTrustedCertificates trusted(path);
    EXPECT_TRUE(trusted.Damaged());
    // Not even the good line counts: a damaged file says nothing reliable.
    EXPECT_FALSE(trusted.Fingerprint("irc.example.org:6697"));
  }
}

TEST_F(TrustedCertificatesTest, CommentsBlankLinesAndWindowsLineEndsAreRead) {
  // A comment line, an empty line and CRLF line ends all occur at once, and none of them may count
  // as damage.
  WriteFile(path, "# fidati\r\n\r\nirc.example.org:6697 " + kPrintA + "\r\n");
  const TTrustedCertificates trusted(path);
  EXPECT_FALSE(trusted.Damaged());
  EXPECT_EQ(trusted.Fingerprint("irc.example.org:6697"), kPrintA);
}

// Trusting over a damaged file first moves its bytes to path plus ".danneggiato", then writes a
// new file that reads back clean.
TEST_F(TrustedCertificatesTest, TrustingAfterDamageKeepsTheDamagedFileAside) {
  const std::string damaged = "questo non è un elenco di certificati\n";
  WriteFile(path, damaged);
  TTrustedCertificates trusted(path);
  ASSERT_TRUE(trusted.Damaged());
  ASSERT_TRUE(trusted.Trust("[::1]:6697", kPrintA));
  EXPECT_FALSE(trusted.Damaged());
  EXPECT_EQ(ReadFile(path + ".danneggiato"), damaged);
  const TTrustedCertificates again(path);
  EXPECT_FALSE(again.Damaged());
  EXPECT_EQ(again.Fingerprint("[::1]:6697"), kPrintA);
}

TEST_F(TrustedCertificatesTest, AFailedWriteSaysSoAndKeepsTheOldAnswer) {
  TTrustedCertificates trusted(path);
  ASSERT_TRUE(trusted.Trust("irc.example.org:6697", kPrintA));
  // A folder that is not empty where the file was: the new file cannot be
  // renamed over it, whoever runs the test.
  std::filesystem::remove(path);
  // Renaming a file over a folder that is not empty fails even for root, so the write fails on
  // every system.
  std::filesystem::create_directory(path);
  WriteFile(path + "/dentro", "x");
  // The failed Trust returns false, the answer in memory stays kPrintA, and what the folder holds
  // is untouched.
  EXPECT_FALSE(trusted.Trust("irc.example.org:6697", kPrintB));
  EXPECT_EQ(trusted.Fingerprint("irc.example.org:6697"), kPrintA);
  EXPECT_EQ(ReadFile(path + "/dentro"), "x");
}
