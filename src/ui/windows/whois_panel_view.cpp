/*
 * Builds the who-is panel's widgets and mirrors a TWhoisPanel into them. The panel's OnChanged
 * runs Refresh, which copies every text, the IrcOp pair's visibility and the panel's own
 * visibility. The caption strip is a separate widget. The view takes over its hide button and
 * wires it to the panel's Hide. Detach, called by the owner or by the destructor, unhooks
 * OnChanged and nulls the pointer, after which the button and Refresh do nothing.
 */
#include "ui/windows/whois_panel_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include "irc/windows/whois_panel.h"
#include "ui/desktop/qt_text.h"

namespace {

const char* const kCaption = "Chi è ?";

// A value label: bold and selectable with the mouse, so its text can be copied.
QLabel* Field(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

}  // namespace

TWhoisCaption::TWhoisCaption(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette colors = palette();
  colors.setColor(QPalette::Window, QColor(0, 0, 128));
  colors.setColor(QPalette::WindowText, Qt::white);
  colors.setColor(QPalette::ButtonText, Qt::white);
  setPalette(colors);
  hide_ = new QToolButton(this);
  hide_->setText(QStringLiteral("×"));
  hide_->setToolTip(ToQString("Nascondi"));
  hide_->setAutoRaise(true);
  // A 16 px button at 2,2 sits centred across the 20 px strip.
  hide_->setFixedSize(16, 16);
  hide_->move(2, 2);
  setFixedWidth(20);
}

QSize TWhoisCaption::sizeHint() const {
  // Tall enough for the 20 px above the text, the caption's length and an 8 px margin.
  return {20, 20 + fontMetrics().horizontalAdvance(ToQString(kCaption)) + 8};
}

void TWhoisCaption::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  // Upwards from the bottom, as a vertical title bar reads.
  painter.translate(0, height());
  painter.rotate(-90);
  // The length is the height less 22 px, which leaves the top to the button and centres the text
  // below it; the strip's width becomes the text's thickness.
  const QRect strip(0, 0, height() - 22, width());
  painter.drawText(strip, Qt::AlignCenter, ToQString(kCaption));
}

TWhoisPanelView::TWhoisPanelView(TWhoisPanel& panel, QWidget* parent) : QWidget(parent), panel_(&panel) {
  auto* caption = new TWhoisCaption(this);
  // The button belongs to the caption; the view keeps a pointer to wire it and hand it out.
  hide_ = caption->HideButton();
  userName_ = Field(this);
  hostName_ = Field(this);
  ircOp_ = Field(this);
  realName_ = Field(this);
  serverInfo_ = Field(this);
  idleTime_ = Field(this);
  channels_ = new QLineEdit(this);
  channels_->setReadOnly(true);
  // Read-only but focusable by a click, so a long channel list can be scrolled and selected.
  channels_->setFocusPolicy(Qt::ClickFocus);
  ircOpLabel_ = new QLabel(ToQString("IrcOp:"), this);

  auto* fields = new QGridLayout;
  fields->setContentsMargins(6, 3, 6, 3);
  fields->setHorizontalSpacing(8);
  fields->setVerticalSpacing(2);
  fields->addWidget(new QLabel(ToQString("User:"), this), 0, 0);
  fields->addWidget(userName_, 0, 1);
  fields->addWidget(new QLabel(ToQString("Host:"), this), 0, 2);
  fields->addWidget(hostName_, 0, 3);
  fields->addWidget(ircOpLabel_, 0, 4);
  fields->addWidget(ircOp_, 0, 5);
  fields->addWidget(new QLabel(ToQString("Nome:"), this), 1, 0);
  fields->addWidget(realName_, 1, 1);
  fields->addWidget(new QLabel(ToQString("Server:"), this), 1, 2);
  // Server spans columns 3 to 5, under Host, the IrcOp label and its value.
  fields->addWidget(serverInfo_, 1, 3, 1, 3);
  fields->addWidget(new QLabel(ToQString("Canali:"), this), 2, 0);
  // Channels spans columns 1 to 3, which leaves columns 4 and 5 for Idle.
  fields->addWidget(channels_, 2, 1, 1, 3);
  fields->addWidget(new QLabel(ToQString("Idle:"), this), 2, 4);
  fields->addWidget(idleTime_, 2, 5);
  // The value columns share the spare width, and the Host/Server column gets twice as much.
  fields->setColumnStretch(1, 1);
  fields->setColumnStretch(3, 2);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(caption);
  layout->addLayout(fields, 1);

  setAutoFillBackground(true);
  QPalette colors = palette();
  colors.setColor(QPalette::Window, QColor(192, 192, 192));
  colors.setColor(QPalette::WindowText, Qt::black);
  setPalette(colors);

  connect(hide_, &QToolButton::clicked, this, [this] {
    if (panel_) panel_->Hide();
  });
  // OnChanged holds a single callback, this view's from now on.
  panel.OnChanged = [this] { Refresh(); };
  Refresh();
}

TWhoisPanelView::~TWhoisPanelView() { Detach(); }

void TWhoisPanelView::Detach() {
  // Only the callback is cleared; the view does not own the panel.
  if (panel_) panel_->OnChanged = nullptr;
  panel_ = nullptr;
}

void TWhoisPanelView::Refresh() {
  // After Detach the widgets keep their last texts.
  if (!panel_) return;
  userName_->setText(ToQString(panel_->UserName));
  hostName_->setText(ToQString(panel_->HostName));
  ircOp_->setText(ToQString(panel_->IrcOp));
  ircOp_->setVisible(panel_->IrcOpVisible);
  ircOpLabel_->setVisible(panel_->IrcOpVisible);
  realName_->setText(ToQString(panel_->RealName));
  serverInfo_->setText(ToQString(panel_->ServerInfo));
  channels_->setText(ToQString(panel_->Channels));
  // Shows the start of a long channel list.
  channels_->setCursorPosition(0);
  idleTime_->setText(ToQString(panel_->IdleTime));
  // The panel decides whether the whole view is shown.
  setVisible(panel_->Visible());
}
