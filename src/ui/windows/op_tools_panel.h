#pragma once
// The operator tools panel under (or over) the nick list: a caption bar
// "Strumenti" with a close button, and the buttons the channel window's
// behaviour hands over. Whether it shows and where it sits is the
// behaviour's to say; the panel only reports clicks.
#include <QFrame>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QToolButton;
struct TOpToolButton;

class TOpToolsPanel : public QFrame {
  Q_OBJECT
 public:
  TOpToolsPanel(const std::vector<TOpToolButton>& buttons, QWidget* parent = nullptr);

  // The close button of the caption bar.
  std::function<void()> OnClose;
  // A double click on the caption bar.
  std::function<void()> OnCaptionDoubleClick;

  QToolButton* CloseButton() const { return close_; }
  QWidget* CaptionBar() const { return caption_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* caption_ = nullptr;
  QToolButton* close_ = nullptr;
};
