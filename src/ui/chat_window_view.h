#pragma once
// A plain Qt window for a channel or a query: the conversation, the input
// line, and for a channel the nick list and the status bar. It paints the
// behaviour class's state and turns the user's actions into calls on it.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "irc/form_view.h"

class QLabel;
class QListView;
class QSplitter;
class TChatForm;
class TChannelForm;
class TIRCEdit;
class TIRCViewWidget;
class TNickListModel;

class TChatWindowView : public QWidget {
  Q_OBJECT
 public:
  explicit TChatWindowView(TChatForm& form);
  ~TChatWindowView() override;

  // The behaviour class is going away: the window must not touch it again.
  void Detach();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void RefreshCaption();
  void RefreshStatus();
  void RefreshJoinPartPanel();

  TChatForm* form_;
  TChannelForm* channel_ = nullptr;
  TIRCViewWidget* view_ = nullptr;
  TIRCViewWidget* joinPartView_ = nullptr;
  QListView* nickList_ = nullptr;
  TNickListModel* nickModel_ = nullptr;
  TIRCEdit* input_ = nullptr;
  QLabel* status_[5] = {};
};

// What the behaviour class owns: the window, released safely even from
// inside one of the window's own events.
class TQtFormView : public TFormView {
 public:
  explicit TQtFormView(TChatWindowView* window) : window_(window) {}
  ~TQtFormView() override;
  void ShowWindow(bool minimized, bool activate) override;
  void HideWindow() override;

 private:
  QPointer<TChatWindowView> window_;
};
