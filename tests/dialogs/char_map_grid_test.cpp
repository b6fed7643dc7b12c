/*
 * Tests the character-map grid: 224 cells in rows of 32 that show characters 32 to 255, arrow keys
 * that wrap at the edges, the UTF-8 text of each cell, and the pixel hit test. Each key case
 * starts from a fresh grid, so no earlier selection carries over.
 */
#include "dialogs/char_map_grid.h"

#include <gtest/gtest.h>

namespace {

TEST(CharMapGrid, KeysWrapAroundTheGrid) {
  struct Case {
    int from;
    TCharMapKey key;
    int to;
  };
  // Down from 5 gives 37, so rows hold 32 cells. Down from 197 (row 6) wraps to 5, so there are 7
  // rows. Left from 0 wraps to the last cell, 223.
  const Case cases[] = {
      {0, TCharMapKey::Right, 1},      {223, TCharMapKey::Right, 0},  {0, TCharMapKey::Left, 223},
      {5, TCharMapKey::Down, 37},      {197, TCharMapKey::Down, 5},   {5, TCharMapKey::Up, 197},
      {40, TCharMapKey::Up, 8},
  };
  for (const Case& c : cases) {
    TCharMapGrid grid;
    grid.Select(c.from);
    grid.Key(c.key);
    EXPECT_EQ(grid.Selected(), c.to) << c.from;
  }
}

TEST(CharMapGrid, StartsOnTheFirstCellWhichIsTheBlank) {
  TCharMapGrid grid;
  EXPECT_EQ(grid.Selected(), 0);
  EXPECT_EQ(grid.SelectedChar(), 32);
  grid.Select(223);
  EXPECT_EQ(grid.SelectedChar(), 255);
  grid.Select(224);  // not a cell: unchanged
  EXPECT_EQ(grid.Selected(), 223);
}

TEST(CharMapGrid, CellsGiveTheUtf8OfTheLetterTheyShow) {
  struct Case {
    int cell;
    const char* text;
  };
  // Cells count from character 32, so each case subtracts 32. Cells -1 and 224 are outside the
  // grid and give empty text.
  const Case cases[] = {
      {0, " "},
      {'a' - 32, "a"},
      {0xE8 - 32, "è"},
      {0xE0 - 32, "à"},
      {0x80 - 32, "€"},      // the code page's own row above 127
      {0x93 - 32, "“"},
      {0xFF - 32, "ÿ"},
      {0x81 - 32, "\xC2\x81"},  // undefined there: the control of that number
      {-1, ""},
      {224, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    EXPECT_EQ(TCharMapGrid::CellText(c.cell), c.text);
  }
  TCharMapGrid grid;
  grid.Select(0xF9 - 32);
  EXPECT_EQ(grid.SelectedText(), "ù");
}

TEST(CharMapGrid, PointerSelectsTheCellUnderIt) {
  // Cells are 14 by 17 pixels. (14,17) is row 1, column 1, so 33. (447,118) is column 31 of row 6,
  // so 223. x 448 or y 119 is past the grid.
  EXPECT_EQ(TCharMapGrid::CellAt(0, 0), 0);
  EXPECT_EQ(TCharMapGrid::CellAt(13, 16), 0);
  EXPECT_EQ(TCharMapGrid::CellAt(14, 17), 33);
  EXPECT_EQ(TCharMapGrid::CellAt(447, 118), 223);
  EXPECT_EQ(TCharMapGrid::CellAt(448, 0), -1);
  EXPECT_EQ(TCharMapGrid::CellAt(0, 119), -1);
  EXPECT_EQ(TCharMapGrid::CellAt(-1, 5), -1);

  TCharMapGrid grid;
  grid.SelectAt(14 * 8 + 3, 17 * 6 + 2);  // column 8, row 6
  EXPECT_EQ(grid.SelectedChar(), 32 + 6 * 32 + 8);
  grid.SelectAt(1000, 1000);  // dragged outside: stays
  EXPECT_EQ(grid.Selected(), 6 * 32 + 8);
}

}  // namespace
