/*
 * Lays out the link's lines, a friends list fed from the notify list through TNickListModel, the
 * command input and a two-panel status bar. Typed commands go to the form's ConfirmInput. The
 * form's caption, status and flash callbacks update the title and panels or alert the window. The
 * destructor clears those callbacks and detaches the model. changeEvent reports the window's
 * minimised and active state to the form, and closeEvent never lets the window close.
 */
#include "ui/server_window_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStatusBar>
#include <QVBoxLayout>

#include "config/global_data.h"
#include "irc/server_form.h"
#include "text/formatting.h"
#include "ui/irc_edit.h"
#include "ui/irc_view_widget.h"
#include "ui/nick_list_model.h"
#include "ui/qt_text.h"
#include "ui/window_fonts.h"

TServerWindowView::TServerWindowView(TServerForm& form, QWidget* parent) : QWidget(parent), form_(form) {
  setMinimumSize(200, 150);
  resize(760, 460);
  setAutoFillBackground(true);
  // Green frame with white text. The status bar takes the application palette back so it does not
  // inherit the green.
  QPalette frame = palette();
  frame.setColor(QPalette::Window, QColor(0, 84, 0));
  frame.setColor(QPalette::WindowText, Qt::white);
  setPalette(frame);

  lines_ = new TIRCViewWidget(form.View(), this);
  lines_->SetViewFont(WindowFont(0));
  lines_->SetBackground(GlobalData().WindowColor(0));

  // "Amici connessi": the friends of the notify list who are online.
  auto* friendsTitle = new QLabel(ToQString("Amici connessi"), this);
  friendsTitle->setAlignment(Qt::AlignCenter);
  friends_ = new QListView(this);
  // The model is a child of the list view and deleted with it. The destructor detaches it first.
  friendsModel_ = new TNickListModel(form.NotifyList(), friends_);
  friends_->setModel(friendsModel_);
  friends_->setFixedWidth(120);
  auto* friendsPanel = new QVBoxLayout;
  friendsPanel->addWidget(friendsTitle);
  friendsPanel->addWidget(friends_, 1);

  auto* body = new QHBoxLayout;
  body->addWidget(lines_, 1);
  body->addLayout(friendsPanel);

  auto* inputLabel = new QLabel(ToQString("Comandi diretti al server:"), this);
  input_ = new TIRCEdit(this);
  input_->SetStoricActive(true);
  auto* inputRow = new QHBoxLayout;
  inputRow->addWidget(inputLabel);
  inputRow->addWidget(input_, 1);

  auto* status = new QStatusBar(this);
  status->setAutoFillBackground(true);
  status->setPalette(QApplication::palette());
  connectionPanel_ = new QLabel(this);
  connectionPanel_->setMinimumWidth(384);
  lagPanel_ = new QLabel(this);
  lagPanel_->setMinimumWidth(50);
  status->addWidget(connectionPanel_, 1);
  status->addWidget(lagPanel_);
  status->setSizeGripEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 0);
  layout->addLayout(body, 1);
  layout->addLayout(inputRow);
  layout->addWidget(status);

  input_->OnTextConfirmed = [this](const std::string& typed) { form_.ConfirmInput(typed); };
  form_.OnCaptionChanged = [this] { Refresh(); };
  form_.OnStatusChanged = [this] { Refresh(); };
  form_.OnFlashChanged = [this](bool on) {
    if (on) QApplication::alert(this);
  };
  Refresh();
  input_->setFocus();
}

// The form's callbacks capture this, so they are cleared before the view goes. Detach stops the
// model from reading the notify list.
TServerWindowView::~TServerWindowView() {
  form_.OnCaptionChanged = nullptr;
  form_.OnStatusChanged = nullptr;
  form_.OnFlashChanged = nullptr;
  friendsModel_->Detach();
}

void TServerWindowView::Refresh() {
  setWindowTitle(ToQString(form_.Caption()));
  // Panel 0 is shown with the formatting codes stripped; panel 1 is shown as the form gives it.
  connectionPanel_->setText(ToQString(StripFormatting(form_.StatusText(0))));
  lagPanel_->setText(ToQString(form_.StatusText(1)));
}

void TServerWindowView::changeEvent(QEvent* event) {
  // Both event kinds are handled, since minimising and activation arrive as separate events; each
  // time, both states are sent again.
  if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange) {
    form_.SetMinimized(isMinimized());
    form_.SetActive(isActiveWindow());
  }
  QWidget::changeEvent(event);
}

// The server window lives as long as its link: closing it minimises it,
// unless the application wants to end instead.
void TServerWindowView::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open. The handler, when set, decides instead.
  event->ignore();
  if (OnCloseRequested) OnCloseRequested();
  else showMinimized();
}
