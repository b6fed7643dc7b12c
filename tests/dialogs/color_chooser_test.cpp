// The colour chooser's model: picking cells, the code it inserts, the
// preview, and where it opens.
#include "dialogs/color_chooser.h"

#include <gtest/gtest.h>

TEST(ColorChooserTest, StartsWithBlackOnWhiteAndTheSampleText) {
  const TColorChooser chooser;
  EXPECT_EQ(chooser.Foreground(), 1);
  EXPECT_EQ(chooser.Background(), 0);
  EXPECT_EQ(chooser.PreviewText(), "Testo di prova");
  EXPECT_EQ(chooser.Code(), "\x03" "1,0");
  EXPECT_EQ(TColorChooser("scelto").PreviewText(), "scelto");
}

TEST(ColorChooserTest, AClickPicksTheCellItLandsIn) {
  // Rows of 160 pixels (cells of 10) and of 100 (cells of 6 or 7 pixels).
  const struct {
    int x;
    int width;
    int cell;  // -1: no cell
  } cases[] = {
      {0, 160, -1},    // the first cell's left margin
      {1, 160, 0},     {8, 160, 0},
      {9, 160, -1},    // its right margin
      {10, 160, -1},   // the next cell's left margin
      {11, 160, 1},    {45, 160, 4},   {158, 160, 15},
      {159, 160, -1},  {160, 160, -1}, {-3, 160, -1},
      {1, 100, 0},     {6, 100, -1},   {7, 100, 1},   {13, 100, 2},
      {98, 100, 15},   {99, 100, -1},  {5, 0, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(TColorChooser::CellAt(c.x, c.width), c.cell) << c.x << " of " << c.width;
  // Painting and hit test agree: every pixel of a painted cell picks it.
  for (int width : {100, 160, 203}) {
    for (int i = 0; i < TColorChooser::kCells; ++i) {
      const TChooserRect cell = TColorChooser::CellRect(i, width, 20);
      ASSERT_GT(cell.width, 0);
      for (int x = cell.left; x < cell.right(); ++x) EXPECT_EQ(TColorChooser::CellAt(x, width), i) << x;
    }
  }
}

TEST(ColorChooserTest, ClicksOnTheRowsMakeTheCode) {
  TColorChooser chooser;
  EXPECT_TRUE(chooser.ClickForeground(45, 160));
  EXPECT_TRUE(chooser.ClickBackground(15, 160));
  EXPECT_EQ(chooser.Code(), "\x03" "4,1");
  // A click on a margin keeps what was chosen.
  EXPECT_FALSE(chooser.ClickForeground(10, 160));
  EXPECT_TRUE(chooser.ClickBackground(155, 160));
  EXPECT_EQ(chooser.Code(), "\x03" "4,15");
  chooser.SetForeground(16);
  chooser.SetBackground(-1);
  EXPECT_EQ(chooser.Code(), "\x03" "4,15");
}

TEST(ColorChooserTest, OpensAboveTheButtonRightAlignedAndInsideTheScreen) {
  const TChooserRect screen{0, 0, 1280, 900};
  const struct {
    TChooserRect button;
    int left, top;
  } cases[] = {
      {{500, 600, 28, 24}, 528 - 300, 600 - 200},  // right edges and button top meet
      {{100, 600, 28, 24}, 0, 400},                // would stick out on the left
      {{600, 100, 28, 24}, 328, 0},                // no room above: moved down onto the screen
  };
  for (const auto& c : cases) {
    const TChooserRect placed = TColorChooser::Placement(c.button, 300, 200, screen);
    EXPECT_EQ(placed.left, c.left);
    EXPECT_EQ(placed.top, c.top);
    EXPECT_EQ(placed.width, 300);
    EXPECT_EQ(placed.height, 200);
  }
}
