// What the transfer windows compute: acknowledgements, the remaining time in
// words, and which received files are opened.
#include <gtest/gtest.h>

#include "dcc/dcc_transfer_text.h"

TEST(DccTransferTextTest, AcknowledgementsAreFourBigEndianBytesModulo2To32) {
  struct Case {
    std::uint64_t received;
    std::array<unsigned char, 4> bytes;
  };
  const Case cases[] = {
      {2048, {0, 0, 8, 0}},
      {4096, {0, 0, 16, 0}},
      {5000, {0, 0, 0x13, 0x88}},
      {0xFFFFFFFFull, {0xFF, 0xFF, 0xFF, 0xFF}},
      {0x100000000ull + 5, {0, 0, 0, 5}},  // past 4 GiB the count wraps, as other clients send it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DccAcknowledgement(c.received), c.bytes) << c.received;
    EXPECT_EQ(DccAcknowledged(c.bytes.data()), static_cast<std::uint32_t>(c.received)) << c.received;
  }
}

TEST(DccTransferTextTest, DurationsNameOnlyTheUnitsThatAreThere) {
  struct Case {
    std::uint64_t seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "0 secondi"},
      {1, "1 secondo"},
      {59, "59 secondi"},
      {60, "1 minuto"},
      {3725, "1 ora, 2 minuti, 5 secondi"},
      {7200, "2 ore"},
      {86400, "1 giorno"},
      {2 * 86400 + 1, "2 giorni, 1 secondo"},
  };
  for (const Case& c : cases) EXPECT_EQ(DccDurationText(c.seconds), c.text) << c.seconds;
}

TEST(DccTransferTextTest, ReceivedFilesOpenByTheExtensionRules) {
  struct Case {
    const char* path;
    int mode;
    bool opens;
  };
  const char* only = "jpg, png";
  const char* exclude = "exe,com,bat";
  const Case cases[] = {
      {"/home/a/setup.EXE", 2, false},  // the default exclusions, in any case
      {"/home/a/photo.jpg", 2, true},
      {"/home/a/photo.jpg", 1, true},
      {"/home/a/notes.txt", 1, false},
      {"/home/a/noextension", 1, false},
      {"/home/a/setup.exe", 0, true},   // any other mode opens everything
      {"/home/a.dir/readme", 2, true},  // a dot in the folder is no extension
  };
  for (const Case& c : cases)
    EXPECT_EQ(DccOpensReceivedFile(c.path, c.mode, only, exclude), c.opens) << c.path << " mode " << c.mode;
}
