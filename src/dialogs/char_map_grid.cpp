/*
 * Keeps the character map's selected cell and moves it by keys with wrap-around. It maps pixel
 * points to cells and turns a cell into UTF-8 text through its code page byte.
 */
#include "dialogs/char_map_grid.h"

#include "encoding/utf8.h"

void TCharMapGrid::Select(int cell) {
  if (cell >= 0 && cell < kCells) selected_ = cell;
}

void TCharMapGrid::Key(TCharMapKey key) {
  int step = 0;
  switch (key) {
    case TCharMapKey::Left: step = -1; break;
    case TCharMapKey::Right: step = 1; break;
    case TCharMapKey::Up: step = -kColumns; break;
    case TCharMapKey::Down: step = kColumns; break;
  }
  // Adding kCells before the second modulo keeps the result non-negative: from cell 0, Left gives
  // (-1 % 224 + 224) % 224 = 223, and Up from cell 5 gives 197.
  selected_ = ((selected_ + step) % kCells + kCells) % kCells;
}

int TCharMapGrid::CellAt(int x, int y) {
  if (x < 0 || y < 0) return -1;
  int column = x / kCellWidth;
  int row = y / kCellHeight;
  if (column >= kColumns || row >= kRows) return -1;
  return row * kColumns + column;
}

// CellAt answers -1 outside the grid, and Select ignores it, so a drag off the grid keeps the last
// cell.
void TCharMapGrid::SelectAt(int x, int y) { Select(CellAt(x, y)); }

std::string TCharMapGrid::CellText(int cell) {
  if (cell < 0 || cell >= kCells) return {};
  // Cell 0 is byte 32 and cell 223 is byte 255, converted from Windows-1252 to UTF-8.
  return utf8::FromCp1252(std::string(1, static_cast<char>(cell + kFirstChar)));
}
