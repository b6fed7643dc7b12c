#pragma once
// The channel's nick list, painted row by row from the engine's list: the
// icon cell (op, voice, or the plain icon on a moderated channel), the
// display text, the selection in the highlight colours and the focus
// rectangle. Only the visible rows are painted, a changed row alone is
// repainted, a changed list is taken once a frame (scroll range and visible
// rows), and the scroll bar, the mouse and typed characters become calls on
// the list, which holds every rule.
#include <QAbstractScrollArea>
#include <QColor>
#include <functional>

#include "irc/windows/irc_user_list.h"
#include "ui/windows/shaped_run_cache.h"

class TRepaintPacer;

class TNickListWidget : public QAbstractScrollArea {
  Q_OBJECT
 public:
  TNickListWidget(TIRCUserList& list, QWidget* parent = nullptr);
  ~TNickListWidget() override;

  // The engine's list is going away: paint nothing from now on.
  void Detach();

  void SetBackground(const QColor& color);
  // The rectangle of a member's row in the viewport (empty when not shown).
  QRect RowRect(int index) const;

  // The right button, after the selection stayed as it was.
  std::function<void(const QPoint& globalPos)> OnPopup;
  // A double click on a row.
  std::function<void()> OnDoubleClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void changeEvent(QEvent* event) override;
  // The tooltip of the row under the mouse.
  bool viewportEvent(QEvent* event) override;

 private:
  void SyncScrollBar();
  void ScrollBarAction(int action);
  void PaintIcon(QPainter& painter, const QRect& cell, TIRCUserList::TRowIcon icon) const;

  TIRCUserList* list_;
  TRepaintPacer* refresh_ = nullptr;
  // The rows' texts as Qt shaped them: a frame of a busy channel's list
  // draws glyphs it has, instead of shaping every visible nick again.
  TShapedRunCache shapes_{512};
  QColor background_ = Qt::white;
  bool syncing_ = false;
  int wheelRest_ = 0;
};
