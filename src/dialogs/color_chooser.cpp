#include "dialogs/color_chooser.h"

#include <algorithm>

#include "text/formatting.h"

TColorChooser::TColorChooser(std::string selectedText)
    : preview_(selectedText.empty() ? "Testo di prova" : std::move(selectedText)) {}

void TColorChooser::SetForeground(int color) {
  if (color >= 0 && color < kCells) foreground_ = color;
}

void TColorChooser::SetBackground(int color) {
  if (color >= 0 && color < kCells) background_ = color;
}

// Cell i spans [i * w / 16, (i + 1) * w / 16) in integer pixels, so the
// cells fill the row whatever its width; the first and last pixel of each
// are its margin.
TChooserRect TColorChooser::CellRect(int index, int rowWidth, int rowHeight) {
  const int left = index * rowWidth / kCells;
  const int right = (index + 1) * rowWidth / kCells;
  return {left + 1, 1, std::max(0, right - left - 2), std::max(0, rowHeight - 2)};
}

int TColorChooser::CellAt(int x, int rowWidth) {
  if (rowWidth <= 0 || x < 0 || x >= rowWidth) return -1;
  const int index = std::min(kCells - 1, x * kCells / rowWidth);
  // x * 16 / w can land one cell early or late of the rounded edges.
  for (int i = std::max(0, index - 1); i <= std::min(kCells - 1, index + 1); ++i) {
    const TChooserRect cell = CellRect(i, rowWidth, 3);
    if (x >= cell.left && x < cell.right()) return i;
  }
  return -1;
}

bool TColorChooser::ClickForeground(int x, int rowWidth) {
  const int cell = CellAt(x, rowWidth);
  if (cell >= 0) foreground_ = cell;
  return cell >= 0;
}

bool TColorChooser::ClickBackground(int x, int rowWidth) {
  const int cell = CellAt(x, rowWidth);
  if (cell >= 0) background_ = cell;
  return cell >= 0;
}

std::string TColorChooser::Code() const {
  return fmt_code::Color + std::to_string(foreground_) + "," + std::to_string(background_);
}

TChooserRect TColorChooser::Placement(const TChooserRect& button, int width, int height,
                                      const TChooserRect& screen) {
  int left = button.right() - width;
  int top = button.top - height;
  left = std::max(screen.left, std::min(left, screen.right() - width));
  top = std::max(screen.top, std::min(top, screen.bottom() - height));
  return {left, top, width, height};
}
