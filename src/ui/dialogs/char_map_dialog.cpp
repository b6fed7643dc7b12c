/*
 * Builds the character-map dialog around a TCharMapGrid it owns. TCharMapView holds a reference to
 * that grid: it paints the grid's cells, sends arrow keys and left-button clicks or drags to the
 * grid, and calls OnConfirm on Enter or a double click. The dialog sets OnConfirm to accept. It
 * also strips the default flag from its buttons so that Enter reaches the grid.
 */
#include "ui/dialogs/char_map_dialog.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "ui/dialogs/dialog_buttons.h"
#include "ui/desktop/qt_text.h"

namespace {
const char* const kTitle = "Mappa caratteri";
}  // namespace

// The grid itself: one cell per character, the selected one inverted.
class TCharMapView : public QWidget {
 public:
  TCharMapView(TCharMapGrid& grid, QWidget* parent) : QWidget(parent), grid_(grid) {
    // The extra pixel fits the gray outline of the last column and row: a stroked rect reaches one
    // pixel past its width and height.
    setFixedSize(TCharMapGrid::kColumns * TCharMapGrid::kCellWidth + 1,
                 TCharMapGrid::kRows * TCharMapGrid::kCellHeight + 1);
    setFocusPolicy(Qt::StrongFocus);
  }

  std::function<void()> OnConfirm;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    for (int cell = 0; cell < TCharMapGrid::kCells; ++cell) {
      // Cell to position: column is cell % kColumns, row is cell / kColumns. Cell kColumns+1
      // therefore sits in row 1, column 1.
      QRect r((cell % TCharMapGrid::kColumns) * TCharMapGrid::kCellWidth,
              (cell / TCharMapGrid::kColumns) * TCharMapGrid::kCellHeight, TCharMapGrid::kCellWidth,
              TCharMapGrid::kCellHeight);
      bool selected = cell == grid_.Selected();
      if (selected) p.fillRect(r, palette().color(QPalette::Highlight));
      p.setPen(selected ? palette().color(QPalette::HighlightedText) : QColor(Qt::black));
      p.drawText(r, Qt::AlignCenter, ToQString(TCharMapGrid::CellText(cell)));
      p.setPen(QColor(Qt::gray));
      p.drawRect(r);
    }
  }

  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Left: grid_.Key(TCharMapKey::Left); break;
      case Qt::Key_Right: grid_.Key(TCharMapKey::Right); break;
      case Qt::Key_Up: grid_.Key(TCharMapKey::Up); break;
      case Qt::Key_Down: grid_.Key(TCharMapKey::Down); break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (OnConfirm) OnConfirm();
        return;
      // Unhandled keys pass to QWidget, which ignores them. Esc thus reaches the dialog and
      // rejects it.
      default: QWidget::keyPressEvent(event); return;
    }
    // Only arrow keys get here; they repaint the new selection.
    update();
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) Pick(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // Dragging with the left button held moves the selection along under the pointer.
    if (event->buttons() & Qt::LeftButton) Pick(event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    // Picks first so the confirmed character is the one under the pointer, not the one previously
    // selected.
    Pick(event);
    if (OnConfirm) OnConfirm();
  }

 private:
  void Pick(QMouseEvent* event) {
    QPoint p = event->position().toPoint();
    grid_.SelectAt(p.x(), p.y());
    update();
  }

  TCharMapGrid& grid_;
};

TCharMapDialog::TCharMapDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(ToQString(kTitle));
  view_ = new TCharMapView(grid_, this);
  view_->OnConfirm = [this] { accept(); };
  QDialogButtonBox* buttons = OkCancelButtons(this);
  // Enter belongs to the grid, not to a default button.
  for (QAbstractButton* b : buttons->buttons())
    if (auto* push = qobject_cast<QPushButton*>(b)) {
      push->setDefault(false);
      push->setAutoDefault(false);
    }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  view_->setFocus();
}

QWidget* TCharMapDialog::GridWidget() const { return view_; }
