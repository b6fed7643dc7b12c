/*
 * Puts the engine's boxes, questions, beep and desktop shell on Qt. Every box and question opens
 * over QApplication::activeWindow() at the moment of the call. While this object lives, the
 * platform beep reaches QApplication::beep(). Files and addresses go to the desktop's default
 * handlers through QDesktopServices.
 */
#include "ui/desktop/qt_ui_services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QMessageBox>

#include "platform/beep.h"
#include "ui/dialogs/input_query_dialog.h"
#include "ui/dialogs/invite_notice_dialog.h"
#include "ui/dialogs/kick_reason_dialog.h"
#include "ui/desktop/qt_text.h"

TQtUIServices::TQtUIServices() {
  platform::SetBeepHandler([] { QApplication::beep(); });
}

// Takes back the handler the constructor set, so a beep after this object is gone no longer
// reaches Qt.
TQtUIServices::~TQtUIServices() {
  platform::SetBeepHandler(nullptr);
}

void TQtUIServices::ErrorBox(const std::string& text) {
  // The text may carry a server's words: never read as rich text.
  PlainMessage(QApplication::activeWindow(), QMessageBox::Critical, text);
}

// The link is not used: the answer is only the invite dialog's yes or no for this nick and
// channel.
bool TQtUIServices::AcceptInvitation(TIRCServerLink&, const std::string& channel, const std::string& nick) {
  return AskInviteJoin(nick, channel, QApplication::activeWindow());
}

std::optional<std::string> TQtUIServices::InputQuery(const std::string& caption, const std::string& prompt,
                                                     const std::string& initial) {
  return AskInputQuery(caption, prompt, initial, QApplication::activeWindow());
}

// The leading :: calls the free dialog function; without it the call would be this member calling
// itself.
std::optional<std::string> TQtUIServices::AskKickReason() { return ::AskKickReason(QApplication::activeWindow()); }

void TQtUIServices::InfoBox(const std::string& text) {
  PlainMessage(QApplication::activeWindow(), QMessageBox::Information, text);
}

void TQtUIServices::OpenWithDesktop(const std::string& fileOrAddress) {
  const QString text = ToQString(fileOrAddress);
  const bool path = text.startsWith(QLatin1Char('/'));
  QDesktopServices::openUrl(path ? QUrl::fromLocalFile(text) : QUrl(text));
}

void TQtUIServices::OpenAddress(const std::string& address) {
  // What a user types in a settings file may lack its "http://".
  QDesktopServices::openUrl(QUrl::fromUserInput(ToQString(address)));
}

