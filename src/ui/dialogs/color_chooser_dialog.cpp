/*
 * Builds the colour dialog: two TColorRow widgets, text and background, share one TColorChooser
 * that the dialog owns. A click in a row sends its x position and the row's width to the chooser.
 * When the chooser reports a pick, the row calls OnPicked, and the dialog's Refresh recolours the
 * preview and repaints both rows. Placement next to a button is computed by
 * TColorChooser::Placement from the button's screen rectangle, the dialog's frame size and the
 * screen's free area. PlaceAbove computes it once; showEvent computes it again.
 */
#include "ui/dialogs/color_chooser_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "text/formatting.h"
#include "ui/dialogs/dialog_buttons.h"
#include "ui/desktop/qt_text.h"

namespace {

QColor Palette(int index) { return QColor::fromRgb(PaletteColor(index)); }

}  // namespace

TColorRow::TColorRow(TColorChooser& chooser, bool background, QWidget* parent)
    : QWidget(parent), chooser_(chooser), background_(background) {
  setMinimumSize(16 * 14, 18);
  setCursor(Qt::PointingHandCursor);
}

QPoint TColorRow::CellCenter(int index) const {
  // Uses the same CellRect as painting and clicking, so the returned point falls inside the cell
  // being drawn.
  const TChooserRect cell = TColorChooser::CellRect(index, width(), height());
  return {cell.left + cell.width / 2, cell.top + cell.height / 2};
}

void TColorRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int chosen = background_ ? chooser_.Background() : chooser_.Foreground();
  for (int i = 0; i < TColorChooser::kCells; ++i) {
    const TChooserRect cell = TColorChooser::CellRect(i, width(), height());
    const QRect rect(cell.left, cell.top, cell.width, cell.height);
    painter.fillRect(rect, Palette(i));
    painter.setPen(QColor(128, 128, 128));
    // Shrunk by one pixel because a stroked rect reaches one pixel past its size. The outline thus
    // stays inside its own cell.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    if (i == chosen) {
      // A ring that shows on every colour: black outside, white inside.
      painter.setRenderHint(QPainter::Antialiasing);
      // The black ring is inset 3 pixels from the cell. The white one sits 2 pixels further in.
      const QRectF ring = QRectF(rect).adjusted(3, 3, -3, -3);
      painter.setPen(QPen(Qt::black, 2));
      painter.drawEllipse(ring);
      painter.setPen(QPen(Qt::white, 1));
      painter.drawEllipse(ring.adjusted(2, 2, -2, -2));
      // Antialiasing is switched off again so the following cells' borders stay pixel-sharp.
      painter.setRenderHint(QPainter::Antialiasing, false);
    }
  }
}

void TColorRow::mousePressEvent(QMouseEvent* event) {
  const int x = event->position().toPoint().x();
  // Only the x position matters; the whole height of the row belongs to each cell.
  const bool picked = background_ ? chooser_.ClickBackground(x, width()) : chooser_.ClickForeground(x, width());
  if (picked && OnPicked) OnPicked();
}

TColorChooserDialog::TColorChooserDialog(const std::string& selectedText, QWidget* parent)
    : QDialog(parent), chooser_(selectedText) {
  setWindowTitle(ToQString("Scegli i colori"));
  foreground_ = new TColorRow(chooser_, false, this);
  background_ = new TColorRow(chooser_, true, this);
  preview_ = new QLabel(this);
  preview_->setAlignment(Qt::AlignCenter);
  preview_->setAutoFillBackground(true);
  preview_->setMinimumHeight(28);
  preview_->setFrameShape(QFrame::StyledPanel);
  // The label shows plain text, so formatting codes in the selection are removed rather than shown
  // raw.
  preview_->setText(ToQString(StripFormatting(chooser_.PreviewText())));

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(ToQString("Testo:"), this), 0, 0);
  grid->addWidget(foreground_, 0, 1);
  grid->addWidget(new QLabel(ToQString("Sfondo:"), this), 1, 0);
  grid->addWidget(background_, 1, 1);

  QDialogButtonBox* buttons = OkCancelButtons(this);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(preview_);
  layout->addWidget(buttons);

  foreground_->OnPicked = [this] { Refresh(); };
  background_->OnPicked = [this] { Refresh(); };
  Refresh();
}

void TColorChooserDialog::Refresh() {
  QPalette colors = preview_->palette();
  colors.setColor(QPalette::Window, Palette(chooser_.Background()));
  colors.setColor(QPalette::WindowText, Palette(chooser_.Foreground()));
  preview_->setPalette(colors);
  foreground_->update();
  background_->update();
}

void TColorChooserDialog::PlaceAbove(const QWidget* button) {
  anchor_ = button;
  // Brings the frame size up to date before Place reads it.
  adjustSize();
  Place();
}

void TColorChooserDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Place();
}

void TColorChooserDialog::Place() {
  const QWidget* button = anchor_;
  // anchor_ is a QPointer: if the button has been destroyed it reads null, and the dialog stays
  // where it is.
  if (!button) return;
  // A window's position and edges are those of its frame.
  const QRect frame = frameGeometry();
  const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
  const TChooserRect at{topLeft.x(), topLeft.y(), button->width(), button->height()};
  const QScreen* screen = button->screen();
  // Falls back to a fixed area when the button has no screen.
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const TChooserRect placed = TColorChooser::Placement(at, frame.width(), frame.height(),
                                                       {area.left(), area.top(), area.width(), area.height()});
  move(placed.left, placed.top);
}
