#pragma once
// "Scegli i colori": two rows of the 16 palette colours, for the text and
// for the background, the chosen cell of each ringed, a preview, OK and
// Annulla. The choices and the code live in TColorChooser.
#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>

#include "dialogs/color_chooser.h"

class QLabel;
class TColorRow;

class TColorChooserDialog : public QDialog {
  Q_OBJECT
 public:
  // `selectedText`: the input line's selection, previewed instead of the sample.
  explicit TColorChooserDialog(const std::string& selectedText, QWidget* parent = nullptr);

  const TColorChooser& Chooser() const { return chooser_; }
  TColorRow* ForegroundRow() const { return foreground_; }
  TColorRow* BackgroundRow() const { return background_; }
  // Right edge on the button's right edge, bottom on its top, on the screen;
  // done again when the dialog shows, once its size is final.
  void PlaceAbove(const QWidget* button);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Refresh();
  void Place();

  QPointer<const QWidget> anchor_;

  TColorChooser chooser_;
  TColorRow* foreground_;
  TColorRow* background_;
  QLabel* preview_;
};

// One row of the 16 colours; a click on a cell picks it.
class TColorRow : public QWidget {
  Q_OBJECT
 public:
  TColorRow(TColorChooser& chooser, bool background, QWidget* parent);
  QSize sizeHint() const override { return {16 * 22, 22}; }
  // The middle of a cell, where a click surely picks it.
  QPoint CellCenter(int index) const;
  std::function<void()> OnPicked;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TColorChooser& chooser_;
  bool background_;
};
