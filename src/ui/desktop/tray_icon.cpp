#include "ui/desktop/tray_icon.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "ui/desktop/qt_text.h"

namespace {

// The program's mark, drawn: there is no icon file to load at run time. The
// marked variant carries a red dot, as messengers mark unread news.
QIcon DrawIcon(bool marked) {
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2a, 0x6f, 0xb0));
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(size * 2 / 3);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("M"));
    if (marked) {
      const qreal r = size * 0.22;
      p.setPen(QPen(Qt::white, qMax(1.0, size / 16.0)));
      p.setBrush(QColor(0xe0, 0x20, 0x20));
      p.drawEllipse(QPointF(size - r - 0.5, r + 0.5), r, r);
    }
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

TTrayIcon::TTrayIcon(QObject* parent) : QObject(parent), plain_(DrawIcon(false)), marked_(DrawIcon(true)) {}

TTrayIcon::~TTrayIcon() = default;

void TTrayIcon::SetEnabled(bool enabled) {
  if (enabled == Enabled()) return;
  if (!enabled) {
    // Nothing would be left to bring the windows back with.
    ShowWindows();
    icon_.reset();
    menu_.reset();
    return;
  }
  menu_ = std::make_unique<QMenu>();
  QObject::connect(menu_->addAction(ToQString(TTrayStatus::ShowHideCaption())), &QAction::triggered, this,
                   [this] { Toggle(); });
  QObject::connect(menu_->addAction(ToQString(TTrayStatus::ExitCaption())), &QAction::triggered, this, [this] {
    if (OnExit) OnExit();
  });
  icon_ = std::make_unique<QSystemTrayIcon>();
  icon_->setContextMenu(menu_.get());
  QObject::connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::Trigger) Toggle();
  });
  Refresh();
  icon_->show();
}

void TTrayIcon::Unread(const TDesktopNotice& notice) {
  status_.Unread(notice);
  Refresh();
}

void TTrayIcon::Seen() {
  if (!status_.HasUnread()) return;
  status_.Seen();
  Refresh();
}

void TTrayIcon::Refresh() {
  if (!icon_) return;
  icon_->setIcon(status_.HasUnread() ? marked_ : plain_);
  icon_->setToolTip(ToQString(status_.ToolTip()));
}

void TTrayIcon::Toggle() {
  status_.Toggle();
  if (status_.WindowsHidden()) HideWindows();
  else ShowWindows();
}

void TTrayIcon::HideWindows() {
  hidden_.clear();
  for (QWidget* w : QApplication::topLevelWidgets())
    // Not the menus, nor the icon itself: on X11 the icon is a window of
    // the program's too, and hiding it would leave nothing to click.
    if (w->isWindow() && w->isVisible() && !w->inherits("QMenu") && !w->inherits("QSystemTrayIconSys")) {
      hidden_.append(w);
      w->hide();
    }
}

void TTrayIcon::ShowWindows() {
  status_.WindowsShown();
  const QList<QPointer<QWidget>> windows = std::exchange(hidden_, {});
  for (const QPointer<QWidget>& w : windows)
    if (w) w->show();
  if (!windows.isEmpty() && windows.front()) {
    windows.front()->raise();
    windows.front()->activateWindow();
  }
}
