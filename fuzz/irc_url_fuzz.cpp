// irc:// and ircs:// links from the command line or from a second start of
// the program: what is accepted names a host without blanks or brackets, a
// port from 1 to 65535, and a channel, key or nick that goes into a command
// line without blanks, controls or commas.
//
// Input: the link text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/irc_url.h"
#include "fuzz_check.h"

namespace {

bool Clean(const std::string& text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F || c == ',') return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  LooksLikeIrcUrl(text);
  const auto url = ParseIrcUrl(text);
  if (!url) return 0;
  FUZZ_CHECK(LooksLikeIrcUrl(text));
  FUZZ_CHECK(!url->host.empty() && url->host.find_first_of("[] \t\r\n") == std::string::npos);
  FUZZ_CHECK(url->port >= 1 && url->port <= 65535);
  FUZZ_CHECK(url->channel.empty() || url->nick.empty());
  FUZZ_CHECK(url->key.empty() || !url->channel.empty());
  FUZZ_CHECK(Clean(url->channel) && Clean(url->key) && Clean(url->nick));
  FUZZ_CHECK(url->channel.empty() || url->channel.size() >= 2);
  return 0;
}
