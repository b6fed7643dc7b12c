/*
 * Assembles a GIF from a GifSpec in file order. First come the header and screen, an optional
 * global map and an optional transparency block. Then the image descriptor, an optional local map,
 * the LZW data and the trailer. Maps are padded with black up to the power of two their size field
 * names, and interlaced rows are reordered into pass order.
 */
#include "support/gif_builder.h"

namespace {

// Little-endian 16 bits, as GIF stores every word.
void PutWord(std::string& out, int value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

// The size field of a colour map: the map holds 2^(field+1) entries.
int SizeField(std::size_t colors) {
  int field = 0;
  while ((std::size_t{2} << field) < colors) ++field;
  return field;
}

void PutMap(std::string& out, const std::vector<std::uint32_t>& map) {
  const std::size_t entries = std::size_t{2} << SizeField(map.size());
  for (std::size_t i = 0; i < entries; ++i) {
    const std::uint32_t rgb = i < map.size() ? map[i] : 0;
    out += static_cast<char>(rgb >> 16);
    out += static_cast<char>(rgb >> 8);
    out += static_cast<char>(rgb);
  }
}

std::vector<std::uint8_t> InFileOrder(const GifSpec& spec) {
  if (!spec.interlaced) return spec.indices;
  std::vector<std::uint8_t> out;
  // Interlace passes: every eighth row from 0, every eighth from 4, every fourth from 2, every
  // second from 1.
  const int start[] = {0, 4, 2, 1};
  const int step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = start[pass]; y < spec.height; y += step[pass])
      out.insert(out.end(), spec.indices.begin() + y * spec.width, spec.indices.begin() + (y + 1) * spec.width);
  return out;
}

// Minimum code size 8: 9-bit codes, clear 256, end 257. A clear every 100
// literals keeps the table far from 512 entries.
std::string LiteralLzw(const std::vector<std::uint8_t>& pixels) {
  std::string bytes;
  std::uint32_t bits = 0;
  int count = 0;
  auto put = [&](int code) {
    // Codes are packed least significant bit first, and a byte leaves as soon as eight bits are
    // filled.
    bits |= static_cast<std::uint32_t>(code) << count;
    count += 9;
    while (count >= 8) {
      bytes += static_cast<char>(bits & 0xFF);
      bits >>= 8;
      count -= 8;
    }
  };
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // A clear before the first pixel and before every hundredth after it.
    if (i % 100 == 0) put(256);
    put(pixels[i]);
  }
  put(257);
  // The last partial byte, padded with zero bits.
  if (count > 0) bytes += static_cast<char>(bits & 0xFF);

  std::string out(1, '\x08');
  // Sub-blocks of a length byte and at most 255 data bytes, ended by the zero-length block below.
  for (std::size_t at = 0; at < bytes.size(); at += 255) {
    const std::string block = bytes.substr(at, 255);
    out += static_cast<char>(block.size());
    out += block;
  }
  out += '\0';
  return out;
}

}  // namespace

std::string BuildGif(const GifSpec& spec) {
  std::string out = "GIF89a";
  PutWord(out, spec.screenWidth);
  PutWord(out, spec.screenHeight);
  // 0x80 marks a global map, 0x70 sets the colour resolution field, and the low bits give the
  // map's size field.
  out += static_cast<char>(spec.globalMap.empty() ? 0 : 0x80 | 0x70 | SizeField(spec.globalMap.size()));
  out += '\0';  // background colour
  out += '\0';  // aspect
  if (!spec.globalMap.empty()) PutMap(out, spec.globalMap);
  // A graphics control block that names spec.transparent as the transparent index, with no delay.
  if (spec.transparent >= 0) {
    out += "\x21\xF9\x04\x01";
    PutWord(out, 0);  // delay
    out += static_cast<char>(spec.transparent);
    out += '\0';
  }
  out += '\x2C';
  PutWord(out, spec.left);
  PutWord(out, spec.top);
  PutWord(out, spec.width);
  PutWord(out, spec.height);
  // 0x80 with the size field for a local map, 0x40 for interlacing.
  out += static_cast<char>((spec.localMap.empty() ? 0 : 0x80 | SizeField(spec.localMap.size())) |
                           (spec.interlaced ? 0x40 : 0));
  if (!spec.localMap.empty()) PutMap(out, spec.localMap);
  out += LiteralLzw(InFileOrder(spec));
  out += '\x3B';
  return out;
}
