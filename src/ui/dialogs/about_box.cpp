#include "ui/dialogs/about_box.h"

#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>

#include "ui/desktop/qt_text.h"
#include "ui/windows/window_placement.h"
#include "web/gif_picture.h"

namespace {

QImage ToQImage(const TPicture& picture) {
  // The pixels are 0xAARRGGBB words, which is QImage's ARGB32 layout; the copy
  // leaves the picture free to go.
  const QImage view(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                    picture.width * 4, QImage::Format_ARGB32);
  return view.copy();
}

}  // namespace

TAboutBox::TAboutBox(const TPicture& picture, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), image_(ToQImage(picture)) {
  setWindowTitle(ToQString("Informazioni sul programma"));
  setFixedSize(image_.size());
  // In the middle of the screen: over the main bar, a strip at the top, it
  // would be pushed against the screen's edge.
  move(AvailableScreenArea().center() - rect().center());
}

void TAboutBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

void TAboutBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) accept();
}

void ShowAboutBox(QWidget* parent) {
  if (const auto picture = LoadAboutPicture()) {
    TAboutBox box(*picture, parent);
    box.exec();
    return;
  }
  QMessageBox::about(parent, ToQString("Informazioni sul programma"), ToQString("Murmel\nclient IRC per il desktop"));
}
