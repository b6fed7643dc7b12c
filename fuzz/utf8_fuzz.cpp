// The encodings module with arbitrary bytes: validity, the conversions both
// ways, and walking the characters.
//
// Input: any bytes, taken as they would come from the network or a file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/utf8.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool valid = utf8::IsValid(bytes);

  // Whatever comes in leaves as valid UTF-8: as it is when it was valid,
  // read as Windows-1252 otherwise.
  const std::string text = utf8::FromBytes(bytes);
  FUZZ_CHECK(utf8::IsValid(text));
  FUZZ_CHECK(valid ? text == bytes : text == utf8::FromCp1252(bytes));
  const std::string fromCp1252 = utf8::FromCp1252(bytes);
  FUZZ_CHECK(utf8::IsValid(fromCp1252));
  // Every byte of the code page is a character: the way back is exact.
  FUZZ_CHECK(utf8::ToCp1252(fromCp1252) == bytes);
  FUZZ_CHECK(utf8::CharCount(fromCp1252) == bytes.size());

  // One byte per character of valid text; at most one per byte otherwise.
  const std::string narrowed = utf8::ToCp1252(bytes);
  if (valid) FUZZ_CHECK(narrowed.size() == utf8::CharCount(bytes));
  FUZZ_CHECK(narrowed.size() <= bytes.size());
  // Back in UTF-8, each character is the one sent or "?".
  const std::string widened = utf8::FromCp1252(narrowed);
  if (valid) {
    std::size_t a = 0, b = 0;
    while (a < bytes.size()) {
      const char32_t sent = utf8::Decode(bytes, a);
      FUZZ_CHECK(b < widened.size());
      const char32_t back = utf8::Decode(widened, b);
      FUZZ_CHECK(back == sent || back == U'?');
    }
    FUZZ_CHECK(b == widened.size());
  }

  // Walking forward: always progress, Decode and Next agree; a valid text
  // comes back whole through Append.
  std::vector<std::size_t> starts;
  std::string rebuilt;
  for (std::size_t pos = 0; pos < bytes.size();) {
    starts.push_back(pos);
    const std::size_t next = utf8::Next(bytes, pos);
    FUZZ_CHECK(next > pos && next <= pos + 4 && next <= bytes.size());
    std::size_t decoded = pos;
    const char32_t c = utf8::Decode(bytes, decoded);
    FUZZ_CHECK(decoded == next);
    FUZZ_CHECK(c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF));
    utf8::Append(rebuilt, c);
    pos = next;
  }
  FUZZ_CHECK(starts.size() == utf8::CharCount(bytes));
  if (valid) FUZZ_CHECK(rebuilt == bytes);
  FUZZ_CHECK(utf8::IsValid(rebuilt));

  // Walking back meets the same boundaries, and every position floors to
  // the start of the character holding it.
  std::size_t end = bytes.size();
  for (std::size_t i = starts.size(); i-- > 0;) {
    FUZZ_CHECK(utf8::Previous(bytes, end) == starts[i]);
    end = starts[i];
  }
  FUZZ_CHECK(utf8::Previous(bytes, 0) == 0);
  std::size_t k = 0;
  for (std::size_t pos = 0; pos < bytes.size(); ++pos) {
    while (k + 1 < starts.size() && starts[k + 1] <= pos) ++k;
    FUZZ_CHECK(utf8::Floor(bytes, pos) == starts[k]);
  }
  FUZZ_CHECK(utf8::Floor(bytes, bytes.size()) == bytes.size());
  FUZZ_CHECK(utf8::Next(bytes, bytes.size()) == bytes.size());
  return 0;
}
