#pragma once
// The questions another user's DCC offer asks: "Conferma DCC file" (with
// the folder to save in, and a clock that declines by itself), "Conferma
// DCC chat" and "Conferma chat audio/video".
#include <QDialog>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "dcc/decline_countdown.h"
#include "irc/desktop_port/dcc_dialogs.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

// The clock of a question: a line that counts the seconds down, and the
// dialog declined when they are over.
class TDeclineClock : public QObject {
  Q_OBJECT
 public:
  // Adds its line to the layout when the clock runs at all.
  TDeclineClock(QDialog& dialog, QVBoxLayout& layout, bool enabled, int seconds);
  const TDeclineCountdown& Countdown() const { return countdown_; }
  void Suspend() { countdown_.Suspend(); }
  void Resume();

 private:
  void Tick();
  void ShowSecondsLeft();

  QDialog& dialog_;
  TDeclineCountdown countdown_;
  QTimer timer_;
  QLabel* label_ = nullptr;
};

class TAcceptDCCSendForm : public QDialog {
  Q_OBJECT
 public:
  TAcceptDCCSendForm(const TDccFileQuestion& question, QWidget* parent = nullptr);
  // The folder, ending with "/".
  const std::string& Folder() const { return folder_; }
  QPushButton* AcceptButton() const { return accept_; }
  QPushButton* DeclineButton() const { return decline_; }
  QPushButton* BrowseButton() const { return browse_; }
  QLabel* FolderLabel() const { return folderLabel_; }
  const TDeclineCountdown& Countdown() const { return clock_->Countdown(); }
  // The line that says the offered name lost invisible characters; none
  // when it lost nothing.
  QLabel* CleanedNameLabel() const { return cleanedLabel_; }
  // "Sfoglia...": the clock stands still while the folder browser is open.
  void Browse();
  // The folder browser's work, replaceable in tests: the folder chosen, or
  // empty when cancelled.
  std::function<QString(const QString& start)> chooseFolder;

 private:
  void ShowFolder();

  std::string folder_;
  TDeclineClock* clock_;
  QLabel* folderLabel_;
  QLabel* cleanedLabel_ = nullptr;
  QPushButton* accept_;
  QPushButton* decline_;
  QPushButton* browse_;
};

// "Conferma DCC chat" and "Conferma chat audio/video": who asks, and what,
// with the same clock as the file question.
class TAcceptDCCPeerForm : public QDialog {
  Q_OBJECT
 public:
  QPushButton* AcceptButton() const { return accept_; }
  QPushButton* DeclineButton() const { return decline_; }
  const TDeclineCountdown& Countdown() const { return clock_->Countdown(); }

 protected:
  TAcceptDCCPeerForm(const TDccPeer& peer, const TDccDeclineTime& time, const char* caption, const char* question,
                     QWidget* parent);

 private:
  QPushButton* accept_;
  QPushButton* decline_;
  TDeclineClock* clock_;
};

class TAcceptDCCChatForm : public TAcceptDCCPeerForm {
  Q_OBJECT
 public:
  explicit TAcceptDCCChatForm(const TDccPeer& peer, const TDccDeclineTime& time = {}, QWidget* parent = nullptr);
};

class TAcceptDCCConferenceForm : public TAcceptDCCPeerForm {
  Q_OBJECT
 public:
  explicit TAcceptDCCConferenceForm(const TDccPeer& peer, const TDccDeclineTime& time = {},
                                    QWidget* parent = nullptr);
};
