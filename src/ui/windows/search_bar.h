#pragma once
// The bar Ctrl+F opens under a conversation: "Cerca" with its field,
// "Precedente" (older lines) and "Successivo" (newer ones), the
// "Maiuscole/minuscole" switch and what the last search found. Typing
// searches at once from the bottom of the pane upwards; Enter goes on to
// older lines, Shift+Enter to newer ones, Esc closes the bar and drops the
// mark. The finding is the view's own (TIRCView::Find), done in slices
// between which the window keeps answering: a long history is searched
// without a keystroke ever waiting for all of it.
#include <QTimer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TIRCView;

class TSearchBar : public QWidget {
  Q_OBJECT
 public:
  TSearchBar(TIRCView& view, QWidget* parent);

  // Shows the bar with the field selected, ready for a new text.
  void Open();
  void Close();

  QLineEdit* Field() const { return field_; }
  QPushButton* OlderButton() const { return older_; }
  QPushButton* NewerButton() const { return newer_; }
  QCheckBox* MatchCase() const { return matchCase_; }
  // "Non trovato", "Ricominciato dalla fine"..., empty while all is well.
  QString Outcome() const;

  // The bar was opened or closed (the view makes room for it).
  std::function<void()> OnShownChanged;
  // The bar closed while it had the keyboard: who gets it now.
  std::function<void()> OnFocusBack;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Search(bool older);
  void Restart();
  // One slice of the search under way, and what it found.
  void SearchOn();

  QTimer slices_;
  bool searchOlder_ = true;

  TIRCView& view_;
  QLineEdit* field_;
  QPushButton* older_;
  QPushButton* newer_;
  QCheckBox* matchCase_;
  QLabel* outcome_;
};
