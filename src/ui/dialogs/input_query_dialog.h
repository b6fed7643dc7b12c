#pragma once
// The program's small question box: a caption, a prompt, a prefilled answer,
// "OK" and "Annulla".
#include <QDialog>
#include <optional>
#include <string>

class QLineEdit;

class TOrbInputQueryForm : public QDialog {
  Q_OBJECT
 public:
  TOrbInputQueryForm(const std::string& caption, const std::string& prompt, const std::string& initial,
                     QWidget* parent = nullptr);
  std::string Answer() const;
  QLineEdit* Edit() const { return edit_; }

 private:
  QLineEdit* edit_;
};

// Asks modally; no answer when the user cancelled.
std::optional<std::string> AskInputQuery(const std::string& caption, const std::string& prompt,
                                         const std::string& initial, QWidget* parent);
