#pragma once
// The server window of one link: the lines it shows, the caption and status
// bar the link keeps, the input line for commands typed to the server, and
// "Amici connessi", the friends of the notify list who are online. It lives
// as long as its link: closing it, or Esc, only minimises it. Page Up and
// Page Down scroll the view wherever the keyboard is in the window.
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "text/pasted_lines.h"

class QLabel;
class QMenu;
class TIRCEdit;
class TIRCServerLink;
class TIRCViewWidget;
class TNickListWidget;
class TNotifyMenu;
class TServerForm;

class TServerWindowView : public QWidget {
  Q_OBJECT
 public:
  explicit TServerWindowView(TIRCServerLink& link, QWidget* parent = nullptr);
  ~TServerWindowView() override;

  TIRCViewWidget* LinesView() const { return lines_; }
  TNickListWidget* FriendsList() const { return friends_; }
  TIRCEdit* Input() const { return input_; }
  // The popups as they would open now (the caller owns them).
  QMenu* MakeServerPopup();
  QMenu* MakeFriendsPopup();
  // The friends selected in the list, top to bottom.
  std::vector<std::string> SelectedFriends() const;
  // Colours and fonts again from the settings (the preferences changed them).
  void ApplyColors();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Refresh();

  TServerForm& form_;
  std::unique_ptr<TNotifyMenu> notifyMenu_;
  TIRCViewWidget* lines_;
  TIRCEdit* input_;
  TNickListWidget* friends_;
  QLabel* connectionPanel_;
  QLabel* lagPanel_;
  TPastedLines pasted_;
};
