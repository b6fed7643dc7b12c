/*
 * Compares a test's text output with a golden file. MatchesGolden rewrites the file when
 * MURMEL_UPDATE_GOLDEN is exactly "1"; otherwise it compares whole contents. Only on a mismatch
 * does it split both texts into lines to find the first differing one and count the rest. It then
 * writes the full output into the build folder as an .actual file, and quotes numbered lines
 * around the first difference from each side.
 */
#include "support/golden.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

std::string TestDataPath(const std::string& relative) { return std::string(MURMEL_TEST_DATA_DIR) + "/" + relative; }

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool UpdateWanted() {
  const char* value = std::getenv("MURMEL_UPDATE_GOLDEN");
  // An unset variable or any other value leaves the files untouched.
  return value && std::string(value) == "1";
}

// "   12 text", or "   12 (none)" past the end.
std::string Numbered(const std::vector<std::string>& lines, std::size_t index) {
  std::ostringstream out;
  // The width applies only to the next item written, the number, padding it to five columns.
  out.width(5);
  out << index + 1 << " " << (index < lines.size() ? lines[index] : "(none)");
  return out.str();
}

}  // namespace

::testing::AssertionResult MatchesGolden(const std::string& actual, const std::string& path) {
  if (UpdateWanted()) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << actual;
    std::cout << "[ golden   ] wrote " << path << "\n";
    return ::testing::AssertionSuccess();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << path << " is missing; MURMEL_UPDATE_GOLDEN=1 writes it";
  std::ostringstream content;
  content << in.rdbuf();
  const std::string expected = content.str();
  if (expected == actual) return ::testing::AssertionSuccess();

  const std::vector<std::string> want = SplitLines(expected), got = SplitLines(actual);
  std::size_t first = 0;
  while (first < want.size() && first < got.size() && want[first] == got[first]) ++first;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i)
    differing += i >= want.size() || i >= got.size() || want[i] != got[i];

  const std::string actualPath =
      std::string(MURMEL_BUILD_DIR) + "/" + std::filesystem::path(path).filename().string() + ".actual";
  std::ofstream(actualPath, std::ios::binary) << actual;

  auto result = ::testing::AssertionFailure();
  result << path << " differs from the output: " << want.size() << " lines expected, " << got.size()
         << " produced, " << differing << " differ in place; the first at line " << first + 1 << ".\n";
  // From three lines before the first difference to four after it. The differing line itself
  // always appears on both sides, as "(none)" past that side's end.
  const std::size_t from = first >= 3 ? first - 3 : 0;
  result << "expected:\n";
  for (std::size_t i = from; i < first + 5 && i < std::max(want.size(), first + 1); ++i)
    result << (i == first ? "> " : "  ") << Numbered(want, i) << "\n";
  result << "produced:\n";
  for (std::size_t i = from; i < first + 5 && i < std::max(got.size(), first + 1); ++i)
    result << (i == first ? "> " : "  ") << Numbered(got, i) << "\n";
  result << "whole output: " << actualPath << " (diff it with the golden file; MURMEL_UPDATE_GOLDEN=1 "
         << "takes it as the new golden)";
  return result;
}
