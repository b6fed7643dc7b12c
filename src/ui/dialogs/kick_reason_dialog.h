#pragma once
// "Motivo del Kick": the reason for a kick, from an editable list that
// starts with the quick kick's reason.
#include <QDialog>
#include <optional>
#include <string>

class QComboBox;

class TKickReasonDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TKickReasonDialog(QWidget* parent = nullptr);
  std::string Reason() const;
  QComboBox* Reasons() const { return reasons_; }

 private:
  QComboBox* reasons_;
};

std::optional<std::string> AskKickReason(QWidget* parent);
