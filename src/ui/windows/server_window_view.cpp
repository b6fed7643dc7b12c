/*
 * Assembles the server window around its form: the form's lines view with its search bar, the
 * online friends of the notify list, the command input and a two-panel status bar. Typed and
 * pasted commands go back to the form through ConfirmInput. The form reports caption, status and
 * flash changes through callbacks, which the destructor clears. The window filters keys from the
 * input, list and view through HandleWindowKey. It mirrors its minimised and active state into the
 * form and turns a close into a minimise.
 */
#include "ui/windows/server_window_view.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QVBoxLayout>

#include "config/global_data.h"
#include "irc/protocol/server_link.h"
#include "irc/windows/follow_link.h"
#include "irc/windows/server_form.h"
#include "irc/windows/notify_menu.h"
#include "text/formatting.h"
#include "ui/windows/irc_edit.h"
#include "ui/windows/irc_view_widget.h"
#include "ui/windows/nick_list_widget.h"
#include "ui/windows/popup_menu.h"
#include "ui/desktop/qt_text.h"
#include "ui/windows/search_bar.h"
#include "ui/windows/window_fonts.h"
#include "ui/windows/window_keys.h"
#include "ui/windows/window_placement.h"
#include "ui/windows/window_registry.h"

TServerWindowView::TServerWindowView(TIRCServerLink& link, QWidget* parent)
    : QWidget(parent), form_(link.ServerWindow()), notifyMenu_(std::make_unique<TNotifyMenu>(link)) {
  TServerForm& form = form_;
  setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setMinimumSize(200, 150);
  // PlaceServerWindow picks the first cascade step whose corner no other visible window already
  // takes.
  PlaceServerWindow(this);
  RegisterFormWindow(&form_, this);
  setAutoFillBackground(true);
  QPalette frame = palette();
  // Dark green frame with white text, so the input caption reads on it.
  frame.setColor(QPalette::Window, QColor(0, 84, 0));
  frame.setColor(QPalette::WindowText, Qt::white);
  setPalette(frame);

  lines_ = new TIRCViewWidget(form.View(), this);
  // Clicked links are followed through the form's link, looked up at click time.
  lines_->OnLinkClicked = [this](const TTextLink& link) { FollowTextLink(link, form_.GetLink()); };

  // "Amici connessi": the friends of the notify list who are online, under
  // a caption bar as wide as the list.
  auto* friendsTitle = new QLabel(ToQString("Amici connessi"), this);
  friendsTitle->setAlignment(Qt::AlignCenter);
  // The caption gets the list's fixed width, so it spans the list exactly.
  friendsTitle->setFixedWidth(120);
  friendsTitle->setAutoFillBackground(true);
  QPalette bar = friendsTitle->palette();
  bar.setColor(QPalette::Window, QColor(0, 0, 128));
  bar.setColor(QPalette::WindowText, Qt::white);
  friendsTitle->setPalette(bar);
  QFont barFont = friendsTitle->font();
  barFont.setBold(true);
  friendsTitle->setFont(barFont);
  friends_ = new TNickListWidget(form.NotifyList(), this);
  friends_->setFixedWidth(120);
  auto* friendsPanel = new QVBoxLayout;
  friendsPanel->setSpacing(0);
  friendsPanel->addWidget(friendsTitle);
  friendsPanel->addWidget(friends_, 1);

  auto* body = new QHBoxLayout;
  body->addWidget(lines_, 1);
  body->addLayout(friendsPanel);

  auto* inputLabel = new QLabel(ToQString("Comandi diretti al server:"), this);
  input_ = new TIRCEdit(this);
  input_->SetStoricActive(true);
  // When Esc closes the search bar from its field, the keyboard goes back to the command input.
  lines_->SearchBar()->OnFocusBack = [this] { input_->setFocus(); };
  input_->SetSpellChecking(true);
  auto* inputRow = new QHBoxLayout;
  inputRow->addWidget(inputLabel);
  inputRow->addWidget(input_, 1);

  auto* status = new QStatusBar(this);
  status->setAutoFillBackground(true);
  // The status bar uses the application palette, not the green frame's.
  status->setPalette(QApplication::palette());
  connectionPanel_ = new QLabel(this);
  connectionPanel_->setTextFormat(Qt::PlainText);  // names and masks from the network
  connectionPanel_->setMinimumWidth(384);
  lagPanel_ = new QLabel(this);
  lagPanel_->setTextFormat(Qt::PlainText);  // names and masks from the network
  lagPanel_->setMinimumWidth(50);
  status->addWidget(connectionPanel_, 1);
  status->addWidget(lagPanel_);
  status->setSizeGripEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 0);
  layout->addLayout(body, 1);
  // Ctrl+F's bar, as wide as the window, over the input line.
  layout->addWidget(lines_->SearchBar());
  layout->addLayout(inputRow);
  layout->addWidget(status);

  input_->OnTextConfirmed = [this](const std::string& typed) { form_.ConfirmInput(typed); };
  // pasted_ hands each pasted line to the form as if it had been typed.
  pasted_.OnLine = [this](const std::string& line) { form_.ConfirmInput(line); };
  input_->OnLinesPasted = [this](const std::vector<std::string>& lines) {
    // Sends only when ConfirmPastedLines, given the number of lines, answers true.
    if (ConfirmPastedLines(this, lines.size(), "")) pasted_.Send(lines);
  };

  lines_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lines_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // A fresh menu for each request, deleted when it closes, so its items reflect the form at that
    // moment.
    QMenu* popup = MakeServerPopup();
    popup->setAttribute(Qt::WA_DeleteOnClose);
    // The view gives the point in its own coordinates, hence mapToGlobal; the friends list's point
    // goes to popup() unmapped.
    popup->popup(lines_->mapToGlobal(at));
  });
  friends_->OnPopup = [this](const QPoint& at) {
    QMenu* popup = MakeFriendsPopup();
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->popup(at);
  };
  // A double-click asks who-is for every selected friend.
  friends_->OnDoubleClick = [this] { notifyMenu_->WhoIs(SelectedFriends()); };
  // Page Up and Page Down reach the view from the input line and the list.
  input_->installEventFilter(this);
  friends_->installEventFilter(this);
  // The view too, so Ctrl+F, Esc and paging also work while the view has the focus.
  lines_->installEventFilter(this);
  form_.OnCaptionChanged = [this] { Refresh(); };
  form_.OnStatusChanged = [this] { Refresh(); };
  form_.OnFlashChanged = [this](bool on) {
    // A flash request makes the desktop alert on this window; turning the flash off does nothing
    // here.
    if (on) QApplication::alert(this);
  };
  // Applied once now, after the callbacks are set; later changes come through them.
  ApplyColors();
  Refresh();
  input_->setFocus();
}

void TServerWindowView::ApplyColors() {
  // Index 0 gives the lines view's font and colour, index 1 the friends list's.
  lines_->SetViewFont(WindowFont(0));
  lines_->SetBackground(GlobalData().WindowColor(0));
  friends_->setFont(WindowFont(1));
  friends_->SetBackground(QColor::fromRgb(GlobalData().WindowColor(1)));
  // Repaints the viewport so the new font and background show at once.
  lines_->viewport()->update();
}

TServerWindowView::~TServerWindowView() {
  ForgetFormWindow(this);
  // Cleared so the form can no longer call into this destroyed view.
  form_.OnCaptionChanged = nullptr;
  form_.OnStatusChanged = nullptr;
  form_.OnFlashChanged = nullptr;
  friends_->Detach();
}

QMenu* TServerWindowView::MakeServerPopup() {
  // The guard lets the menu's actions check that the window still exists when they run.
  QPointer<TServerWindowView> self(this);
  return BuildPopupMenu(form_.ServerPopupItems(), this, [self] { return !self.isNull(); });
}

// The items act on the friends selected as the popup opens.
QMenu* TServerWindowView::MakeFriendsPopup() {
  QPointer<TServerWindowView> self(this);
  return BuildPopupMenu(notifyMenu_->Items(SelectedFriends()), this, [self] { return !self.isNull(); });
}

// Empty when nothing is selected; any null item is skipped.
std::vector<std::string> TServerWindowView::SelectedFriends() const {
  std::vector<std::string> nicks;
  const TIRCUserList& list = form_.NotifyList();
  for (int n = 0; n < list.SelCount(); ++n)
    if (const TChannelUser* user = list.SelectedItem(n)) nicks.push_back(user->Nick);
  return nicks;
}

// The window sees the keys first, wherever the keyboard is inside it.
bool TServerWindowView::eventFilter(QObject* watched, QEvent* event) {
  // Ctrl+F, Esc and Page Up/Down from any watched child stop here; other events go on as usual.
  if (HandleWindowKey(this, lines_, event)) return true;
  return QWidget::eventFilter(watched, event);
}

void TServerWindowView::Refresh() {
  setWindowTitle(ToQString(form_.Caption()));
  // The connection panel drops formatting codes; the lag panel shows its text as given.
  connectionPanel_->setText(ToQString(StripFormatting(form_.StatusText(0))));
  lagPanel_->setText(ToQString(form_.StatusText(1)));
}

void TServerWindowView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange) {
    // Either event can change either state, so both are read again from the widget.
    form_.SetMinimized(isMinimized());
    form_.SetActive(isActiveWindow());
  }
  QWidget::changeEvent(event);
}

// The server window lives as long as its link: closing it minimises it.
void TServerWindowView::closeEvent(QCloseEvent* event) {
  // Ignored, so Qt neither closes nor hides the window before it is minimised.
  event->ignore();
  showMinimized();
}
