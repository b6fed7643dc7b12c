// The words of a DCC offer from another user: address, port, file name and
// size, each read from any bytes at all.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dcc/dcc_offer_text.h"
#include "fuzz_check.h"
#include "text/invisible_chars.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::uint32_t address = DecodeDccAddress(text);
  const std::string dotted = DottedDccAddress(address);
  FUZZ_CHECK(address == 0 || EncodeDccAddress(dotted) == std::to_string(address));
  (void)DccOfferPort(text);
  (void)DccSizeKilobytes(text);
  bool cleaned = false;
  const auto safe = DccSafeFileName(text, cleaned);
  FUZZ_CHECK(safe == DccSafeFileName(text));
  if (const auto& name = safe) {
    FUZZ_CHECK(!name->empty() && name->size() <= 255);
    FUZZ_CHECK(name->find('/') == std::string::npos && name->find('\\') == std::string::npos);
    FUZZ_CHECK(*name != "." && *name != "..");
    // Nothing invisible is left to make the name read as another.
    bool more = true;
    FUZZ_CHECK(WithoutInvisibleFormatChars(*name, &more) == *name && !more);
  }
  (void)DccOfferedName(text);
  return 0;
}
