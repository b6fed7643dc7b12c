// Server addresses as typed in the dialogs or read from the networks table:
// what is accepted has a host without brackets, blanks or "|", a port that
// is a number from 1 to 65535 (perhaps after the "+" of a secure one) or
// none, and reads back the same from the text it is shown as.
//
// Input: the address text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/server_address.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  IsIPv6Literal(text);
  const auto parsed = ParseServerAddress(text);
  if (!parsed) return 0;
  FUZZ_CHECK(!parsed->host.empty());
  FUZZ_CHECK(parsed->host.find_first_of("[]| \t") == std::string::npos);
  if (!parsed->port.empty()) {
    const bool secure = parsed->port.front() == '+';
    const std::string digits = parsed->port.substr(secure ? 1 : 0);
    FUZZ_CHECK(!digits.empty() && digits.size() <= 5);
    FUZZ_CHECK(digits.find_first_not_of("0123456789") == std::string::npos);
    const long port = std::stol(digits);
    FUZZ_CHECK(port >= 1 && port <= 65535);
    const auto read = ParseServerPort(parsed->port);
    FUZZ_CHECK(read && read->number == port && read->secure == secure);
    // A host with colons reads back only as an IPv6 literal in brackets.
    if (parsed->host.find(':') == std::string::npos || IsIPv6Literal(parsed->host)) {
      const auto again = ParseServerAddress(HostPortText(parsed->host, parsed->port));
      FUZZ_CHECK(again && again->host == parsed->host && again->port == parsed->port);
    }
  }
  return 0;
}
