// What a DCC chat peer sends, cut into reads at places the input chooses:
// every line comes out whole, without its line ends, never empty and never
// longer than the bound, and no byte is lost or made up.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dcc/chat_line_splitter.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte sets the read size, as the network would cut the stream.
  const std::size_t readSize = 1 + data[0] % 64;
  std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);
  TChatLineSplitter splitter;
  std::string out;
  for (std::size_t at = 0; at < stream.size(); at += readSize) {
    for (const std::string& line : splitter.Feed(stream.substr(at, readSize))) {
      FUZZ_CHECK(!line.empty() && line.size() <= TChatLineSplitter::kLongestLine);
      FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
      out += line;
    }
  }
  out += splitter.Pending();
  std::string expected;
  for (char c : stream)
    if (c != '\r' && c != '\n') expected += c;
  FUZZ_CHECK(out == expected);
  return 0;
}
