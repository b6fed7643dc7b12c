#include "ui/dialogs/quiet_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVariant>
#include <vector>

namespace {

// Holds the dialog's default button back until the dialog is first active.
class TDefaultButtonKeeper : public QObject {
 public:
  explicit TDefaultButtonKeeper(QDialog& dialog) : QObject(&dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
      if (button->isDefault()) default_ = button;
      if (button->autoDefault()) autoDefaults_.emplace_back(button);
      button->setDefault(false);
      button->setAutoDefault(false);
    }
    dialog.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) {
      for (const QPointer<QPushButton>& button : autoDefaults_)
        if (button) button->setAutoDefault(true);
      if (default_) default_->setDefault(true);
      watched->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }

 private:
  QPointer<QPushButton> default_;
  std::vector<QPointer<QPushButton>> autoDefaults_;
};

// Over the middle of the window the user works in, so the question is seen
// where the user looks, without being that window's child.
void PlaceOverActiveWindow(QDialog& dialog) {
  QWidget* active = QApplication::activeWindow();
  if (!active || active == &dialog || dialog.parentWidget()) return;
  dialog.adjustSize();
  QRect frame = dialog.frameGeometry();
  frame.moveCenter(active->frameGeometry().center());
  if (QScreen* screen = active->screen()) {
    const QRect area = screen->availableGeometry();
    if (frame.right() > area.right()) frame.moveRight(area.right());
    if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
    if (frame.left() < area.left()) frame.moveLeft(area.left());
    if (frame.top() < area.top()) frame.moveTop(area.top());
  }
  dialog.move(frame.topLeft());
}

}  // namespace

void ShowQuietly(QDialog& dialog) {
  // Once per dialog: a dialog shown again keeps what it learnt.
  if (!dialog.property("murmelQuiet").toBool()) {
    dialog.setProperty("murmelQuiet", true);
    new TDefaultButtonKeeper(dialog);
  }
  dialog.setModal(false);
  dialog.setAttribute(Qt::WA_ShowWithoutActivating, true);
  if (!dialog.isVisible()) PlaceOverActiveWindow(dialog);
  dialog.show();
  dialog.raise();
}

int ExecQuietly(QDialog& dialog) {
  QEventLoop loop;
  QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  QObject::connect(&dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
  // A dialog that deletes itself on closing may be gone when the loop ends.
  const QPointer<QDialog> alive(&dialog);
  dialog.setResult(QDialog::Rejected);
  ShowQuietly(dialog);
  loop.exec(QEventLoop::DialogExec);
  if (!alive) return QDialog::Rejected;
  dialog.hide();
  return dialog.result();
}
