#pragma once
// The who-is dialog: made hidden when the who-is is sent, shown by its
// behaviour once the answer is complete, and gone once the user closes it.
#include <QDialog>

#include "dialogs/whois_form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TFormattedLabel;

class TWhoIsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TWhoIsDialog(QWidget* parent = nullptr);
  ~TWhoIsDialog() override;
  TWhoIsForm& Form() { return form_; }

  QPushButton* CloseButton() const { return close_; }
  QLabel* ErrorPanel() const { return error_; }
  QLabel* Value(const char* name) const;

  // Opens a hidden dialog for the nick; it deletes itself when closed, or
  // when no answer came in time to show it.
  static TWhoIsDialog* Open(TIRCServerLink& link, const std::string& nick);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Refresh();

  TWhoIsForm form_;
  QWidget* details_;
  QLabel* error_;
  TFormattedLabel* away_;
  QLabel* awayLabel_;
  QPushButton* close_;
};
