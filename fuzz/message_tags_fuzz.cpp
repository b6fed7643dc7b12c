// The tags in front of a server line: whatever the bytes, the section kept
// is within its bound and holds no blank, the rest of the line never starts
// with a blank, every key is found again by its name, and every value
// escapes and unescapes back to itself. A time tag never puts the line after
// its arrival.
//
// Input: one line as it comes from the server (without CR LF).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "irc/protocol/irc_event.h"
#include "irc/protocol/message_tags.h"
#include "platform/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string wire(reinterpret_cast<const char*>(data), size);
  const std::int64_t before = platform::NowUnix();
  const TIRCEvent event(wire, false);
  const std::string& tags = event.Tags();
  FUZZ_CHECK(tags.size() + 2 <= kMaxTagSectionBytes);
  FUZZ_CHECK(tags.find(' ') == std::string::npos);
  if (!wire.empty() && wire[0] == '@') FUZZ_CHECK(event.Line().empty() || event.Line()[0] != ' ');
  else FUZZ_CHECK(event.Line() == wire && tags.empty());
  FUZZ_CHECK(event.Time() >= 0 && event.Time() <= platform::NowUnix());
  if (!event.Tag("time")) FUZZ_CHECK(event.Time() >= before);
  ForEachTag(tags, [&](std::string_view key, std::string_view escaped) {
    FUZZ_CHECK(!key.empty() && key.find(';') == std::string_view::npos);
    const std::optional<std::string> found = event.Tag(key);
    FUZZ_CHECK(found.has_value());
    const std::string value = UnescapeTagValue(escaped);
    FUZZ_CHECK(UnescapeTagValue(EscapeTagValue(value)) == value);
    FUZZ_CHECK(EscapeTagValue(value).find_first_of("; \r\n") == std::string::npos);
    return true;
  });
  // The handlers' reading of the rest still holds.
  event.Command();
  for (int i = 1; i <= event.ParamCount() && i < 20; ++i) event.Param(i);
  return 0;
}
