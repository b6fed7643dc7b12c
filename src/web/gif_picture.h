#pragma once
// Pictures the program shows that come as GIF files, such as the about
// picture: the first frame decoded into plain 32-bit pixels that a window can
// paint. The files are outside input (anybody can replace them in the home
// folder), so every fault in them means "no picture", never a crash.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TPicture {
  int width = 0;
  int height = 0;
  // Row by row from the top left, each 0xAARRGGBB; the transparent colour
  // and what the frame leaves uncovered are 0 (alpha 0).
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// No picture has more pixels than this: a damaged or hostile header could
// otherwise ask for gigabytes before a single pixel is read.
inline constexpr std::int64_t kMaxPicturePixels = 16 * 1024 * 1024;

// The first frame of a GIF inside its logical screen, with its global or
// local colour map, interlacing and the transparent colour of the graphics
// control block before it. Nothing when the bytes are not a whole, sound GIF
// frame: not a GIF, cut short, no colour map, a pixel beyond its colour map,
// a frame outside the screen, an empty or too large screen.
std::optional<TPicture> DecodeGif(std::string_view bytes);

// A picture file read whole and decoded as GIF whatever its extension says
// ("About.cod" is one). Nothing when it is missing, unreadable or not a picture.
std::optional<TPicture> LoadPictureFile(const std::string& path);

// The program's about picture, "About.cod" in the home folder.
inline constexpr const char* kAboutPictureFile = "About.cod";
std::optional<TPicture> LoadAboutPicture();
