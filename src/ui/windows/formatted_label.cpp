#include "ui/windows/formatted_label.h"

#include <QEvent>
#include <QPainter>

#include "ui/windows/irc_view_widget.h"

namespace {

// Wide enough that a hint never wraps; what does not fit is cut at the edge.
constexpr int kUnwrappedWidth = 8000;

}  // namespace

TFormattedLabel::TFormattedLabel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  ApplyFont();
}

TFormattedLabel::~TFormattedLabel() { line_.SetMetrics(nullptr); }

void TFormattedLabel::ApplyFont() {
  auto metrics = SharedFontMetrics(font());
  line_.SetMetrics(metrics.get());
  metrics_ = std::move(metrics);
  shapes_.Clear();
}

void TFormattedLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) ApplyFont();
  QWidget::changeEvent(event);
}

void TFormattedLabel::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  line_.Clear();
  if (!text_.empty()) line_.AddLine(0, text_);
  update();
}

QSize TFormattedLabel::sizeHint() const { return {60, QFontMetrics(font()).height() + 2}; }

void TFormattedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor background = palette().color(QPalette::Window);
  painter.fillRect(rect(), background);
  if (text_.empty()) return;
  line_.SetBackground(background.rgb() & 0xFFFFFF);
  line_.SetPaneSize(kUnwrappedWidth, height());
  // A hint is no conversation line: no time stamp before it.
  const bool stamps = TIRCView::ShowTimeStamps();
  TIRCView::SetShowTimeStamps(false);
  TViewPage page = line_.Layout();
  TIRCView::SetShowTimeStamps(stamps);
  // The view puts its one-pixel margin around the text, as the panel wants;
  // the row sits at the bottom of the pane, so it is moved to the top.
  painter.setClipRect(rect());
  if (!page.lines.empty()) painter.translate(0, -page.lines.front().top);
  PaintViewPage(painter, page, *metrics_, shapes_);
}
