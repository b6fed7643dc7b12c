#pragma once
// "Modifica maschera": a nick, a user and a host field between "!" and "@",
// and the mask they make shown under "Risultato" as the user types.
#include <QDialog>
#include <optional>
#include <string>

#include "dialogs/mask_edit.h"

class QLabel;
class QLineEdit;

class TMaskEditDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TMaskEditDialog(const TMaskEdit& initial, QWidget* parent = nullptr);
  std::string Result() const { return edit_.Result(); }
  QLineEdit* NickField() const { return nick_; }
  QLineEdit* UserField() const { return user_; }
  QLineEdit* HostField() const { return host_; }
  QLabel* ResultLabel() const { return result_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Update();

  TMaskEdit edit_;
  QLineEdit* nick_;
  QLineEdit* user_;
  QLineEdit* host_;
  QLabel* result_;
};

// The mask built, or none when the user cancelled. Starts from `initial`
// split into its parts (all "*" for a new mask).
std::optional<std::string> AskMask(const TMaskEdit& initial, QWidget* parent);
