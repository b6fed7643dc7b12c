#pragma once
// The conference window: the local page "conf.html" (when the user put one
// in the home folder) and a status bar with the state of the call. The
// conversation itself runs in the desktop's conferencing program.
#include "ui/dcc/dcc_window_view.h"

class QLabel;
class QTextBrowser;
class TDCCConferenceForm;

class TDccConferenceWindowView : public TDccWidget {
  Q_OBJECT
 public:
  explicit TDccConferenceWindowView(TDCCConferenceForm& form);
  ~TDccConferenceWindowView() override;
  void Detach() override;
  QLabel* Status() const { return status_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Refresh();

  TDCCConferenceForm* form_;
  QTextBrowser* page_;
  QLabel* status_;
};
