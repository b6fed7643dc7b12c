/*
 * Builds and runs a chat window for a channel or query form: a conversation view, the join/part
 * view and nick list in splitters for a channel, an input line with four formatting buttons, and a
 * five-label status bar for a channel. The window follows the form through its caption, flash and
 * status callbacks, and acts on it through SendText, Close, SetMinimized and SetActive. Detach
 * clears the callbacks and pointers, so later events find nothing to touch. TQtFormView is the
 * form's handle on the window: it holds it in a QPointer and deletes it with deleteLater.
 */
#include "ui/chat_window_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "config/global_data.h"
#include "irc/channel_form.h"
#include "irc/chat_form.h"
#include "text/formatting.h"
#include "ui/irc_edit.h"
#include "ui/irc_view_widget.h"
#include "ui/nick_list_model.h"
#include "ui/qt_text.h"
#include "ui/window_fonts.h"

namespace {

QPushButton* FormatButton(const QString& text, const QString& tip, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setToolTip(tip);
  button->setFixedWidth(28);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

TChatWindowView::TChatWindowView(TChatForm& form) : form_(&form) {
  // The window is not deleted on close; TQtFormView decides when it goes.
  setAttribute(Qt::WA_DeleteOnClose, false);
  resize(720, 400);
  // Conversations open below the server window, each a little further on.
  static int opened = 0;
  // The offset repeats every 8 windows: the third window (opened 2) goes to x 60, y 480 + 20 =
  // 500.
  const int step = 30 * (opened++ % 8);
  move(step, 480 + step / 3);
  setMinimumSize(240, 160);
  channel_ = form.IsChannelWindow() ? static_cast<TChannelForm*>(&form) : nullptr;
  // Font and colour kind 2 for a channel, 5 for a query.
  const int kind = channel_ ? 2 : 5;

  view_ = new TIRCViewWidget(form.View(), this);
  view_->SetViewFont(WindowFont(kind));
  view_->SetBackground(GlobalData().WindowColor(kind));

  QWidget* conversation = view_;
  if (channel_) {
    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* left = new QSplitter(Qt::Vertical, split);
    joinPartView_ = new TIRCViewWidget(channel_->JoinPartView(), left);
    joinPartView_->SetViewFont(WindowFont(3));
    joinPartView_->SetBackground(GlobalData().WindowColor(3));
    view_->setParent(left);
    left->addWidget(joinPartView_);
    left->addWidget(view_);
    left->setStretchFactor(1, 3);
    nickList_ = new QListView(split);
    nickModel_ = new TNickListModel(channel_->UserList(), nickList_);
    nickList_->setModel(nickModel_);
    nickList_->setUniformItemSizes(true);
    nickList_->setFont(WindowFont(4));
    nickList_->setMinimumWidth(120);
    split->addWidget(left);
    split->addWidget(nickList_);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    conversation = split;
    connect(nickList_, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
      // Ignored after Detach and for a row past the user list's current count.
      if (!form_ || !channel_ || index.row() >= channel_->UserList().Count()) return;
      form_->SendText("/QUERY " + channel_->UserList().Item(index.row()).Nick);
    });
  }

  input_ = new TIRCEdit(this);
  input_->SetStoricActive(true);
  input_->OnTextConfirmed = [this](const std::string& text) {
    if (form_) form_->SendText(text);
  };
  auto* inputRow = new QHBoxLayout;
  inputRow->setSpacing(2);
  inputRow->addWidget(input_, 1);
  // Each button inserts its formatting code at the caret and gives the focus back to the input
  // line, since the buttons take no focus.
  const struct {
    const char* label;
    const char* tip;
    char code;
  } buttons[] = {{"G", "Grassetto", '\x02'}, {"U", "Sottolineato", '\x1F'}, {"R", "Inverso", '\x16'},
                 {"P", "Testo normale", '\x0F'}};
  for (const auto& b : buttons) {
    QPushButton* button = FormatButton(QString::fromLatin1(b.label), ToQString(b.tip), this);
    const char code = b.code;
    connect(button, &QPushButton::clicked, this, [this, code] {
      input_->InsertText(std::string(1, code));
      input_->setFocus();
    });
    inputRow->addWidget(button);
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 3, 3, 0);
  layout->setSpacing(3);
  layout->addWidget(conversation, 1);
  layout->addLayout(inputRow);
  if (channel_) {
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 5; ++i) {
      status_[i] = new QLabel(this);
      status->addWidget(status_[i], i == 4 ? 1 : 0);
    }
    layout->addWidget(status);
    channel_->OnStatusChanged = [this] {
      RefreshStatus();
      RefreshJoinPartPanel();
    };
    RefreshStatus();
    RefreshJoinPartPanel();
  }
  // Set after the widgets exist, and followed by a first refresh so the title is right from the
  // start.
  form.OnCaptionChanged = [this] { RefreshCaption(); };
  form.OnFlashChanged = [this](bool on) {
    if (on) QApplication::alert(this);
  };
  RefreshCaption();
  input_->setFocus();
}

TChatWindowView::~TChatWindowView() { Detach(); }

// The text views read the behaviour class's line stores, so they go now,
// not later with the rest of the window.
void TChatWindowView::Detach() {
  if (!form_) return;
  form_->OnCaptionChanged = nullptr;
  form_->OnFlashChanged = nullptr;
  // The views read the form's line stores, so they are deleted before form_ is dropped.
  delete view_;
  view_ = nullptr;
  delete joinPartView_;
  joinPartView_ = nullptr;
  if (channel_) channel_->OnStatusChanged = nullptr;
  // Only the model is told to stop reading the user list; the list widget stays with its parent.
  if (nickModel_) nickModel_->Detach();
  form_ = nullptr;
  channel_ = nullptr;
  // input_ outlives Detach, so its callback is cleared too.
  input_->OnTextConfirmed = nullptr;
}

void TChatWindowView::RefreshCaption() {
  if (form_) setWindowTitle(ToQString(form_->BuildCaption()));
}

void TChatWindowView::RefreshStatus() {
  if (!channel_) return;
  for (int i = 0; i < 5; ++i) status_[i]->setText(ToQString(StripFormatting(channel_->StatusText(i))));
}

void TChatWindowView::RefreshJoinPartPanel() {
  if (channel_ && joinPartView_) joinPartView_->setVisible(channel_->JoinPartPanelVisible());
}

void TChatWindowView::changeEvent(QEvent* event) {
  if (form_ && (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange)) {
    // Both states are sent on either event, so the form always gets the window's current pair.
    form_->SetMinimized(isMinimized());
    form_->SetActive(isActiveWindow());
  }
  QWidget::changeEvent(event);
}

void TChatWindowView::closeEvent(QCloseEvent* event) {
  // The close itself is refused; the window goes only through the form's Close.
  event->ignore();
  if (TChatForm* form = form_) form->Close();  // frees the behaviour class, which releases this window
}

// Detach comes first so the window stops touching the form; deleteLater lets this run from inside
// the window's own closeEvent without deleting the object under its caller.
TQtFormView::~TQtFormView() {
  // The QPointer is null if the window was already destroyed.
  if (!window_) return;
  window_->Detach();
  window_->hide();
  window_->deleteLater();
}

void TQtFormView::ShowWindow(bool minimized, bool activate) {
  if (!window_) return;
  // Set before the show call so that call does not take the focus when activate is false.
  window_->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
  if (minimized) window_->showMinimized();
  else window_->show();
  // A minimized window is neither raised nor activated.
  if (activate && !minimized) {
    window_->raise();
    window_->activateWindow();
  }
}

void TQtFormView::HideWindow() {
  if (window_) window_->hide();
}
