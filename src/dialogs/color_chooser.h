#pragma once
// The colour chooser "Scegli i colori" without its pixels: the text and
// background colours picked from the 16 of the palette, where each cell of a
// row lies, the preview text, the code the chooser inserts into the input
// line, and where the chooser opens next to the button that opened it.
#include <string>

struct TChooserRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
};

class TColorChooser {
 public:
  static constexpr int kCells = 16;

  // `selectedText`: what is selected in the input line, shown as the
  // preview instead of the sample text.
  explicit TColorChooser(std::string selectedText = {});

  int Foreground() const { return foreground_; }
  int Background() const { return background_; }
  // Numbers outside the palette are ignored.
  void SetForeground(int color);
  void SetBackground(int color);

  // The cell a click at x in a row `rowWidth` pixels wide lands in: the row
  // is divided in sixteen, and the pixel at each cell's edge belongs to no
  // cell. -1 when the click hits no cell.
  static int CellAt(int x, int rowWidth);
  // Where cell `index` is painted in such a row (left edge and width, the
  // margins left out).
  static TChooserRect CellRect(int index, int rowWidth, int rowHeight);
  // A click in the text row or in the background row: answers whether it
  // picked a colour.
  bool ClickForeground(int x, int rowWidth);
  bool ClickBackground(int x, int rowWidth);

  // "Testo di prova", or the selected text of the input line.
  const std::string& PreviewText() const { return preview_; }
  // The colour code, byte 3, foreground, ",", background, as inserted on OK.
  std::string Code() const;

  // The chooser's place: its right edge at the button's right edge and its
  // bottom at the button's top, moved inside the screen when that puts it
  // partly off it.
  static TChooserRect Placement(const TChooserRect& button, int width, int height, const TChooserRect& screen);

 private:
  int foreground_ = 1;
  int background_ = 0;
  std::string preview_;
};
