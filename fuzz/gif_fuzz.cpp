// Picture files from the home folder (the about picture): any bytes at all
// through the GIF decoder. What comes out is a whole picture within the
// pixel cap, or nothing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "web/gif_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto picture = DecodeGif(bytes)) {
    FUZZ_CHECK(picture->width > 0 && picture->height > 0);
    FUZZ_CHECK(std::int64_t{picture->width} * picture->height <= kMaxPicturePixels);
    FUZZ_CHECK(picture->pixels.size() == static_cast<std::size_t>(picture->width) * picture->height);
    // Only the transparent colour and uncovered pixels are clear, and those
    // are clear through and through.
    for (const std::uint32_t pixel : picture->pixels) FUZZ_CHECK(pixel >> 24 == 0xFF || pixel == 0);
  }
  return 0;
}
