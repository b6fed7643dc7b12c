#pragma once
// The channel window: the conversation with the join/part view above it,
// the nick list beside it, and the status bar.
#include "ui/chat_window_view.h"

class QLabel;
class QListView;
class TChannelForm;
class TNickListModel;

class TChannelWindowView : public TChatWindowView {
  Q_OBJECT
 public:
  explicit TChannelWindowView(TChannelForm& form);
  ~TChannelWindowView() override;
  void Detach() override;

 private:
  void RefreshStatus();
  void RefreshJoinPartPanel();

  TChannelForm* channel_;
  TIRCViewWidget* joinPartView_ = nullptr;
  QListView* nickList_ = nullptr;
  TNickListModel* nickModel_ = nullptr;
  QLabel* status_[5] = {};
};
