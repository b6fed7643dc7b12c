#pragma once
// GIF files written byte by byte, so that tests can give the decoder exactly
// the structure they mean, sound or damaged: any screen and frame size, maps
// or none, indices beyond the map. The image data is LZW with literal codes
// only (a clear code often enough that the code width never grows), which
// every decoder reads.
#include <cstdint>
#include <string>
#include <vector>

struct GifSpec {
  int screenWidth = 0;
  int screenHeight = 0;
  std::vector<std::uint32_t> globalMap;  // 0xRRGGBB each; none when empty
  std::vector<std::uint32_t> localMap;   // none when empty
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  int transparent = -1;  // a graphics control block before the frame when >= 0
  // Colour indices of the frame, top row first; written in the pass order
  // when the frame is interlaced.
  std::vector<std::uint8_t> indices;
};

std::string BuildGif(const GifSpec& spec);
