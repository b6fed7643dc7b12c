#include "ui/windows/irc_view_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "encoding/utf8.h"
#include "text/line_layout.h"
#include "ui/desktop/qt_text.h"
#include "ui/windows/repaint_pacer.h"
#include "ui/windows/search_bar.h"

namespace {

QColor Rgb(std::uint32_t rgb) { return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Wheel notches scroll three lines, as most programs here do.
constexpr int kLinesPerNotch = 3;

// What the search found: black on the yellow of a highlighter pen.
constexpr std::uint32_t kFoundText = 0x000000;
constexpr std::uint32_t kFoundBackground = 0xFFE14D;

}  // namespace

void PaintViewPage(QPainter& painter, const TViewPage& page, const TQtFontMetrics& metrics, TShapedRunCache& shapes) {
  const TLineLayout widths(metrics);
  const int cell = widths.CellHeight();
  const int ascent = metrics.Ascent();
  for (const TPaintedLine& line : page.lines) {
    for (const TFillRect& f : line.fills) painter.fillRect(QRectF(f.x, f.y, f.width, f.height), Rgb(f.color));
    for (const TTextRun& run : line.runs) {
      std::uint32_t color = run.selected ? run.background : run.color;
      std::uint32_t background = run.selected ? run.color : run.background;
      if (run.found && !run.selected) {
        color = kFoundText;
        background = kFoundBackground;
      }
      if (background != page.background) painter.fillRect(QRectF(run.x, run.y, run.width, cell), Rgb(background));
      painter.setPen(Rgb(color));
      const QPointF baseline(run.x, run.y + ascent);
      const TShapedRunCache::TShaped& shaped = shapes.Get(run.text, metrics.Font(run.bold), run.bold, run.underline);
      // The view placed the run at the advances Qt gave for its characters;
      // Qt draws it at that width unless the font joins or reorders them
      // (ligatures, joined scripts), and then each character goes where the
      // view put it.
      if (std::abs(shaped.width - run.width) < 0.01) {
        for (const QGlyphRun& glyphs : shaped.glyphs) painter.drawGlyphRun(baseline, glyphs);
      } else {
        double x = run.x;
        const std::string_view all(run.text);
        for (std::size_t i = 0, next = 0; i < all.size(); i = next) {
          next = utf8::Next(all, i);
          const std::string character(all.substr(i, next - i));
          const TShapedRunCache::TShaped& one = shapes.Get(character, metrics.Font(run.bold), run.bold, run.underline);
          for (const QGlyphRun& glyphs : one.glyphs) painter.drawGlyphRun(QPointF(x, baseline.y()), glyphs);
          x += widths.Width(character, run.bold);
        }
      }
    }
  }
}

TIRCViewWidget::TIRCViewWidget(TIRCView& view, QWidget* parent) : QAbstractScrollArea(parent), view_(view) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  // Every paint covers the whole pane, so the background is never erased first.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  viewport()->setCursor(Qt::IBeamCursor);
  // Links are underlined under the mouse, buttons up.
  viewport()->setMouseTracking(true);
  verticalScrollBar()->setPageStep(1);
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &TIRCViewWidget::ScrollBarAction);

  SetViewFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // A flood stores lines far faster than a screen shows them: the pane and
  // the scroll bar follow at the pacer's pace. (The bar repaints the window's
  // frame beneath it at every move, so it does not follow every line.) What
  // the user scrolls moves the bar at once.
  repaint_ = new TRepaintPacer(this, [this] {
    SyncScrollBar();
    viewport()->update();
  });
  view_.OnChanged = [this] { repaint_->Request(); };
  // Fusion's bar paints its whole rectangle, groove included: nothing
  // beneath it needs painting first.
  verticalScrollBar()->setAttribute(Qt::WA_OpaquePaintEvent);
  SyncScrollBar();

  search_ = new TSearchBar(view_, this);
  search_->OnShownChanged = [this] { PlaceSearchBar(); };
  search_->OnFocusBack = [this] { setFocus(); };
}

TIRCViewWidget::~TIRCViewWidget() {
  view_.OnChanged = nullptr;
  view_.SetMetrics(nullptr);
}

void TIRCViewWidget::SetViewFont(const QFont& font) {
  auto metrics = SharedFontMetrics(font);
  view_.SetMetrics(metrics.get());
  metrics_ = std::move(metrics);
  shapes_.Clear();
  setFont(font);
  viewport()->update();
}

void TIRCViewWidget::SetBackground(std::uint32_t rgb) { view_.SetBackground(rgb); }

void TIRCViewWidget::SyncScrollBar() {
  TScrollBarState state = view_.ScrollBar();
  QScrollBar* bar = verticalScrollBar();
  syncing_ = true;
  bar->setRange(state.min, state.max);
  bar->setPageStep(state.page);
  bar->setValue(state.thumb);
  syncing_ = false;
}

// Qt has moved its slider already; the view decides where it really goes.
void TIRCViewWidget::ScrollBarAction(int action) {
  if (syncing_) return;
  QScrollBar* bar = verticalScrollBar();
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: view_.Scroll(TScrollCode::LineUp); break;
    case QAbstractSlider::SliderSingleStepAdd: view_.Scroll(TScrollCode::LineDown); break;
    case QAbstractSlider::SliderPageStepSub: view_.Scroll(TScrollCode::PageUp); break;
    case QAbstractSlider::SliderPageStepAdd: view_.Scroll(TScrollCode::PageDown); break;
    case QAbstractSlider::SliderMove: view_.Scroll(TScrollCode::ThumbTrack, bar->sliderPosition()); break;
    default: break;
  }
  bar->setSliderPosition(view_.ScrollBar().thumb);
}

void TIRCViewWidget::PageUp() {
  view_.PageUp();
  SyncScrollBar();
}

void TIRCViewWidget::PageDown() {
  view_.PageDown();
  SyncScrollBar();
}

void TIRCViewWidget::OpenSearch() { search_->Open(); }

// A window puts the bar in its own layout; a view left with it takes it
// at the bottom of its pane while it is open, as wide as the lines.
void TIRCViewWidget::PlaceSearchBar() {
  if (search_->parentWidget() != this) return;
  const int height = search_->isVisible() ? search_->sizeHint().height() : 0;
  setViewportMargins(0, 0, 0, height);
  const QRect pane = viewport()->geometry();
  search_->setGeometry(pane.left(), pane.bottom() + 1, pane.width(), height);
}

void TIRCViewWidget::ShowPointer(bool overLink) {
  viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void TIRCViewWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (search_ && search_->isVisible()) PlaceSearchBar();
  view_.SetPaneSize(viewport()->width(), viewport()->height());
  SyncScrollBar();
}

void TIRCViewWidget::paintEvent(QPaintEvent*) {
  // A resize may not have reached the view yet (hidden widgets).
  view_.SetPaneSize(viewport()->width(), viewport()->height());
  TViewPage page = view_.Layout();
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), Rgb(page.background));
  PaintViewPage(painter, page, *metrics_, shapes_);
}

void TIRCViewWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    QPoint p = event->position().toPoint();
    pressedLink_ = OnLinkClicked ? view_.LinkAt(p.x(), p.y()) : std::nullopt;
    view_.MouseDown(p.x(), p.y());
  }
  QAbstractScrollArea::mousePressEvent(event);
}

void TIRCViewWidget::mouseMoveEvent(QMouseEvent* event) {
  QPoint p = event->position().toPoint();
  if (view_.Selecting()) view_.MouseMove(p.x(), p.y());
  else if (OnLinkClicked) ShowPointer(view_.HoverAt(p.x(), p.y()));
}

void TIRCViewWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !view_.Selecting()) return;
  // Where the button came up, read on the page it went down on: the
  // release scrolls to the newest line.
  QPoint p = event->position().toPoint();
  std::optional<TTextLink> released = pressedLink_ ? view_.LinkAt(p.x(), p.y()) : std::nullopt;
  std::optional<TTextLink> link = std::exchange(pressedLink_, std::nullopt);
  std::string text = view_.MouseUp();
  if (!text.empty()) QApplication::clipboard()->setText(ToQString(text));
  // A click on a link opens it; a drag that began on one selects.
  else if (link && released == link && OnLinkClicked) OnLinkClicked(*link);
}

void TIRCViewWidget::leaveEvent(QEvent* event) {
  view_.EndHover();
  ShowPointer(false);
  QAbstractScrollArea::leaveEvent(event);
}

void TIRCViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click does not start a selection.
  if (event->button() == Qt::LeftButton && OnDoubleClick) OnDoubleClick();
}

void TIRCViewWidget::wheelEvent(QWheelEvent* event) {
  wheelRest_ += event->angleDelta().y();
  int notches = wheelRest_ / 120;
  wheelRest_ %= 120;
  if (notches != 0 && view_.Count() > 0) {
    view_.ScrollTo(view_.Position() + notches * kLinesPerNotch);
    SyncScrollBar();
  }
  event->accept();
}

void TIRCViewWidget::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageUp: PageUp(); break;
    case Qt::Key_PageDown: PageDown(); break;
    case Qt::Key_F:
      if (!(event->modifiers() & Qt::ControlModifier)) return QAbstractScrollArea::keyPressEvent(event);
      OpenSearch();
      break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
  }
  event->accept();
}
