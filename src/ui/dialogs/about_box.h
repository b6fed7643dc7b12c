#pragma once
// "Informazioni sul programma": the about picture of the home folder in a
// borderless window of its own size, closed by a click anywhere on it.
#include <QDialog>
#include <QImage>

struct TPicture;

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(const TPicture& picture, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage image_;
};

// The about box, modal; when the picture is missing or damaged, the text
// box the program had before it.
void ShowAboutBox(QWidget* parent);
