/*
 * Checks the GIF decoder against two pictures written by another encoder, the shipped About
 * picture and small files that BuildGif writes from a GifSpec. DecodeGif takes the bytes,
 * LoadPictureFile takes a path and LoadAboutPicture reads About.cod from the home folder, and each
 * gives an empty optional on failure. A decoded picture is as large as the GIF's screen, with the
 * frame drawn at its offset. At(x, y) yields a 32-bit colour whose top byte is 0xFF for an opaque
 * pixel, or 0 where nothing was drawn or the index is transparent. SmallFrame is the base spec
 * that most tests change in one field.
 */
#include "web/gif_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "support/gif_builder.h"
#include "support/test_app.h"

namespace {

// Map colours as the decoder reports them: the 24-bit map value with 0xFF in the top byte, as
// black at index 0 shows with 0xFF000000.
constexpr std::uint32_t kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kGreen = 0xFF00FF00, kGold = 0xFFFFD700;
constexpr std::uint32_t kClear = 0;

std::string Picture(const char* name) { return ReadWholeFile(std::string(MURMEL_TEST_DATA_DIR) + "/pictures/" + name); }

// 4x3 frame of indices 0..3 inside a 6x5 screen at (1,1); the map is
// black, red, green, blue.
GifSpec SmallFrame() {
  GifSpec spec;
  spec.screenWidth = 6;
  spec.screenHeight = 5;
  spec.globalMap = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  spec.left = 1;
  spec.top = 1;
  spec.width = 4;
  spec.height = 3;
  // Row by row, four indices each: screen pixel (x, y) shows index [(y - 1) * 4 + (x - 1)], so
  // (2,1) is index 1, red.
  spec.indices = {0, 1, 2, 3,  //
                  1, 1, 1, 1,  //
                  3, 2, 1, 0};
  return spec;
}

// The pictures a user may really have, written by another encoder: the plain
// and the interlaced copy of one 12x8 picture with a transparent corner.
TEST(GifPicture, TheAboutPictureOfTheHomeDecodesWithItsColoursAndTransparency) {
  // Each round writes the file as About.cod into a fresh TempHome and loads it through
  // LoadAboutPicture; SCOPED_TRACE names the file in any failure.
  for (const char* file : {"about_plain.gif", "about_interlaced.gif"}) {
    SCOPED_TRACE(file);
    TempHome home;
    home.WriteFile("About.cod", Picture(file));
    const std::optional<TPicture> picture = LoadAboutPicture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 12);
    EXPECT_EQ(picture->height, 8);
    ASSERT_EQ(picture->pixels.size(), 96u);
    EXPECT_EQ(picture->At(0, 0), kRed);
    EXPECT_EQ(picture->At(5, 5), kRed);
    EXPECT_EQ(picture->At(6, 0), kBlue);
    EXPECT_EQ(picture->At(2, 2), kGreen);
    EXPECT_EQ(picture->At(3, 3), kGreen);
    EXPECT_EQ(picture->At(4, 3), kRed);
    EXPECT_EQ(picture->At(0, 6), kClear);
    EXPECT_EQ(picture->At(1, 7), kClear);
    EXPECT_EQ(picture->At(2, 7), kRed);
    EXPECT_EQ(picture->At(11, 7), kGold);
  }
  // Beyond the sampled points, the two decodings must agree on every pixel, which shows the
  // interlaced rows are put back in their order.
  const auto plain = DecodeGif(Picture("about_plain.gif"));
  const auto interlaced = DecodeGif(Picture("about_interlaced.gif"));
  ASSERT_TRUE(plain && interlaced);
  EXPECT_EQ(plain->pixels, interlaced->pixels);
}

TEST(GifPicture, TheShippedAboutPictureDecodes) {
  const auto picture = LoadPictureFile(std::string(MURMEL_TEST_DATA_DIR) + "/../../data/About.cod");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 400);
  EXPECT_EQ(picture->height, 260);
}

TEST(GifPicture, TheFrameSitsAtItsPlaceInTheScreenWithTheRightColourMap) {
  const auto plain = DecodeGif(BuildGif(SmallFrame()));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->width, 6);
  EXPECT_EQ(plain->height, 5);
  // Around the frame the screen stays clear.
  for (int x = 0; x < 6; ++x) EXPECT_EQ(plain->At(x, 0), kClear);
  for (int y = 0; y < 5; ++y) EXPECT_EQ(plain->At(0, y), kClear);
  // The frame spans x 1..4 and y 1..3, so (5,2) lies just right of it and (1,4) just below it.
  EXPECT_EQ(plain->At(5, 2), kClear);
  EXPECT_EQ(plain->At(1, 4), kClear);
  // Screen (1,1) is frame (0,0), index 0, black with full alpha; (4,1) is frame (3,0), index 3,
  // blue; (4,3) is frame (3,2), index 0 again.
  EXPECT_EQ(plain->At(1, 1), 0xFF000000u);
  EXPECT_EQ(plain->At(2, 1), kRed);
  EXPECT_EQ(plain->At(4, 1), kBlue);
  EXPECT_EQ(plain->At(3, 2), kRed);
  EXPECT_EQ(plain->At(1, 3), kBlue);
  EXPECT_EQ(plain->At(4, 3), 0xFF000000u);

  // A local map wins over the global one.
  GifSpec local = SmallFrame();
  local.localMap = {0x101010, 0x202020, 0x303030, 0x404040};
  const auto withLocal = DecodeGif(BuildGif(local));
  ASSERT_TRUE(withLocal);
  EXPECT_EQ(withLocal->At(2, 1), 0xFF202020u);
  EXPECT_EQ(withLocal->At(4, 1), 0xFF404040u);

  // The transparent index of the control block is clear, the others are not.
  GifSpec transparent = SmallFrame();
  transparent.transparent = 1;
  const auto withTransparent = DecodeGif(BuildGif(transparent));
  ASSERT_TRUE(withTransparent);
  // With index 1 transparent, (2,1) and (3,2), both index 1, are clear, while (3,1), frame (2,0)
  // at index 2, keeps its green.
  EXPECT_EQ(withTransparent->At(2, 1), kClear);
  EXPECT_EQ(withTransparent->At(3, 2), kClear);
  EXPECT_EQ(withTransparent->At(3, 1), kGreen);
}

TEST(GifPicture, InterlacedRowsLandWhereThePlainOnesDo) {
  // Eleven rows of different colours: every pass of the interlacing has rows.
  GifSpec spec;
  spec.screenWidth = 2;
  spec.screenHeight = 11;
  for (int y = 0; y < 11; ++y) spec.globalMap.push_back(0x010000u * (y + 1) * 20);
  spec.width = 2;
  spec.height = 11;
  for (int y = 0; y < 11; ++y) spec.indices.insert(spec.indices.end(), 2, static_cast<std::uint8_t>(y));
  const auto plain = DecodeGif(BuildGif(spec));
  // Same spec, now written with the four GIF interlace passes: rows 0 and 8, then 4, then 2, 6 and
  // 10, then the odd rows.
  spec.interlaced = true;
  const auto interlaced = DecodeGif(BuildGif(spec));
  ASSERT_TRUE(plain && interlaced);
  // Row 7 holds index 7, so its red byte is 8 * 20 = 160, 0xA00000, with full alpha.
  EXPECT_EQ(plain->At(0, 7), 0xFF000000u | 0x010000u * 8 * 20);
  EXPECT_EQ(interlaced->pixels, plain->pixels);
}

TEST(GifPicture, DamagedOrHostileFilesGiveNoPicture) {
  const std::string good = BuildGif(SmallFrame());
  ASSERT_TRUE(DecodeGif(good));
  // Header 6, screen 7, map 12 bytes, then the frame's descriptor of 10.
  constexpr std::size_t kDescriptor = 6 + 7 + 12;

  auto with = [](void (*change)(GifSpec&)) {
    GifSpec spec = SmallFrame();
    change(spec);
    return BuildGif(spec);
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The cuts end the good file inside each of its parts, and two cases put a ';' trailer or an
  // unknown byte where the frame's descriptor starts. Index 4 is one past the four-entry map; left
  // 3 + width 4 = 7 passes the screen width 6, and top 3 + height 3 = 6 passes the height 5.
  const Case cases[] = {
      {"nothing", ""},
      {"a PNG", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0')},
      {"text", "GIF? no, a note\n"},
      {"only the header", good.substr(0, 6)},
      {"cut in the screen", good.substr(0, 10)},
      {"cut in the colour map", good.substr(0, 20)},
      {"cut in the frame's descriptor", good.substr(0, kDescriptor + 5)},
      {"cut before the image data", good.substr(0, kDescriptor + 10)},
      {"cut in the image data", good.substr(0, good.size() - 6)},
      {"no image before the end", good.substr(0, kDescriptor) + ";"},
      {"an unknown record", good.substr(0, kDescriptor) + "\x01"},
      {"no colour map", with([](GifSpec& s) { s.globalMap.clear(); })},
      {"an index beyond the map", with([](GifSpec& s) { s.indices[5] = 4; })},
      {"a frame past the right edge", with([](GifSpec& s) { s.left = 3; })},
      {"a frame past the bottom", with([](GifSpec& s) { s.top = 3; })},
      {"a frame at the far end of 16 bits",
       with([](GifSpec& s) {
         // 65535 + 4 lies far past the 6 × 5 screen and beyond the 16-bit range of the fields.
         s.left = 65535;
         s.top = 65535;
       })},
      {"an empty screen",
       with([](GifSpec& s) {
         s.screenWidth = 0;
         s.left = 0;
       })},
      {"an empty frame",
       with([](GifSpec& s) {
         s.width = 0;
         s.indices.clear();
       })},
      // A one-pixel frame in a screen too large to allocate: 4096 x 4097 is
      // one row over the cap, 65535 x 65535 four gigapixels.
      {"a screen over the cap",
       with([](GifSpec& s) {
         s.screenWidth = 4096;
         s.screenHeight = 4097;
         s.width = s.height = 1;
         s.indices = {1};
       })},
      {"the largest screen",
       with([](GifSpec& s) {
         s.screenWidth = s.screenHeight = 65535;
         s.width = s.height = 1;
         s.indices = {1};
       })},
  };
  // Every case must give no picture; the streamed name tells which one did not.
  for (const Case& c : cases) EXPECT_FALSE(DecodeGif(c.bytes)) << c.what;
}

// A missing file, a folder and an empty file each give no picture, while a valid GIF at the same
// place loads, so the refusals come from what was found there.
TEST(GifPicture, AMissingOrUnreadableFileIsNoPicture) {
  TempHome home;
  EXPECT_FALSE(LoadAboutPicture());
  EXPECT_FALSE(LoadPictureFile(home.Path()));  // a folder
  home.WriteFile("About.cod", "");
  EXPECT_FALSE(LoadAboutPicture());
  home.WriteFile("About.cod", BuildGif(SmallFrame()));
  EXPECT_TRUE(LoadAboutPicture());
}

}  // namespace
