#include "ui/windows/irc_view_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QThread>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cstdlib>

#include "support/test_app.h"
#include "text/line_layout.h"
#include "text/message_categories.h"
#include "ui/desktop/qt_text.h"
#include "ui/windows/repaint_pacer.h"

namespace {

// A view painted offscreen with an aliased monospace font, so that glyph
// pixels carry exactly the colour they were drawn in.
class IRCViewWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::make_unique<TempHome>();
    widget_ = std::make_unique<TIRCViewWidget>(view_);
    QFont font(QStringLiteral("DejaVu Sans Mono"), 12);
    font.setStyleStrategy(QFont::NoAntialias);
    widget_->SetViewFont(font);
    widget_->SetBackground(0xFFFFFF);
    widget_->resize(420, 240);
  }

  QImage Render() { return widget_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // Pixels of one colour inside a rectangle.
  static int Count(const QImage& image, QRect r, QRgb color) {
    int n = 0;
    r = r.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF)) ++n;
    return n;
  }

  QRect RunRect(const TTextRun& run) const {
    return QRectF(run.x, run.y, run.width, widget_->Metrics().LineHeight()).toAlignedRect();
  }

  void Mouse(QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
    Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(p), widget_->viewport()->mapToGlobal(QPointF(p)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget_->viewport(), &event);
  }

  std::unique_ptr<TempHome> home_;
  TIRCView view_;
  std::unique_ptr<TIRCViewWidget> widget_;
};

TEST_F(IRCViewWidgetTest, PaintsColouredBoldAndReversedRunsInPaletteColours) {
  view_.AddLine(mcNormal, "\x03" "4ROSSO\x0F normale");
  view_.AddLine(mcNormal, "\x02GRASSETTO\x02 GRASSETTO");
  view_.AddLine(mcNormal, "\x16INVERSO");
  QImage image = Render();
  TViewPage page = view_.Layout();
  ASSERT_EQ(page.lines.size(), 3u);

  // Oldest on top: the red line is the third from the bottom.
  const TTextRun& red = page.lines[2].runs[0];
  ASSERT_EQ(red.text, "ROSSO");
  EXPECT_GT(Count(image, RunRect(red), 0xFF0000), 20);
  EXPECT_EQ(Count(image, RunRect(red), 0x000000), 0);
  const TTextRun& normal = page.lines[2].runs[1];
  EXPECT_GT(Count(image, RunRect(normal), 0x000000), 20);
  EXPECT_EQ(Count(image, RunRect(normal), 0xFF0000), 0);

  // The same word bold takes more ink than normal.
  const TPaintedLine& boldLine = page.lines[1];
  ASSERT_EQ(boldLine.runs.size(), 2u);
  ASSERT_TRUE(boldLine.runs[0].bold);
  ASSERT_FALSE(boldLine.runs[1].bold);
  int boldInk = Count(image, RunRect(boldLine.runs[0]), 0x000000);
  int normalInk = Count(image, RunRect(boldLine.runs[1]), 0x000000);
  EXPECT_GT(boldInk, normalInk);

  // Reversed: white letters on black.
  const TTextRun& reversed = page.lines[0].runs[0];
  ASSERT_EQ(reversed.text, "INVERSO");
  QRect r = RunRect(reversed);
  int area = r.width() * r.height();
  int black = Count(image, r, 0x000000);
  int white = Count(image, r, 0xFFFFFF);
  EXPECT_GT(black, area / 2);
  EXPECT_GT(white, 10);
  EXPECT_EQ(black + white, area);

  // Nothing is painted above the lines but the background.
  EXPECT_EQ(Count(image, QRect(0, 0, image.width(), page.lines[2].top), 0xFFFFFF),
            image.width() * page.lines[2].top);
}

TEST_F(IRCViewWidgetTest, LongLineWrapsWithATwoCellIndent) {
  std::string words;
  for (int i = 0; i < 12; ++i) words += "parola" + std::to_string(i) + " ";
  view_.AddLine(mcNormal, words);
  QImage image = Render();
  TViewPage page = view_.Layout();
  ASSERT_EQ(page.lines.size(), 1u);
  TLineLayout layout(widget_->Metrics());
  const int cell = layout.CellHeight();
  const int indent = layout.Indent();
  ASSERT_GE(page.lines[0].height, 2 * cell);

  // Ink of each row: the first starts at the margin, the second after the indent.
  auto leftmostInk = [&](int row) {
    int top = page.lines[0].top + 1 + row * cell;
    for (int x = 0; x < image.width(); ++x)
      for (int y = top; y < top + cell; ++y)
        if ((image.pixel(x, y) & 0xFFFFFF) == 0) return x;
    return -1;
  };
  int first = leftmostInk(0);
  int second = leftmostInk(1);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_LT(first, 1 + layout.CellWidth());
  EXPECT_GE(second, 1 + indent);
  EXPECT_LT(second, 1 + indent + layout.CellWidth());
  // Whole words only: the second row begins with a word.
  for (const TTextRun& run : page.lines[0].runs)
    if (run.y > page.lines[0].top + 1) {
      EXPECT_EQ(run.text.rfind("parola", 0), 0u) << run.text;
      break;
    }
}

TEST_F(IRCViewWidgetTest, MouseDragCopiesToTheClipboard) {
  view_.AddLine(mcNormal, "perché no");
  view_.AddLine(mcNormal, "città vecchia");
  Render();
  TViewPage page = view_.Layout();
  ASSERT_EQ(page.lines.size(), 2u);
  QApplication::clipboard()->setText(QStringLiteral("prima"));

  const TTextRun& upper = page.lines[1].runs[0];
  const TTextRun& lower = page.lines[0].runs[0];
  const double cellWidth = TLineLayout(widget_->Metrics()).CellWidth();
  QPoint from(static_cast<int>(upper.x) + 1, upper.y + 3);
  QPoint to(static_cast<int>(lower.x + 4 * cellWidth) + 1, lower.y + 3);  // on the fifth letter
  Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
  Mouse(QEvent::MouseMove, to, Qt::LeftButton);
  Render();
  Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("perché no\r\ncittà\r\n"));

  // A click copies nothing and leaves the clipboard alone.
  Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, from, Qt::NoButton);
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("perché no\r\ncittà\r\n"));
  EXPECT_FALSE(view_.Selecting());
}

// The painted pixels of an accented line and of an emoji line are those of
// their Unicode text drawn where the view placed it: no byte of the UTF-8
// shows as a letter of its own, and every character takes one place.
TEST_F(IRCViewWidgetTest, PaintsAccentedLettersAndEmojiAsTheirCharacters) {
  const std::string accented = "perché è così, Καλημέρα, привет";
  const std::string emoji = "ciao 😀 a tutti 👍";
  view_.AddLine(mcNormal, accented);
  view_.AddLine(mcNormal, emoji);
  const QImage painted = Render();
  if (const char* shot = std::getenv("MURMEL_SCREENSHOT")) painted.save(QString::fromUtf8(shot));
  TViewPage page = view_.Layout();
  ASSERT_EQ(page.lines.size(), 2u);

  const TQtFontMetrics& metrics = widget_->Metrics();
  QImage expected(painted.size(), QImage::Format_RGB32);
  expected.fill(Qt::white);
  QPainter painter(&expected);
  painter.setFont(metrics.Font(false));
  painter.setPen(Qt::black);
  const std::string* texts[] = {&emoji, &accented};  // newest line first
  for (std::size_t l = 0; l < 2; ++l) {
    SCOPED_TRACE(*texts[l]);
    const TPaintedLine& line = page.lines[l];
    // A monospace font: one cell per character, however many bytes; the
    // two emoji take two, and a fallback font draws them, so each is a run
    // of its own. The runs follow each other cell by cell.
    ASSERT_TRUE(metrics.FixedPitch());
    const double cell = metrics.AverageCharWidth(false);
    auto cells = [](char32_t c) { return c >= 0x1F300 ? 2 : 1; };
    std::string joined;
    double end = line.runs.front().x;
    for (const TTextRun& run : line.runs) {
      EXPECT_NEAR(run.x, end, 1e-6) << run.text;
      end = run.x + run.width;
      joined += run.text;
    }
    EXPECT_EQ(joined, *texts[l]);
    EXPECT_GT(Count(painted, QRect(0, line.top, painted.width(), line.height), qRgb(0, 0, 0)), 0);
    const QString unicode = QString::fromUtf8(*texts[l]);
    const QList<uint> characters = unicode.toUcs4();
    double width = 0;
    for (uint u : characters) width += cells(u) * cell;
    EXPECT_NEAR(end - line.runs.front().x, width, 1e-6);
    double x = line.runs.front().x;
    const int y = line.runs.front().y;
    for (uint u : characters) {
      const char32_t c = u;
      painter.drawText(QPointF(x, y + metrics.Ascent()), QString::fromUcs4(&c, 1));
      x += cells(c) * cell;
    }
  }
  painter.end();
  if (const char* shot = std::getenv("MURMEL_SCREENSHOT")) expected.save(QString::fromUtf8(shot) + ".expected.png");
  for (const TPaintedLine& line : page.lines) {
    const QRect rows(0, line.top, painted.width(), line.height);
    EXPECT_EQ(painted.copy(rows), expected.copy(rows)) << "line " << line.index;
  }
}

// Lets the event loop turn for a while (the pacer's frames and the paints
// they ask for all come within it).
void Settle() {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 120) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

// New lines reach the bar at the next frame; what the user scrolls moves it
// at once.
TEST_F(IRCViewWidgetTest, ScrollBarAndPageKeysMoveThePosition) {
  for (int i = 0; i < 30; ++i) view_.AddLine(mcNormal, "riga " + std::to_string(i));
  QScrollBar* bar = widget_->verticalScrollBar();
  Settle();
  EXPECT_EQ(bar->maximum(), 29);
  EXPECT_EQ(bar->value(), 29);

  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(view_.Position(), 1);
  EXPECT_EQ(bar->value(), 28);
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(view_.Position(), 5);
  EXPECT_EQ(bar->value(), 24);

  QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
  QCoreApplication::sendEvent(widget_.get(), &pageUp);
  EXPECT_EQ(view_.Position(), 10);
  EXPECT_EQ(bar->value(), 19);
  QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QCoreApplication::sendEvent(widget_.get(), &pageDown);
  QCoreApplication::sendEvent(widget_.get(), &pageDown);
  EXPECT_EQ(view_.Position(), 0);
  EXPECT_EQ(bar->value(), 29);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The engine stores a flood of lines in one go, or a read at a time with the
// event loop turning between reads. Either way the pane is repainted at most
// once a frame (the pacer's 16 ms): for the burst in one go, the one turn
// after it paints; for the chunked one, no more paints than frames went
// by, plus the last one — where a repaint at every turn would be a hundred.
TEST_F(IRCViewWidgetTest, ABurstOfLinesIsRepaintedAtTheScreensPace) {
  PaintCounter counter;
  widget_->viewport()->installEventFilter(&counter);
  widget_->show();
  Settle();
  ASSERT_GT(counter.paints, 0);

  struct Case {
    const char* name;
    int chunk;  // lines stored between two turns of the event loop
  };
  const Case cases[] = {{"in one go", 10000}, {"in chunks of 100", 100}};
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settle();
    counter.paints = 0;
    QElapsedTimer burst;
    burst.start();
    for (int i = 0; i < 10000; ++i) {
      view_.AddLine(mcNormal, "riga " + std::to_string(++serial));
      if ((i + 1) % c.chunk == 0) QCoreApplication::processEvents();
    }
    const qint64 elapsed = burst.elapsed();
    Settle();
    EXPECT_GE(counter.paints, 1);
    EXPECT_LE(counter.paints, elapsed / TRepaintPacer::kFrameMs + 2) << "in " << elapsed << " ms";
    // In one go: the paced repaint, and at most one more that Qt asks for
    // itself when the empty view first gets lines.
    if (c.chunk == 10000) {
      EXPECT_LE(counter.paints, 2);
    }
    // What the last paint showed: the newest line at the bottom.
    TViewPage page = view_.Layout();
    ASSERT_FALSE(page.lines.empty());
    EXPECT_EQ(page.lines.front().index, 0);
    EXPECT_EQ(view_.Line(0).Text(), "riga " + std::to_string(serial));
    EXPECT_EQ(widget_->verticalScrollBar()->value(), widget_->verticalScrollBar()->maximum());
  }
}

// Qt shapes a run once: painting the same page again draws the glyphs it
// kept; a new line shapes only its own runs.
TEST_F(IRCViewWidgetTest, RepaintingAnUnchangedPageShapesNothing) {
  view_.AddLine(mcNormal, "\x03" "4rosso\x0F e \x02grassetto\x02 insieme");
  view_.AddLine(mcNormal, "una riga semplice");
  Render();
  const long long first = widget_->ShapedRuns();
  EXPECT_GE(first, 5);
  Render();
  Render();
  EXPECT_EQ(widget_->ShapedRuns(), first);
  view_.AddLine(mcNormal, "nuova");
  Render();
  EXPECT_EQ(widget_->ShapedRuns(), first + 1);
}

}  // namespace
