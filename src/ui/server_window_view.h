#pragma once
// A plain window for one link's server window: the lines it shows, the
// caption and status bar the link keeps, and the input line for commands
// typed to the server.
#include <QWidget>
#include <functional>

class QLabel;
class QListView;
class TIRCEdit;
class TIRCViewWidget;
class TNickListModel;
class TServerForm;

class TServerWindowView : public QWidget {
  Q_OBJECT
 public:
  explicit TServerWindowView(TServerForm& form, QWidget* parent = nullptr);
  ~TServerWindowView() override;

  // While the server windows are the program's only windows, closing one
  // ends the program; the application decides.
  std::function<void()> OnCloseRequested;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Refresh();

  TServerForm& form_;
  TIRCViewWidget* lines_;
  TIRCEdit* input_;
  QListView* friends_;
  TNickListModel* friendsModel_;
  QLabel* connectionPanel_;
  QLabel* lagPanel_;
};
