#pragma once
// One line of text with formatting codes (bold, colours, underline,
// reverse), drawn as the conversation draws it, at one pixel inside the
// widget. The channel window's status bar shows its hints with it.
#include <QWidget>
#include <memory>
#include <string>

#include "text/irc_view.h"
#include "ui/desktop/qt_text_metrics.h"
#include "ui/windows/shaped_run_cache.h"

class TFormattedLabel : public QWidget {
  Q_OBJECT
 public:
  explicit TFormattedLabel(QWidget* parent = nullptr);
  ~TFormattedLabel() override;

  void SetText(const std::string& text);
  const std::string& Text() const { return text_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ApplyFont();

  std::string text_;
  // The line is laid out by a text view of its own, so that codes look
  // exactly as in the conversation.
  TIRCView line_;
  std::shared_ptr<const TQtFontMetrics> metrics_;
  TShapedRunCache shapes_{64};
};
