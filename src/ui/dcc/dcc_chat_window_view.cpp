/*
 * Builds the DCC chat window on top of the conversation window: the view and a bold waiting label
 * are stacked in one body, which Build gets with no status bar. The form's OnConnectionChanged
 * callback drives RefreshConnection. While connected that shows the input line and hides the
 * label; otherwise it hides the input and shows the form's waiting text. Detach clears the
 * callback before the base class detaches.
 */
#include "ui/dcc/dcc_chat_window_view.h"

#include <QLabel>
#include <QVBoxLayout>

#include "dcc/dcc_chat_form.h"
#include "ui/windows/irc_view_widget.h"
#include "ui/desktop/qt_text.h"

namespace {
// The query windows' colours: a DCC chat is a private conversation too.
constexpr int kQueryColorKind = 5;
}  // namespace

TDccChatWindowView::TDccChatWindowView(TDCCChatForm& form) : TChatWindowView(form, kQueryColorKind), chat_(&form) {
  auto* body = new QWidget(this);
  waiting_ = new QLabel(body);
  waiting_->setTextFormat(Qt::PlainText);  // names and masks from the network
  waiting_->setAlignment(Qt::AlignCenter);
  QFont bold = waiting_->font();
  bold.setBold(true);
  waiting_->setFont(bold);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);
  layout->addWidget(view_, 1);
  layout->addWidget(waiting_);
  Build(body, nullptr);
  form.OnConnectionChanged = [this] { RefreshConnection(); };
  // Run once now so the window opens in the connection's current state.
  RefreshConnection();
}

TDccChatWindowView::~TDccChatWindowView() { TDccChatWindowView::Detach(); }

void TDccChatWindowView::Detach() {
  // Returns at once on a second call, since chat_ is null after the first.
  if (!chat_) return;
  chat_->OnConnectionChanged = nullptr;
  chat_ = nullptr;
  TChatWindowView::Detach();
}

void TDccChatWindowView::RefreshConnection() {
  if (!chat_) return;
  const bool connected = chat_->IsConnected();
  SetInputShown(connected);
  // The text is set even while connected, so it is current when the label shows again.
  waiting_->setText(ToQString(chat_->WaitingText()));
  waiting_->setVisible(!connected);
}
