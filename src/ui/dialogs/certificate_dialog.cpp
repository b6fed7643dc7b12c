/*
 * Asks whether to trust a server certificate that failed verification, or that changed since the
 * user chose to trust that server. It builds a modal dialog showing the heading, the reason, the
 * subject, issuer and validity, the fingerprint and a warning. The answer is decided only by which
 * of the three buttons closed the dialog. Any other way out, such as Escape or the window's close
 * button, rejects the dialog and gives Refuse.
 */
#include "ui/dialogs/certificate_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/desktop/qt_text.h"

namespace {

// Selectable so the user can copy a detail, for instance to compare it elsewhere; wrapped because
// subjects and reasons can be longer than the dialog is wide.
QLabel* DetailLabel(const std::string& text, QWidget* parent) {
  auto* label = new QLabel(ToQString(text), parent);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setWordWrap(true);
  return label;
}

}  // namespace

TCertificateAnswer AskCertificateTrust(const TCertificateQuestion& question, QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(ToQString("Certificato non verificato"));
  auto* layout = new QVBoxLayout(&dialog);

  // `changed` picks the heading: a certificate that differs from one trusted before, or one that
  // simply failed verification.
  std::string heading = question.changed
                            ? "Il certificato di " + question.server +
                                  " è cambiato da quando hai scelto di fidarti di questo server."
                            : "Il certificato di " + question.server + " non ha superato la verifica.";
  auto* headingLabel = new QLabel(ToQString(heading), &dialog);
  headingLabel->setWordWrap(true);
  QFont bold = headingLabel->font();
  bold.setBold(true);
  headingLabel->setFont(bold);
  layout->addWidget(headingLabel);
  layout->addWidget(DetailLabel("Motivo: " + question.reason, &dialog));

  auto* details = new QFormLayout;
  details->addRow(ToQString("Intestato a:"), DetailLabel(question.subject, &dialog));
  details->addRow(ToQString("Emesso da:"), DetailLabel(question.issuer, &dialog));
  details->addRow(ToQString("Valido dal:"), DetailLabel(question.validFrom, &dialog));
  details->addRow(ToQString("Valido fino al:"), DetailLabel(question.validUntil, &dialog));
  // Sixteen pairs a line: a fingerprint is compared pair by pair, and a
  // line broken anywhere else is hard to follow.
  std::string print = question.fingerprint;
  // Each pair with its separator takes three characters, so index 47 is the separator after the
  // sixteenth pair. A 32-byte print of 95 characters becomes two lines of sixteen pairs. A print
  // of 48 characters or fewer stays on one line.
  if (print.size() > 48) print[47] = '\n';
  QLabel* fingerprint = DetailLabel(print, &dialog);
  // Wrapping is off so that only the inserted newline breaks the print. The fixed-width font lines
  // the two rows up pair under pair.
  fingerprint->setWordWrap(false);
  fingerprint->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  details->addRow(ToQString("Impronta SHA-256:"), fingerprint);
  layout->addLayout(details);
  layout->addWidget(DetailLabel(
      "Accetta solo se sai che questo è il certificato del server: altrimenti qualcuno potrebbe leggere e "
      "cambiare quello che scrivi.",
      &dialog));

  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* refuse = buttons->addButton(ToQString("Rifiuta"), QDialogButtonBox::RejectRole);
  QPushButton* once = buttons->addButton(ToQString("Accetta questa volta"), QDialogButtonBox::AcceptRole);
  QPushButton* always = buttons->addButton(ToQString("Fidati sempre"), QDialogButtonBox::AcceptRole);
  // Refuse is both the default and the focused button, so Enter, or a hurried keypress, declines.
  refuse->setDefault(true);
  refuse->setFocus();
  // Stays Refuse unless an accepting button's lambda changes it. The lambdas capture by reference,
  // which holds because they can only run inside exec() below, while this frame is alive.
  TCertificateAnswer answer = TCertificateAnswer::Refuse;
  QObject::connect(once, &QPushButton::clicked, &dialog, [&] {
    answer = TCertificateAnswer::AcceptOnce;
    dialog.accept();
  });
  QObject::connect(always, &QPushButton::clicked, &dialog, [&] {
    answer = TCertificateAnswer::AlwaysTrust;
    dialog.accept();
  });
  // Refuse goes through reject(), just like Escape and the close button, so all three end in the
  // same branch below.
  QObject::connect(refuse, &QPushButton::clicked, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // Both accepting buttons set `answer` before calling accept(), so on acceptance `answer` already
  // holds the user's choice.
  if (dialog.exec() != QDialog::Accepted) return TCertificateAnswer::Refuse;
  return answer;
}
