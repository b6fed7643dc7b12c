// A DCC chat peer that never ends a line: the splitter's buffer stays
// bounded however the bytes come, and nothing the peer sent is lost.
#include <gtest/gtest.h>

#include <string>

#include "dcc/chat_line_splitter.h"

namespace {

constexpr std::size_t kBound = TChatLineSplitter::kLongestLine;

TEST(ChatLineSplitterTest, APeerThatNeverEndsALineFillsNoMoreThanTheBound) {
  struct Case {
    const char* name;
    std::size_t total;
    std::size_t readSize;
  };
  // Reads that fall across the bound, exactly on it, and far beyond it.
  const Case cases[] = {
      {"one byte at a time", 3 * kBound + 7, 1},
      {"reads that do not divide the bound", 5 * kBound + 123, 4093},
      {"reads as large as the bound", 4 * kBound, kBound},
      {"one read of many bounds", 16 * kBound + 1, 16 * kBound + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TChatLineSplitter splitter;
    std::size_t lines = 0, bytes = 0, mostPending = 0;
    for (std::size_t at = 0; at < c.total; at += c.readSize) {
      const std::string read(std::min(c.readSize, c.total - at), 'x');
      for (const std::string& line : splitter.Feed(read)) {
        EXPECT_EQ(line.size(), kBound);
        ++lines;
        bytes += line.size();
      }
      mostPending = std::max(mostPending, splitter.Pending().size());
    }
    EXPECT_LT(mostPending, kBound);
    EXPECT_EQ(lines, c.total / kBound);
    EXPECT_EQ(bytes + splitter.Pending().size(), c.total);
  }
}

// The cut at the bound does not disturb the lines that follow: the first
// line end after it closes the rest as a line of its own.
TEST(ChatLineSplitterTest, TheLineAfterACutComesWhole) {
  TChatLineSplitter splitter;
  auto lines = splitter.Feed(std::string(kBound + 5, 'a') + "\r\nciao\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(kBound, 'a'));
  EXPECT_EQ(lines[1], "aaaaa");
  EXPECT_EQ(lines[2], "ciao");
  EXPECT_TRUE(splitter.Pending().empty());
  // A cut that falls just before a line end leaves no empty line behind.
  lines = splitter.Feed(std::string(kBound, 'b') + "\r\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::string(kBound, 'b'));
}

}  // namespace
