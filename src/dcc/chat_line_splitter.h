#pragma once
// A DCC chat's byte stream cut into lines: CR or LF ends a line, empty
// lines are dropped, and what follows the last line end waits for the next
// read. A peer that never ends a line gets its text cut at a bound instead
// of filling the memory.
#include <string>
#include <string_view>
#include <vector>

class TChatLineSplitter {
 public:
  // The complete lines the bytes finish, oldest first.
  std::vector<std::string> Feed(std::string_view bytes);
  // What waits for its line end.
  const std::string& Pending() const { return pending_; }

  static constexpr std::size_t kLongestLine = 65536;

 private:
  std::string pending_;
};
