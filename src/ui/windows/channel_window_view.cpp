/*
 * Builds the channel window's widgets around its channel form and keeps them in step with that
 * form. The constructor nests two splitters (the join/part view over the conversation, and the
 * nick panel beside them), adds the status bar and the banner, hands everything to the base
 * class's Build, then links the form's status and op-tools callbacks to the Refresh methods.
 * Detach clears those callbacks, deletes the views and buttons that use the form, and drops the
 * menus. After that, every refresh does nothing and every menu builder returns null.
 */
#include "ui/windows/channel_window_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "config/global_data.h"
#include "irc/windows/channel_form.h"
#include "irc/windows/channel_menus.h"
#include "ui/windows/banner_view.h"
#include "ui/windows/formatted_label.h"
#include "ui/windows/irc_view_widget.h"
#include "ui/windows/nick_list_widget.h"
#include "ui/windows/op_tools_panel.h"
#include "ui/windows/popup_menu.h"
#include "ui/desktop/qt_text.h"
#include "ui/windows/repaint_pacer.h"
#include "ui/windows/window_fonts.h"

namespace {

// Splits a 0xRRGGBB value into its three bytes: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
// Any bits above the low 24 are ignored.
QColor Rgb(std::uint32_t rgb) { return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

TChannelWindowView::TChannelWindowView(TChannelForm& form)
    : TChatWindowView(form, 2), channel_(&form), menus_(TChannelMenus::For(form)) {
  auto* split = new QSplitter(Qt::Horizontal, this);
  auto* left = new QSplitter(Qt::Vertical, split);
  joinPartView_ = new TIRCViewWidget(form.JoinPartView(), left);
  // The base class made view_ with the window as parent; it is moved into the left splitter so
  // that it sits below the join/part view.
  view_->setParent(left);
  left->addWidget(joinPartView_);
  left->addWidget(view_);
  // Index 1 is the conversation, which takes three parts of any extra height to the join/part
  // view's one.
  left->setStretchFactor(1, 3);

  nickPanel_ = new QWidget(split);
  nickPanelLayout_ = new QVBoxLayout(nickPanel_);
  nickPanelLayout_->setContentsMargins(0, 0, 0, 0);
  nickPanelLayout_->setSpacing(2);
  form.UserList().SetItemsHeight(15);
  nickList_ = new TNickListWidget(form.UserList(), nickPanel_);
  nickList_->setMinimumWidth(120);
  nickPanelLayout_->addWidget(nickList_, 1);
  if (menus_) {
    opTools_ = new TOpToolsPanel(menus_->OpToolButtons(), nickPanel_);
    opTools_->OnClose = [this] {
      if (channel_) channel_->ToggleOpTools();
    };
    opTools_->OnCaptionDoubleClick = [this] {
      if (channel_) channel_->MoveOpTools();
    };
    nickPanelLayout_->addWidget(opTools_);
  }
  split->addWidget(left);
  split->addWidget(nickPanel_);
  // Extra width goes four parts to the conversation side and one to the nick panel.
  split->setStretchFactor(0, 4);
  split->setStretchFactor(1, 1);

  nickList_->OnDoubleClick = [this] {
    if (menus_) menus_->Query();
  };
  nickList_->OnPopup = [this](const QPoint& at) { Popup(MakeUsersMenu(), at); };
  view_->OnDoubleClick = [this] {
    if (menus_) menus_->Options();
  };
  for (TIRCViewWidget* conversation : {view_, joinPartView_}) {
    conversation->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(conversation, &QWidget::customContextMenuRequested, this, [this, conversation](const QPoint& at) {
      // The position arrives in viewport coordinates, so it is mapped to the screen from the
      // viewport, not from the view itself.
      Popup(MakeChannelMenu(), conversation->viewport()->mapToGlobal(at));
    });
  }

  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  // The bar keeps the desktop's colours, not the window frame's green (the
  // roles are set one by one: a palette left as inherited would take the
  // frame's).
  QPalette desktop = QApplication::palette();
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Text})
    desktop.setColor(role, QApplication::palette().color(role));
  status->setPalette(desktop);
  status->setAutoFillBackground(true);
  // Panels 0 to 3 show StatusText(0) to StatusText(3); index 4 is the formatted hint.
  for (int i = 0; i < 4; ++i) {
    status_[i] = new QLabel(this);
    status_[i]->setTextFormat(Qt::PlainText);  // names and masks from the network
    status_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    status_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status_[i]->setContentsMargins(3, 0, 3, 0);
    status->addWidget(status_[i]);
  }
  hint_ = new TFormattedLabel(this);
  hint_->setObjectName(QStringLiteral("StatusPanel4"));
  status->addWidget(hint_, 1);

  // The provider's banner on top, when the web settings name one.
  auto* body = new QWidget(this);
  auto* bodyLayout = new QVBoxLayout(body);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->setSpacing(2);
  banner_ = new TBannerView(body);
  bodyLayout->addWidget(banner_);
  bodyLayout->addWidget(split, 1);
  // Build must come after every widget above exists, since it lays out body and status and
  // installs the base class's key filters.
  Build(body, status);
  // Esc and Page Up/Down work from the nick list too.
  nickList_->installEventFilter(this);
  // Members come and go by the thousand in a big channel: the panels'
  // labels are set at the pacer's pace, however many changed. (A label whose text
  // changes lays the status bar out again and repaints it.)
  statusRefresh_ = new TRepaintPacer(this, [this] { RefreshStatus(); });
  // A status change waits for the pacer before the panels update, but the join/part panel is shown
  // or hidden at once.
  channel_->OnStatusChanged = [this] {
    statusRefresh_->Request();
    RefreshJoinPartPanel();
  };
  channel_->OnOpToolsChanged = [this] { RefreshOpTools(); };
  // The window opens showing the form's current state instead of waiting for the first change.
  ApplyColors();
  RefreshStatus();
  RefreshJoinPartPanel();
  RefreshOpTools();
}

void TChannelWindowView::ApplyColors() {
  TChatWindowView::ApplyColors();
  if (joinPartView_) {
    // Kind 3 is the join/part view's setting and kind 4 the nick list's; the conversation uses the
    // kind 2 passed to the base class.
    joinPartView_->SetViewFont(WindowFont(3));
    joinPartView_->SetBackground(GlobalData().WindowColor(3));
    joinPartView_->viewport()->update();
  }
  if (nickList_) {
    nickList_->setFont(WindowFont(4));
    nickList_->SetBackground(Rgb(GlobalData().WindowColor(4)));
  }
}

// After an earlier Detach this call does nothing, because channel_ is already null.
TChannelWindowView::~TChannelWindowView() { TChannelWindowView::Detach(); }

void TChannelWindowView::Detach() {
  if (!channel_) return;
  channel_->OnStatusChanged = nullptr;
  channel_->OnOpToolsChanged = nullptr;
  delete joinPartView_;
  joinPartView_ = nullptr;
  nickList_->Detach();
  // The buttons act on the behaviour class; they go with it.
  delete opTools_;
  opTools_ = nullptr;
  menus_.reset();
  channel_ = nullptr;
  // The base part runs last, because it deletes view_ and clears form_.
  TChatWindowView::Detach();
}

void TChannelWindowView::RefreshStatus() {
  if (!channel_) return;
  for (int i = 0; i < 4; ++i) {
    const QString text = ToQString(channel_->StatusText(i));
    // Only a changed text is set, because each setText lays out the status bar again.
    if (status_[i]->text() != text) status_[i]->setText(text);
  }
  hint_->SetText(channel_->StatusText(4));
}

void TChannelWindowView::RefreshJoinPartPanel() {
  if (channel_ && joinPartView_) joinPartView_->setVisible(channel_->JoinPartPanelVisible());
}

void TChannelWindowView::RefreshOpTools() {
  if (!channel_ || !opTools_) return;
  const int at = nickPanelLayout_->indexOf(opTools_);
  // With the nick list and the tools panel in the layout, count() is 2, so wanted is 0 on top or 1
  // at the bottom; insertWidget with -1 appends.
  const int wanted = channel_->OpToolsOnTop() ? 0 : nickPanelLayout_->count() - 1;
  if (at != wanted) {
    nickPanelLayout_->removeWidget(opTools_);
    nickPanelLayout_->insertWidget(channel_->OpToolsOnTop() ? 0 : -1, opTools_);
  }
  opTools_->setVisible(channel_->OpToolsVisible());
}

QMenu* TChannelWindowView::MakeMenu(const std::vector<TPopupItem>& items) {
  // The channel may have gone while the menu was open.
  QPointer<TChannelWindowView> self(this);
  // The predicate turns false once the window is deleted (the QPointer goes null) or detached
  // (channel_ is null).
  QMenu* menu = BuildPopupMenu(items, this, [self] { return self && self->channel_; });
  // The menu deletes itself when closed, so each popup is built fresh from the current items.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  return menu;
}

QMenu* TChannelWindowView::MakeUsersMenu() { return menus_ ? MakeMenu(menus_->UsersPopup()) : nullptr; }

QMenu* TChannelWindowView::MakeChannelMenu() { return menus_ ? MakeMenu(menus_->ChannelPopup()) : nullptr; }

void TChannelWindowView::Popup(QMenu* menu, const QPoint& globalPos) {
  if (menu) menu->popup(globalPos);
}
