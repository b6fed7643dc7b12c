/*
 * Builds the channel window around the base conversation view. A vertical splitter puts the
 * join/part view above the conversation, a horizontal one puts the nick list beside them, and five
 * labels form the status bar. The form's OnStatusChanged callback refreshes the labels and the
 * join/part panel's visibility. Detach clears that callback and drops the pieces that read the
 * form before the base class detaches.
 */
#include "ui/channel_window_view.h"

#include <QLabel>
#include <QListView>
#include <QSplitter>
#include <QStatusBar>

#include "config/global_data.h"
#include "irc/channel_form.h"
#include "text/formatting.h"
#include "ui/irc_view_widget.h"
#include "ui/nick_list_model.h"
#include "ui/qt_text.h"
#include "ui/window_fonts.h"

TChannelWindowView::TChannelWindowView(TChannelForm& form) : TChatWindowView(form, 2), channel_(&form) {
  auto* split = new QSplitter(Qt::Horizontal, this);
  auto* left = new QSplitter(Qt::Vertical, split);
  joinPartView_ = new TIRCViewWidget(form.JoinPartView(), left);
  joinPartView_->SetViewFont(WindowFont(3));
  joinPartView_->SetBackground(GlobalData().WindowColor(3));
  // view_ comes from the base class; reparenting moves it into the left splitter.
  view_->setParent(left);
  left->addWidget(joinPartView_);
  left->addWidget(view_);
  // Index 1 is the conversation, which gets three times the join/part view's share of the height.
  left->setStretchFactor(1, 3);
  nickList_ = new QListView(split);
  nickModel_ = new TNickListModel(form.UserList(), nickList_);
  nickList_->setModel(nickModel_);
  nickList_->setUniformItemSizes(true);
  nickList_->setFont(WindowFont(4));
  nickList_->setMinimumWidth(120);
  split->addWidget(left);
  split->addWidget(nickList_);
  split->setStretchFactor(0, 4);
  split->setStretchFactor(1, 1);
  connect(nickList_, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
    // Ignored after Detach and for a row past the user list's current count.
    if (!channel_ || index.row() >= channel_->UserList().Count()) return;
    channel_->SendText("/QUERY " + channel_->UserList().Item(index.row()).Nick);
  });

  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  for (int i = 0; i < 5; ++i) {
    status_[i] = new QLabel(this);
    // Only the fifth label stretches to take the status bar's spare width.
    status->addWidget(status_[i], i == 4 ? 1 : 0);
  }
  Build(split, status);
  channel_->OnStatusChanged = [this] {
    RefreshStatus();
    RefreshJoinPartPanel();
  };
  RefreshStatus();
  RefreshJoinPartPanel();
}

TChannelWindowView::~TChannelWindowView() { TChannelWindowView::Detach(); }

// Returns at once on a second call, since channel_ is null after the first.
void TChannelWindowView::Detach() {
  if (!channel_) return;
  channel_->OnStatusChanged = nullptr;
  // Goes now because it reads the form's join/part lines.
  delete joinPartView_;
  joinPartView_ = nullptr;
  nickModel_->Detach();
  channel_ = nullptr;
  TChatWindowView::Detach();
}

void TChannelWindowView::RefreshStatus() {
  if (!channel_) return;
  // Formatting codes are stripped, since the labels show plain text.
  for (int i = 0; i < 5; ++i) status_[i]->setText(ToQString(StripFormatting(channel_->StatusText(i))));
}

void TChannelWindowView::RefreshJoinPartPanel() {
  if (channel_ && joinPartView_) joinPartView_->setVisible(channel_->JoinPartPanelVisible());
}
