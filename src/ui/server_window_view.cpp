#include "ui/server_window_view.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QVBoxLayout>

#include "irc/server_form.h"
#include "text/formatting.h"
#include "ui/qt_text.h"

TServerWindowView::TServerWindowView(TServerForm& form, QWidget* parent)
    : QWidget(parent), form_(form) {
  setMinimumSize(200, 150);
  resize(760, 460);
  lines_ = new QPlainTextEdit(this);
  lines_->setReadOnly(true);
  lines_->setMaximumBlockCount(static_cast<int>(TServerForm::kMaxLines));
  lines_->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));

  auto* inputLabel = new QLabel(ToQString("Comandi diretti al server:"), this);
  input_ = new QLineEdit(this);
  auto* inputRow = new QHBoxLayout;
  inputRow->addWidget(inputLabel);
  inputRow->addWidget(input_, 1);

  auto* status = new QStatusBar(this);
  connectionPanel_ = new QLabel(this);
  connectionPanel_->setMinimumWidth(384);
  lagPanel_ = new QLabel(this);
  lagPanel_->setMinimumWidth(50);
  status->addWidget(connectionPanel_, 1);
  status->addWidget(lagPanel_);
  status->setSizeGripEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 0);
  layout->addWidget(lines_, 1);
  layout->addLayout(inputRow);
  layout->addWidget(status);

  connect(input_, &QLineEdit::returnPressed, this, [this] {
    const std::string typed = FromQString(input_->text());
    input_->clear();
    form_.ConfirmInput(typed);
  });
  for (const auto& line : form_.Lines()) AppendLine(line.text);
  form_.OnLineAdded = [this](const TServerForm::Line& line) { AppendLine(line.text); };
  form_.OnCleared = [this] { lines_->clear(); };
  form_.OnCaptionChanged = [this] { Refresh(); };
  form_.OnStatusChanged = [this] { Refresh(); };
  Refresh();
  input_->setFocus();
}

TServerWindowView::~TServerWindowView() {
  form_.OnLineAdded = nullptr;
  form_.OnCleared = nullptr;
  form_.OnCaptionChanged = nullptr;
  form_.OnStatusChanged = nullptr;
}

void TServerWindowView::AppendLine(const std::string& text) {
  lines_->appendPlainText(ToQString(StripFormatting(text)));
  lines_->ensureCursorVisible();
}

void TServerWindowView::Refresh() {
  setWindowTitle(ToQString(form_.Caption()));
  connectionPanel_->setText(ToQString(form_.StatusText(0)));
  lagPanel_->setText(ToQString(form_.StatusText(1)));
}

void TServerWindowView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange) {
    form_.SetMinimized(isMinimized());
    form_.SetActive(isActiveWindow());
  }
  QWidget::changeEvent(event);
}

// The server window lives as long as its link: closing it minimises it,
// unless the application wants to end instead.
void TServerWindowView::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (OnCloseRequested) OnCloseRequested();
  else showMinimized();
}
