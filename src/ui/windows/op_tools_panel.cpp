/*
 * Builds the operator tools frame: a caption strip with a bold title and a close button, above a
 * grid of push buttons made from the given table. The frame borrows the button colours for its own
 * window colours. Each click runs its table entry's own action, and the close button runs OnClose.
 * A double click on the caption strip or its title is caught by eventFilter and runs
 * OnCaptionDoubleClick.
 */
#include "ui/windows/op_tools_panel.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "irc/windows/channel_menus.h"
#include "ui/desktop/qt_text.h"

TOpToolsPanel::TOpToolsPanel(const std::vector<TOpToolButton>& buttons, QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAutoFillBackground(true);
  // Window and WindowText take the Button colours, so the whole frame, filled because of autofill,
  // reads as a button face.
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  pal.setColor(QPalette::WindowText, pal.color(QPalette::ButtonText));
  setPalette(pal);

  // A small caption bar, like a tool window's.
  caption_ = new QWidget(this);
  caption_->setAutoFillBackground(true);
  QPalette bar = caption_->palette();
  bar.setColor(QPalette::Window, QColor(0, 0, 128));
  bar.setColor(QPalette::WindowText, Qt::white);
  caption_->setPalette(bar);
  auto* title = new QLabel(ToQString("Strumenti"), caption_);
  QFont small = title->font();
  small.setBold(true);
  title->setFont(small);
  close_ = new QToolButton(caption_);
  close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  close_->setToolTip(ToQString("Chiudi"));
  close_->setAutoRaise(true);
  close_->setFixedSize(16, 16);
  close_->setFocusPolicy(Qt::NoFocus);
  auto* captionRow = new QHBoxLayout(caption_);
  captionRow->setContentsMargins(4, 1, 1, 1);
  captionRow->setSpacing(2);
  captionRow->addWidget(title, 1);
  captionRow->addWidget(close_);
  caption_->installEventFilter(this);
  title->installEventFilter(this);
  connect(close_, &QToolButton::clicked, this, [this] {
    if (OnClose) OnClose();
  });

  // "Opzioni" across the top, then the pairs Op/Deop, +Voice/DeVoice, Kick/Ban.
  auto* grid = new QGridLayout;
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setSpacing(2);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    auto* button = new QPushButton(ToQString(buttons[i].caption), this);
    button->setObjectName(ToQString(buttons[i].name));
    // No button takes focus when clicked, so keyboard focus stays where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumWidth(20);
    // The lambda keeps its own copy of the action, so it does not refer into `buttons`, which is
    // only borrowed for the constructor.
    const std::function<void()> action = buttons[i].action;
    connect(button, &QPushButton::clicked, this, [action] {
      if (action) action();
    });
    // The first button spans both columns of row 0. Button i then goes to row (i+1)/2, column
    // (i+1)%2: i=1 to (1,0), i=2 to (1,1), i=3 to (2,0).
    if (i == 0) grid->addWidget(button, 0, 0, 1, 2);
    else grid->addWidget(button, static_cast<int>((i + 1) / 2), static_cast<int>((i + 1) % 2));
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  layout->addWidget(caption_);
  layout->addLayout(grid);
}

// The filter is installed only on the caption strip and its title. Any double click there is
// consumed, even when OnCaptionDoubleClick is not set; every other event goes on as usual.
bool TOpToolsPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (OnCaptionDoubleClick) OnCaptionDoubleClick();
    return true;
  }
  return QFrame::eventFilter(watched, event);
}
