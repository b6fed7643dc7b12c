/*
 * Edits a nick!user@host mask as three fields. Each keystroke copies all three into the dialog's
 * own TMaskEdit and shows its Result in a selectable label. That TMaskEdit is the dialog's state:
 * AskMask returns its Result on OK, so the answer is the mask last built from the fields.
 */
#include "ui/dialogs/mask_edit_dialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/desktop/qt_text.h"

TMaskEditDialog::TMaskEditDialog(const TMaskEdit& initial, QWidget* parent) : QDialog(parent), edit_(initial) {
  setWindowTitle(ToQString("Modifica maschera"));
  // Each field gets an object name, a minimum width and a link to Update.
  auto field = [this](const std::string& text, const char* name) {
    auto* edit = new QLineEdit(ToQString(text), this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(110);
    // textEdited fires only for the user's typing, not for setText. Text set from code shows in
    // the result only at the next Update, such as the one in showEvent.
    connect(edit, &QLineEdit::textEdited, this, &TMaskEditDialog::Update);
    return edit;
  };
  nick_ = field(initial.nick, "MNick");
  user_ = field(initial.user, "MUser");
  host_ = field(initial.host, "MHost");
  host_->setMinimumWidth(180);
  auto* parts = new QHBoxLayout;
  // Stretch factors 2, 2 and 3 give the host the widest share of any extra width.
  parts->addWidget(nick_, 2);
  parts->addWidget(new QLabel(ToQString("!"), this));
  parts->addWidget(user_, 2);
  parts->addWidget(new QLabel(ToQString("@"), this));
  parts->addWidget(host_, 3);

  auto* group = new QGroupBox(ToQString("Risultato"), this);
  result_ = new QLabel(group);
  // Selectable by mouse, so the built mask can be copied.
  result_->setTextFormat(Qt::PlainText);  // names and masks from the network
  result_->setObjectName(QStringLiteral("MaskResult"));
  result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  (new QVBoxLayout(group))->addWidget(result_);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(ToQString("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  // Built here rather than with OkCancelButtons, with the same default OK and the "Cancel"
  // wording.
  buttons->addButton(ToQString("Cancel"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(parts);
  layout->addWidget(group);
  layout->addWidget(buttons);
  // Fills the result before the first show, so the label is right even if no field is ever edited.
  Update();
}

void TMaskEditDialog::showEvent(QShowEvent* event) {
  // Rereads the fields at each show, picking up text set through the field accessors, which
  // textEdited does not report.
  Update();
  QDialog::showEvent(event);
}

void TMaskEditDialog::Update() {
  edit_.nick = FromQString(nick_->text());
  edit_.user = FromQString(user_->text());
  edit_.host = FromQString(host_->text());
  result_->setText(ToQString(edit_.Result()));
}

std::optional<std::string> AskMask(const TMaskEdit& initial, QWidget* parent) {
  TMaskEditDialog dialog(initial, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Result comes from edit_, which Update keeps in step with the fields.
  return dialog.Result();
}
