#pragma once
#include <string>

// The character map: the characters 32 to 255 of the Windows-1252 code page
// (the letters the keyboard most often lacks) in a grid of 32 columns by 7
// rows, cells of 14 by 17 pixels, for characters the keyboard lacks. This
// is its selection and keys; the dialog draws it.

enum class TCharMapKey { Left, Right, Up, Down };

class TCharMapGrid {
 public:
  static constexpr int kColumns = 32;
  static constexpr int kRows = 7;
  static constexpr int kCells = kColumns * kRows;  // 224
  static constexpr int kCellWidth = 14;
  static constexpr int kCellHeight = 17;
  static constexpr int kFirstChar = 32;

  int Selected() const { return selected_; }
  void Select(int cell);
  // The code page byte of the selected cell.
  unsigned char SelectedChar() const { return static_cast<unsigned char>(selected_ + kFirstChar); }
  // The letter a cell shows, as the UTF-8 that is inserted into text.
  static std::string CellText(int cell);
  std::string SelectedText() const { return CellText(selected_); }

  // Every move wraps around the 224 cells.
  void Key(TCharMapKey key);

  // The cell under a point of the grid, -1 outside it.
  static int CellAt(int x, int y);
  // Selects the cell under the point, if any (press and drag).
  void SelectAt(int x, int y);

 private:
  int selected_ = 0;
};
