// Arbitrary bytes as the provider's message of the day: the text shown is
// valid UTF-8 without carriage returns, and a text is refused as an error
// page exactly when it carries an HTML or TITLE tag.
#include <cstddef>
#include <cstdint>
#include <string>

#include "encoding/utf8.h"
#include "fuzz_check.h"
#include "web/provider_motd.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = TProviderMotd::MessageText(bytes);
  FUZZ_CHECK(utf8::IsValid(text));
  FUZZ_CHECK(text.find('\r') == std::string::npos);
  std::string upper = bytes;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  const bool tagged = upper.find("<HTML>") != std::string::npos || upper.find("<TITLE>") != std::string::npos;
  FUZZ_CHECK(TProviderMotd::IsErrorPage(bytes) == tagged);
  return 0;
}
