#pragma once
// A plain window for one link's server window: the lines it shows, the
// caption and status bar the link keeps, and the input line for commands
// typed to the server.
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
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
  void AppendLine(const std::string& text);

  TServerForm& form_;
  QPlainTextEdit* lines_;
  QLineEdit* input_;
  QLabel* connectionPanel_;
  QLabel* lagPanel_;
};
