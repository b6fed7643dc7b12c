/*
 * Maps the DCC questions onto Qt dialogs. The offer questions are built without a parent and run
 * through ExecQuietly, and the result becomes the chosen folder or a yes/no. The overwrite
 * question and the file-and-nick choice hang off the active window and run modal. Each method
 * builds its dialog on the stack, so it is gone when the answer returns.
 */
#include "ui/dcc/qt_dcc_dialogs.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/dcc/dcc_confirm_dialogs.h"
#include "ui/dcc/dcc_send_open_dialog.h"
#include "ui/desktop/qt_text.h"
#include "ui/dialogs/quiet_dialog.h"

std::optional<std::string> TQtDccDialogs::ConfirmFile(const TDccFileQuestion& question) {
  // Offers come from the network: they never take the keyboard from the
  // window the user types in, nor hang off a window that may close meanwhile.
  TAcceptDCCSendForm dialog(question);
  // Declined, auto-declined or closed gives nullopt; accepted gives the folder, ending with "/".
  if (ExecQuietly(dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.Folder();
}

bool TQtDccDialogs::ConfirmChat(const TDccPeer& peer, const TDccDeclineTime& time) {
  TAcceptDCCChatForm dialog(peer, time);
  return ExecQuietly(dialog) == QDialog::Accepted;
}

bool TQtDccDialogs::ConfirmConference(const TDccPeer& peer, const TDccDeclineTime& time) {
  TAcceptDCCConferenceForm dialog(peer, time);
  return ExecQuietly(dialog) == QDialog::Accepted;
}

TOverwriteAnswer TQtDccDialogs::AskOverwrite(const std::string&) {
  const auto answer = QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Murmel"),
                                            ToQString("Il file esiste già. Sovrascrivere?"),
                                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Yes) return TOverwriteAnswer::Yes;
  if (answer == QMessageBox::No) return TOverwriteAnswer::No;
  // Any answer other than Yes or No, including dismissing the box, counts as Cancel.
  return TOverwriteAnswer::Cancel;
}

std::optional<TFileAndNick> TQtDccDialogs::ChooseFileAndNick(const std::string& nick,
                                                             const std::vector<std::string>& recentNicks) {
  TDCCSendOpenDialog dialog(nick, recentNicks, QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  TFileAndNick chosen{dialog.File(), dialog.Nick()};
  // An accepted dialog still yields nullopt when no file was chosen or the nick is blank after
  // trimming.
  if (chosen.file.empty() || chosen.nick.empty()) return std::nullopt;
  return chosen;
}
