#pragma once
// What a DCC window's behaviour class owns of its Qt window: showing,
// hiding, and releasing the widget safely even from inside one of its own
// events. The widget must stop reading the behaviour class when told.
#include <QPointer>
#include <QWidget>

#include "irc/desktop_port/form_view.h"

class TDccWidget : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  // The behaviour class is going away.
  virtual void Detach() = 0;
};

class TQtDccView : public TFormView {
 public:
  explicit TQtDccView(TDccWidget* window) : window_(window) {}
  ~TQtDccView() override;
  void ShowWindow(bool minimized, bool activate) override;
  void HideWindow() override;

 private:
  QPointer<TDccWidget> window_;
};
