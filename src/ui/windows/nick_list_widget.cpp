#include "ui/windows/nick_list_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QToolTip>
#include <QWheelEvent>

#include "ui/desktop/qt_text.h"
#include "ui/windows/repaint_pacer.h"

namespace {

// Halfway between two colours: an away nick's text, between the text colour
// and the background it sits on, whatever colours the user chose.
QColor Between(const QColor& a, const QColor& b) {
  return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

// Wheel notches scroll three rows, as in the conversation.
constexpr int kRowsPerNotch = 3;

}  // namespace

TNickListWidget::TNickListWidget(TIRCUserList& list, QWidget* parent) : QAbstractScrollArea(parent), list_(&list) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  // Every paint covers its whole area: no separate erase, no flicker.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &TNickListWidget::ScrollBarAction);
  // Fusion's bar paints its whole rectangle: the frame beneath it is not
  // painted again at every move.
  verticalScrollBar()->setAttribute(Qt::WA_OpaquePaintEvent);
  // A member joining, leaving or renamed in a big channel changes the list;
  // what the widget does about it is the scroll range and the visible rows,
  // at the pacer's pace however many changes came.
  refresh_ = new TRepaintPacer(this, [this] {
    SyncScrollBar();
    viewport()->update();
  });
  list_->OnChanged = [this] { refresh_->Request(); };
  list_->OnRowChanged = [this](int row) { viewport()->update(RowRect(row)); };
  SyncScrollBar();
}

TNickListWidget::~TNickListWidget() { Detach(); }

void TNickListWidget::Detach() {
  if (!list_) return;
  list_->OnChanged = nullptr;
  list_->OnRowChanged = nullptr;
  list_ = nullptr;
  viewport()->update();
}

void TNickListWidget::SetBackground(const QColor& color) {
  background_ = color;
  viewport()->update();
}

QRect TNickListWidget::RowRect(int index) const {
  if (!list_ || list_->TopIndex() < 0 || index < list_->TopIndex()) return {};
  const int h = list_->ItemsHeight();
  const int y = (index - list_->TopIndex()) * h;
  if (y >= viewport()->height()) return {};
  return QRect(0, y, viewport()->width(), h);
}

void TNickListWidget::SyncScrollBar() {
  if (!list_) return;
  QScrollBar* bar = verticalScrollBar();
  syncing_ = true;
  bar->setRange(0, list_->ScrollMax());
  bar->setPageStep(list_->VisibleRows());
  bar->setValue(std::max(list_->TopIndex(), 0));
  syncing_ = false;
}

// Qt has moved its slider already; the list decides where it really goes.
void TNickListWidget::ScrollBarAction(int action) {
  if (syncing_ || !list_) return;
  QScrollBar* bar = verticalScrollBar();
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: list_->ScrollLines(-1); break;
    case QAbstractSlider::SliderSingleStepAdd: list_->ScrollLines(1); break;
    case QAbstractSlider::SliderPageStepSub: list_->ScrollPages(-1); break;
    case QAbstractSlider::SliderPageStepAdd: list_->ScrollPages(1); break;
    case QAbstractSlider::SliderMove: list_->ScrollTo(bar->sliderPosition()); break;
    default: break;
  }
  bar->setSliderPosition(std::max(list_->TopIndex(), 0));
}

void TNickListWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (list_) list_->SetPaneHeight(viewport()->height());
  SyncScrollBar();
}

// Small shapes in the icon cell: a green disc for an op, a half-filled green
// ring for a half-op, a yellow diamond for a voiced member, a grey ring for a member without voice on a moderated
// channel.
void TNickListWidget::PaintIcon(QPainter& painter, const QRect& cell, TIRCUserList::TRowIcon icon) const {
  if (icon == TIRCUserList::TRowIcon::None) return;
  const QRectF box = QRectF(cell).adjusted(2.5, 2.5, -2.5, -2.5);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  switch (icon) {
    case TIRCUserList::TRowIcon::Op:
      painter.setPen(QPen(QColor(0, 100, 0), 1));
      painter.setBrush(QColor(40, 180, 40));
      painter.drawEllipse(box);
      break;
    case TIRCUserList::TRowIcon::HalfOp:
      painter.setPen(QPen(QColor(0, 100, 0), 1));
      painter.setBrush(QColor(40, 180, 40));
      painter.drawPie(box, 90 * 16, 180 * 16);
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(box);
      break;
    case TIRCUserList::TRowIcon::Voice: {
      QPainterPath diamond;
      diamond.moveTo(box.center().x(), box.top());
      diamond.lineTo(box.right(), box.center().y());
      diamond.lineTo(box.center().x(), box.bottom());
      diamond.lineTo(box.left(), box.center().y());
      diamond.closeSubpath();
      painter.setPen(QPen(QColor(150, 110, 0), 1));
      painter.setBrush(QColor(250, 200, 30));
      painter.drawPath(diamond);
      break;
    }
    default:
      painter.setPen(QPen(QColor(128, 128, 128), 1.5));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(box.adjusted(1, 1, -1, -1));
      break;
  }
  painter.restore();
}

void TNickListWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect area = viewport()->rect();
  int y = 0;
  if (list_ && list_->TopIndex() >= 0) {
    const int h = list_->ItemsHeight();
    const int iconWidth = h + 1;
    const QPalette& pal = palette();
    const int focused = list_->FocusedIndex();
    // Where Qt's vertically centred single line puts its baseline.
    const QFontMetricsF metrics(font());
    const double lineHeight = metrics.ascent() + metrics.descent();
    const QColor text = pal.color(QPalette::Text), selectedText = pal.color(QPalette::HighlightedText);
    const QColor awayText = Between(text, background_);
    const QColor awaySelectedText = Between(selectedText, pal.color(QPalette::Highlight));
    for (int i = list_->TopIndex(); i < list_->Count() && y < area.height(); ++i, y += h) {
      const QRect row(0, y, area.width(), h);
      if (!event->rect().intersects(row)) continue;
      const TChannelUser& user = list_->Item(i);
      const bool selected = list_->IsSelected(i);
      painter.fillRect(row, selected ? pal.color(QPalette::Highlight) : background_);
      PaintIcon(painter, QRect(1, y + 1, iconWidth - 1, h - 1), list_->RowIcon(user));
      if (TIRCUserList::Greyed(user)) painter.setPen(selected ? awaySelectedText : awayText);
      else painter.setPen(selected ? selectedText : text);
      const QRect cell(iconWidth + 1, y + 1, area.width() - iconWidth - 2, h - 1);
      const TShapedRunCache::TShaped& shaped = shapes_.Get(TIRCUserList::DisplayText(user), font(), false, false);
      const QPointF baseline(cell.left(), cell.top() + (cell.height() - lineHeight) / 2 + metrics.ascent());
      // A nick wider than the column is cut at its edge.
      const bool cut = shaped.width > cell.width();
      if (cut) {
        painter.save();
        painter.setClipRect(cell);
      }
      for (const QGlyphRun& glyphs : shaped.glyphs) painter.drawGlyphRun(baseline, glyphs);
      if (cut) painter.restore();
      if (i == focused) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = row;
        focus.backgroundColor = selected ? pal.color(QPalette::Highlight) : background_;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
      }
    }
  }
  if (y < area.height()) painter.fillRect(QRect(0, y, area.width(), area.height() - y), background_);
}

void TNickListWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) shapes_.Clear();
  QAbstractScrollArea::changeEvent(event);
}

bool TNickListWidget::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const int row = list_ ? list_->RowAt(help->pos().y()) : -1;
  if (row < 0) {
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  // Hosts and accounts come from the network: shown as text, never read as
  // markup (a tooltip would take "<...>" for rich text).
  const QString text = ToQString(TIRCUserList::ToolTip(list_->Item(row))).toHtmlEscaped().replace('\n', "<br>");
  QToolTip::showText(help->globalPos(), "<qt>" + text + "</qt>", viewport(), RowRect(row));
  return true;
}

void TNickListWidget::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  // The right button selects too, as in every list: the popup that follows
  // acts on the nick under the mouse.
  const bool selects = event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
  if (list_) list_->MousePress(list_->RowAt(event->position().toPoint().y()), selects);
  QAbstractScrollArea::mousePressEvent(event);
}

void TNickListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !list_) return;
  if (list_->RowAt(event->position().toPoint().y()) >= 0 && OnDoubleClick) OnDoubleClick();
}

// The press of the right button has selected the nick under the mouse (or,
// below the rows, left the selection alone): the popup acts on the selection.
void TNickListWidget::contextMenuEvent(QContextMenuEvent* event) {
  if (OnPopup) OnPopup(event->globalPos());
  event->accept();
}

void TNickListWidget::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  if (list_ && text.size() == 1 && text[0].unicode() < 128 && !(event->modifiers() & Qt::ControlModifier)) {
    if (list_->TypeCharacter(static_cast<char>(text[0].unicode()))) {
      event->accept();
      return;
    }
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void TNickListWidget::wheelEvent(QWheelEvent* event) {
  wheelRest_ += event->angleDelta().y();
  const int notches = wheelRest_ / 120;
  wheelRest_ %= 120;
  if (notches != 0 && list_) list_->ScrollLines(-notches * kRowsPerNotch);
  event->accept();
}
