#pragma once
// "Due parole da Orb...": the provider's message of the day. The window is
// made hidden when a connection's own message of the day ends; it fetches
// the message, shows it once (modally, at an idle turn) and closes itself a
// minute after it arrived. With nothing to show it just goes.
#include <QDialog>
#include <QTimer>

#include "web/provider_motd.h"

class QPlainTextEdit;

class TProviderMessageDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TProviderMessageDialog(THTTPGet::TLimits limits = {}, QWidget* parent = nullptr);
  // Starts one; it deletes itself when done.
  static TProviderMessageDialog* Open();

  QPlainTextEdit* Text() const { return text_; }
  // Fired once the message is ready to show (tests).
  bool Ready() const { return ready_; }

 private:
  void Arrived(const std::string& text);

  TProviderMotd motd_;
  QPlainTextEdit* text_;
  QTimer lifetime_;
  bool ready_ = false;
};
