#pragma once
// The who-is panel at the top of a query window: what the last "Chi è ?"
// learned about the partner, with a narrow caption strip on its left that
// carries the hide button and "Chi è ?" written upwards.
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;
class TWhoisPanel;

class TWhoisPanelView : public QWidget {
  Q_OBJECT
 public:
  TWhoisPanelView(TWhoisPanel& panel, QWidget* parent);
  ~TWhoisPanelView() override;
  // The panel is going away with its window.
  void Detach();
  // Shows the panel's texts and visibility.
  void Refresh();

  QLabel* UserName() const { return userName_; }
  QLabel* HostName() const { return hostName_; }
  QLabel* IrcOp() const { return ircOp_; }
  QLabel* IrcOpLabel() const { return ircOpLabel_; }
  QLabel* RealName() const { return realName_; }
  QLabel* ServerInfo() const { return serverInfo_; }
  QLineEdit* Channels() const { return channels_; }
  QLabel* IdleTime() const { return idleTime_; }
  QToolButton* HideButton() const { return hide_; }

 private:
  TWhoisPanel* panel_;
  QLabel* userName_;
  QLabel* hostName_;
  QLabel* ircOpLabel_;
  QLabel* ircOp_;
  QLabel* realName_;
  QLabel* serverInfo_;
  QLineEdit* channels_;
  QLabel* idleTime_;
  QToolButton* hide_;
};

// The caption strip: the hide button at the top and the caption painted
// rotated by 90 degrees, reading upwards.
class TWhoisCaption : public QWidget {
  Q_OBJECT
 public:
  explicit TWhoisCaption(QWidget* parent);
  QToolButton* HideButton() const { return hide_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QToolButton* hide_;
};
