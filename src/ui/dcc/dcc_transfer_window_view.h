#pragma once
// The receive and send windows: the file, the other user, a progress bar,
// speed and remaining time once measured, what went wrong when it did, and
// "Annulla", which ends the transfer. They paint the behaviour class's
// state and hold no rule of their own.
#include "ui/dcc/dcc_window_view.h"

class QLabel;
class QProgressBar;
class TDccTransferForm;
class TDCCRecvForm;
class TDCCSendForm;
class TTransferAnimation;

class TDccTransferWindowView : public TDccWidget {
  Q_OBJECT
 public:
  ~TDccTransferWindowView() override;
  void Detach() override;
  void Refresh();

  QLabel* FileLabel() const { return file_; }
  QLabel* PeerLabel() const { return peer_; }
  QLabel* SpeedLabel() const { return speed_; }
  QLabel* TimeLabel() const { return time_; }
  QLabel* StatusLabel() const { return status_; }
  QProgressBar* Progress() const { return progress_; }
  TTransferAnimation* Animation() const { return animation_; }

 protected:
  TDccTransferWindowView(TDccTransferForm& form, const QString& fileCaption, const QString& peerCaption);
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // The animation runs only while the window is shown.
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  TDccTransferForm* form_;
  QLabel* file_;
  QLabel* peer_;
  QLabel* speed_;
  QLabel* time_;
  QLabel* status_;
  QProgressBar* progress_;
  TTransferAnimation* animation_;
};

class TDccReceiveWindowView : public TDccTransferWindowView {
  Q_OBJECT
 public:
  explicit TDccReceiveWindowView(TDCCRecvForm& form);
};

class TDccSendWindowView : public TDccTransferWindowView {
  Q_OBJECT
 public:
  explicit TDccSendWindowView(TDCCSendForm& form);
};
