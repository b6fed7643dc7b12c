#pragma once
// The Qt side of a text view: paints the page TIRCView lays out (bottom-up,
// the 16-colour palette, the selection in swapped colours), keeps the
// scroll bar in step with the view's position, and turns mouse, wheel,
// Page Up/Down and scroll bar actions into calls on the view. The view
// itself belongs to the window.
#include <QAbstractScrollArea>
#include <QFont>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "text/irc_view.h"
#include "ui/desktop/qt_text_metrics.h"
#include "ui/windows/shaped_run_cache.h"

class QPainter;
class TRepaintPacer;
class TSearchBar;

// Draws a page a text view laid out (the runs and fills; not the
// background) with the font the view was measured in, every run at once
// from the glyphs kept for it. The status bar's hint is drawn by it too.
void PaintViewPage(QPainter& painter, const TViewPage& page, const TQtFontMetrics& metrics, TShapedRunCache& shapes);

class TIRCViewWidget : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TIRCViewWidget(TIRCView& view, QWidget* parent = nullptr);
  ~TIRCViewWidget() override;

  TIRCView& View() { return view_; }

  // The window's font and background colour (0xRRGGBB) for this view.
  void SetViewFont(const QFont& font);
  void SetBackground(std::uint32_t rgb);
  const TQtFontMetrics& Metrics() const { return *metrics_; }
  // Runs Qt shaped for this view so far (a repaint of an unchanged page adds none).
  long long ShapedRuns() const { return shapes_.Shaped(); }

  // A page of older or newer lines, wherever in the window the key was.
  void PageUp();
  void PageDown();

  // A double click with the left button (query windows open the who-is).
  std::function<void()> OnDoubleClick;
  // A click on a link, without a drag: the window opens the address or
  // joins the channel. Without it links are text.
  std::function<void(const TTextLink&)> OnLinkClicked;

  // Ctrl+F: the search bar under the conversation.
  void OpenSearch();
  TSearchBar* SearchBar() const { return search_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void SyncScrollBar();
  void ScrollBarAction(int action);
  void PlaceSearchBar();
  void ShowPointer(bool overLink);

  TIRCView& view_;
  std::shared_ptr<const TQtFontMetrics> metrics_;
  TShapedRunCache shapes_;
  TRepaintPacer* repaint_ = nullptr;
  bool syncing_ = false;
  int wheelRest_ = 0;
  // The link the left button went down on, opened if it comes up on it.
  std::optional<TTextLink> pressedLink_;
  TSearchBar* search_ = nullptr;
};
