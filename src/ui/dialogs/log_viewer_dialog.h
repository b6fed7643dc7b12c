#pragma once
// A conversation log shown read-only, its formatting codes removed: the
// program's own viewer for the files listed by the preferences.
#include <QDialog>
#include <string>

class QPlainTextEdit;

class TLogViewerDialog : public QDialog {
  Q_OBJECT
 public:
  TLogViewerDialog(const std::string& path, const std::string& text, QWidget* parent = nullptr);
  QPlainTextEdit* TextView() const { return text_; }

 private:
  QPlainTextEdit* text_;
};

// Opens the viewer on the file (it closes itself when the user closes it),
// or tells the user the file cannot be read. Answers the viewer, or null.
TLogViewerDialog* ViewLogFile(const std::string& path, QWidget* parent);
