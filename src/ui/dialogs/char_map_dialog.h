#pragma once
// "Mappa caratteri": picks one of the characters 32 to 255 from a grid, for
// characters the keyboard lacks. Arrow keys move (wrapping around), Enter or
// a double click confirms, Esc cancels.
#include <QDialog>

#include "dialogs/char_map_grid.h"

class TCharMapView;

class TCharMapDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TCharMapDialog(QWidget* parent = nullptr);

  // The chosen character's code page byte, and its UTF-8 to insert.
  unsigned char SelectedChar() const { return grid_.SelectedChar(); }
  std::string SelectedText() const { return grid_.SelectedText(); }
  const TCharMapGrid& Grid() const { return grid_; }
  TCharMapGrid& Grid() { return grid_; }
  QWidget* GridWidget() const;

 private:
  TCharMapGrid grid_;
  TCharMapView* view_;
};
