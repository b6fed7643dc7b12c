#pragma once
// What every conversation window shows: the conversation, the input line
// with its format buttons (bold, underline, reverse, plain, colours), the
// caption and the taskbar alert. Esc minimises the window; Page Up and Page
// Down scroll the conversation wherever the keyboard is. The channel and
// query windows build on it; it paints the behaviour class's state and turns
// the user's actions into calls on it, holding no rule of its own.
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "irc/desktop_port/form_view.h"
#include "text/pasted_lines.h"

class QBoxLayout;
class QPushButton;
class TChatForm;
class TIRCEdit;
class TIRCViewWidget;

class TChatWindowView : public QWidget {
  Q_OBJECT
 public:
  ~TChatWindowView() override;

  // The behaviour class is going away: the window must not touch it again.
  // Subclasses drop their own hooks, then call this.
  virtual void Detach();

  TIRCViewWidget* ConversationView() const { return view_; }
  TIRCEdit* Input() const { return input_; }
  QPushButton* ColorButton() const { return colorButton_; }
  // Colours and fonts again from the settings (the preferences changed them).
  virtual void ApplyColors();

 protected:
  // Makes the conversation view; the subclass then lays it out with what
  // goes beside it and calls Build.
  TChatWindowView(TChatForm& form, int colorKind);
  // The window's body (the conversation and whatever surrounds it) above
  // the input row, and below it an optional status bar.
  void Build(QWidget* body, QWidget* statusBar);

  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  // The input line and its format buttons, for a window that can only talk
  // while connected.
  void SetInputShown(bool shown);

  // "Scegli i colori": the colour code picked for the input line.
  void ChooseColors();

  TChatForm* form_;
  int colorKind_;
  TIRCViewWidget* view_ = nullptr;
  TIRCEdit* input_ = nullptr;
  QPushButton* colorButton_ = nullptr;

 private:
  QList<QWidget*> inputRow_;
  TPastedLines pasted_;
  void RefreshCaption();
};

// What the behaviour class owns: the window, released safely even from
// inside one of the window's own events.
//
// A window the network opens (a stranger's private message) is shown at the
// next background refresh, with the lines that came meanwhile: in a storm
// of private messages the network is read first, and each new window is
// painted once instead of once and then again for every few lines.
class TQtFormView : public TFormView {
 public:
  explicit TQtFormView(TChatWindowView* window);
  ~TQtFormView() override;
  void ShowWindow(bool minimized, bool activate) override;
  void HideWindow() override;

 private:
  void Show(bool minimized, bool activate);

  QPointer<TChatWindowView> window_;
  QTimer pendingShow_;
  bool pendingMinimized_ = false;
};

// The conversation windows that exist and are not hidden, oldest first.
QList<QWidget*> ConversationWindows();
