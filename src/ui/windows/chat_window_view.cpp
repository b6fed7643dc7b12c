#include "ui/windows/chat_window_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/global_data.h"
#include "irc/windows/chat_form.h"
#include "irc/windows/follow_link.h"
#include "ui/dialogs/color_chooser_dialog.h"
#include "ui/windows/irc_edit.h"
#include "ui/windows/irc_view_widget.h"
#include "ui/windows/search_bar.h"
#include "ui/desktop/qt_text.h"
#include "ui/windows/repaint_pacer.h"
#include "ui/windows/window_fonts.h"
#include "ui/windows/window_keys.h"
#include "ui/windows/window_placement.h"
#include "ui/windows/window_registry.h"

namespace {

QPushButton* FormatButton(const QString& text, const QString& tip, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setToolTip(tip);
  button->setFixedWidth(28);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

QList<QPointer<TChatWindowView>>& Windows() {
  static QList<QPointer<TChatWindowView>> windows;
  return windows;
}

}  // namespace

TChatWindowView::TChatWindowView(TChatForm& form, int colorKind) : form_(&form), colorKind_(colorKind) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMinimumSize(240, 160);
  PlaceConversationWindow(this);
  setAutoFillBackground(true);
  QPalette frame = palette();
  frame.setColor(QPalette::Window, QColor(0, 84, 0));
  frame.setColor(QPalette::WindowText, Qt::white);
  setPalette(frame);

  view_ = new TIRCViewWidget(form.View(), this);
  view_->OnLinkClicked = [this](const TTextLink& link) {
    if (form_) FollowTextLink(link, form_->GetLink());
  };
  TChatWindowView::ApplyColors();
  input_ = new TIRCEdit(this);
  input_->SetStoricActive(true);
  view_->SearchBar()->OnFocusBack = [this] { input_->setFocus(); };
  input_->CompletionWords = [this] { return form_ ? form_->CompletionWords() : TCompletionWords{}; };
  input_->SetSpellChecking(true);
  input_->OnTextConfirmed = [this](const std::string& text) {
    if (form_) form_->SendText(text);
  };
  // A paste of several lines is sent only when the user says so, and then
  // line by line at the pace servers accept.
  pasted_.OnLine = [this](const std::string& line) {
    if (form_) form_->SendText(line);
  };
  input_->OnLinesPasted = [this](const std::vector<std::string>& lines) {
    if (form_ && ConfirmPastedLines(this, lines.size(), form_->Target())) pasted_.Send(lines);
  };
  Windows().append(this);
  RegisterFormWindow(&form, this);
}

void TChatWindowView::ApplyColors() {
  // A window whose behaviour went is only waiting to be deleted.
  if (!view_) return;
  view_->SetViewFont(WindowFont(colorKind_));
  view_->SetBackground(GlobalData().WindowColor(colorKind_));
  view_->viewport()->update();
}

void TChatWindowView::Build(QWidget* body, QWidget* statusBar) {
  auto* inputRow = new QHBoxLayout;
  inputRow->setSpacing(2);
  inputRow->addWidget(input_, 1);
  const struct {
    const char* label;
    const char* tip;
    char code;
  } buttons[] = {{"G", "Grassetto", '\x02'}, {"U", "Sottolineato", '\x1F'}, {"R", "Inverso", '\x16'},
                 {"P", "Testo normale", '\x0F'}};
  for (const auto& b : buttons) {
    QPushButton* button = FormatButton(QString::fromLatin1(b.label), ToQString(b.tip), this);
    const char code = b.code;
    // As the keys of the line do: a selection is wrapped, so that only that
    // text takes the format.
    connect(button, &QPushButton::clicked, this, [this, code] {
      input_->WrapWithCode(code);
      input_->setFocus();
    });
    inputRow->addWidget(button);
    inputRow_.append(button);
  }
  colorButton_ = FormatButton(QStringLiteral("C"), ToQString("Colori"), this);
  connect(colorButton_, &QPushButton::clicked, this, [this] { ChooseColors(); });
  inputRow->addWidget(colorButton_);
  inputRow_ << input_ << colorButton_;

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 3, 3, statusBar ? 0 : 3);
  layout->setSpacing(3);
  layout->addWidget(body, 1);
  // Ctrl+F's bar, as wide as the window, over the input line.
  layout->addWidget(view_->SearchBar());
  layout->addLayout(inputRow);
  if (statusBar) layout->addWidget(statusBar);

  input_->installEventFilter(this);
  view_->installEventFilter(this);
  form_->OnCaptionChanged = [this] { RefreshCaption(); };
  form_->OnFlashChanged = [this](bool on) {
    if (on) QApplication::alert(this);
  };
  RefreshCaption();
  input_->setFocus();
}

void TChatWindowView::SetInputShown(bool shown) {
  for (QWidget* widget : inputRow_) {
    widget->setVisible(shown);
    widget->setEnabled(shown);
  }
  if (shown) input_->setFocus();
}

// "Scegli i colori" opens over the button; on OK the colour code goes in at
// the caret. A selection (the text the preview showed) is kept and the code
// goes in front of it, so that it is that text that takes the colours.
void TChatWindowView::ChooseColors() {
  TColorChooserDialog dialog(FromQString(input_->selectedText()), this);
  dialog.PlaceAbove(colorButton_);
  if (dialog.exec() == QDialog::Accepted && input_) {
    if (input_->hasSelectedText()) input_->setCursorPosition(input_->selectionStart());
    input_->InsertText(dialog.Chooser().Code());
  }
  if (input_) input_->setFocus();
}

TChatWindowView::~TChatWindowView() {
  TChatWindowView::Detach();
  Windows().removeAll(this);
  ForgetFormWindow(this);
}

// The text views read the behaviour class's line stores, so they go now,
// not later with the rest of the window.
void TChatWindowView::Detach() {
  pasted_.Stop();
  ForgetFormWindow(this);
  if (!form_) return;
  form_->OnCaptionChanged = nullptr;
  form_->OnFlashChanged = nullptr;
  if (view_) view_->removeEventFilter(this);
  delete view_;
  view_ = nullptr;
  form_ = nullptr;
  input_->OnTextConfirmed = nullptr;
}

void TChatWindowView::RefreshCaption() {
  if (form_) setWindowTitle(ToQString(form_->BuildCaption()));
}

// The window sees the keys first, wherever the keyboard is inside it.
bool TChatWindowView::eventFilter(QObject* watched, QEvent* event) {
  if (HandleWindowKey(this, view_, event)) return true;
  return QWidget::eventFilter(watched, event);
}

void TChatWindowView::changeEvent(QEvent* event) {
  if (form_ && (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange)) {
    form_->SetMinimized(isMinimized());
    form_->SetActive(isActiveWindow());
  }
  QWidget::changeEvent(event);
}

void TChatWindowView::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (TChatForm* form = form_) form->Close();  // frees the behaviour class, which releases this window
}

QList<QWidget*> ConversationWindows() {
  QList<QWidget*> shown;
  for (const auto& window : Windows())
    if (window && !window->isHidden()) shown.append(window.data());
  return shown;
}

TQtFormView::TQtFormView(TChatWindowView* window) : window_(window) {
  pendingShow_.setSingleShot(true);
  pendingShow_.setInterval(TRepaintPacer::kBackgroundMs);
  QObject::connect(&pendingShow_, &QTimer::timeout, [this] { Show(pendingMinimized_, false); });
}

TQtFormView::~TQtFormView() {
  if (!window_) return;
  window_->Detach();
  window_->hide();
  window_->deleteLater();
}

void TQtFormView::ShowWindow(bool minimized, bool activate) {
  if (!window_) return;
  if (!activate && window_->isHidden()) {
    pendingMinimized_ = minimized;
    if (!pendingShow_.isActive()) pendingShow_.start();
    return;
  }
  Show(minimized, activate);
}

void TQtFormView::Show(bool minimized, bool activate) {
  pendingShow_.stop();
  if (!window_) return;
  ShowTopLevel(window_, minimized, activate);
}

void TQtFormView::HideWindow() {
  pendingShow_.stop();
  if (window_) window_->hide();
}
