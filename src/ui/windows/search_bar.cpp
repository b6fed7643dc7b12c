/*
 * Builds the search row and drives the view's sliced search. Edits and the case switch restart
 * from scratch, while the buttons and Enter go on in a direction. Each slice's result sets the
 * outcome label. Search starts a find in the view and runs one slice. While a slice reports
 * Searching, a zero-delay single-shot timer schedules SearchOn again. Close and Restart stop that
 * timer before ending the view's search, so no slice queued earlier runs afterwards.
 */
#include "ui/windows/search_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "text/irc_view.h"
#include "ui/desktop/qt_text.h"

TSearchBar::TSearchBar(TIRCView& view, QWidget* parent) : QWidget(parent), view_(view) {
  // The timer fires once per start; SearchOn starts it again only when a slice comes back
  // unfinished.
  slices_.setSingleShot(true);
  connect(&slices_, &QTimer::timeout, this, [this] {
    // Runs a further slice only while the view still has a search under way.
    if (view_.Searching()) SearchOn();
  });
  setAutoFillBackground(true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  auto* caption = new QLabel(ToQString("Cerca"), this);
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("SearchField"));
  field_->setMinimumWidth(80);
  caption->setBuddy(field_);
  older_ = new QPushButton(ToQString("Precedente"), this);
  newer_ = new QPushButton(ToQString("Successivo"), this);
  matchCase_ = new QCheckBox(ToQString("Maiuscole/minuscole"), this);
  outcome_ = new QLabel(this);
  auto* close = new QToolButton(this);
  close->setText(QStringLiteral("×"));
  close->setToolTip(ToQString("Chiudi la ricerca (Esc)"));
  close->setAutoRaise(true);
  // Drawn in the window's text colour, as the caption is: the frame of a
  // conversation window is dark.
  QPalette closePalette = close->palette();
  closePalette.setColor(QPalette::ButtonText, palette().color(QPalette::WindowText));
  close->setPalette(closePalette);
  // Only the field takes focus, so clicking a button leaves the keyboard in the field, where this
  // bar filters Enter and Esc.
  for (QWidget* w : std::initializer_list<QWidget*>{older_, newer_, matchCase_, close}) w->setFocusPolicy(Qt::NoFocus);
  row->addWidget(caption);
  row->addWidget(field_, 1);
  row->addWidget(older_);
  row->addWidget(newer_);
  row->addWidget(matchCase_);
  row->addWidget(outcome_);
  row->addWidget(close);

  // textEdited fires for user edits only, not for setText, so text set by code does not restart
  // the search.
  connect(field_, &QLineEdit::textEdited, this, [this] { Restart(); });
  connect(matchCase_, &QCheckBox::toggled, this, [this] { Restart(); });
  connect(older_, &QPushButton::clicked, this, [this] { Search(true); });
  connect(newer_, &QPushButton::clicked, this, [this] { Search(false); });
  connect(close, &QToolButton::clicked, this, [this] { Close(); });
  field_->installEventFilter(this);
  hide();
}

void TSearchBar::Open() {
  // Read before show(), so OnShownChanged fires only when the bar actually appears, not when Open
  // is called on a bar already visible.
  const bool wasHidden = isHidden();
  show();
  field_->setFocus(Qt::ShortcutFocusReason);
  field_->selectAll();
  if (wasHidden && OnShownChanged) OnShownChanged();
}

void TSearchBar::Close() {
  slices_.stop();
  view_.EndSearch();
  outcome_->clear();
  // The keyboard goes back to the conversation's window, where the user
  // types, not to whatever Qt finds next.
  const bool hadFocus = field_->hasFocus();
  hide();
  if (hadFocus && OnFocusBack) OnFocusBack();
  if (OnShownChanged) OnShownChanged();
}

QString TSearchBar::Outcome() const { return outcome_->text(); }

// A new text or case rule searches afresh from the bottom of the pane.
void TSearchBar::Restart() {
  slices_.stop();
  view_.EndSearch();
  if (field_->text().isEmpty()) {
    outcome_->clear();
    return;
  }
  // Fresh text searches towards older lines, from the bottom of the pane up.
  Search(true);
}

void TSearchBar::Search(bool older) {
  const std::string text = FromQString(field_->text());
  // An empty field starts nothing and leaves the previous outcome as it is.
  if (text.empty()) return;
  // Kept for SearchOn, which words the wrap message by direction: wrapping while going older means
  // starting again from the end.
  searchOlder_ = older;
  view_.StartFind(text, matchCase_->isChecked(), older);
  SearchOn();
}

void TSearchBar::SearchOn() {
  switch (view_.FindMore(TIRCView::kSearchSliceLines)) {
    case TSearchResult::Found: outcome_->clear(); break;
    case TSearchResult::FoundAfterWrap:
      outcome_->setText(ToQString(searchOlder_ ? "Ricominciato dalla fine" : "Ricominciato dall'inizio"));
      break;
    case TSearchResult::NotFound: outcome_->setText(ToQString("Non trovato")); break;
    case TSearchResult::Searching:
      // The rest after the events waiting, keystrokes first.
      outcome_->setText(ToQString("Ricerca in corso\xE2\x80\xA6"));
      // A zero delay queues the next slice behind the pending events; the return skips the stop
      // below.
      slices_.start(0);
      return;
  }
  // Any final result ends the chain of slices.
  slices_.stop();
}

bool TSearchBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      Close();
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Plain Enter searches older lines; Shift+Enter searches newer ones.
      Search(!(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
