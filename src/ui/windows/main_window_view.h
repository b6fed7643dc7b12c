#pragma once
// The main bar: a frameless skinned strip at the top-left corner of the
// screen, dragged by its top 16 pixels, with minimise and close at the
// right end, the ten buttons whose popups hold the program's menus, and
// the search field. "Finestre" lists every open window; Ctrl+Tab,
// Ctrl+Shift+Tab and Alt+1..9 switch between them from any window. It builds its widgets from the main menu tables and
// hands every choice to TMainForm.
#include <QWidget>
#include <map>
#include <vector>

#include "irc/windows/main_menu.h"

class QAction;
class QLineEdit;
class QMenu;
class QToolButton;
class TMainForm;

class TMainWindowView : public QWidget {
  Q_OBJECT
 public:
  explicit TMainWindowView(TMainForm& form);
  ~TMainWindowView() override;

  // Enables buttons and menu items as the behaviour says. The buttons follow
  // the connection at every idle turn; the menus when they open.
  void RefreshEnabling();
  void RefreshButtons();

  QMenu* Menu(const char* name) const;
  QAction* Action(TMainItem item) const;
  QToolButton* Button(const char* name) const;
  QLineEdit* SearchField() const { return findEdit_; }

  // The window list at the foot of "Finestre", as it is now.
  void BuildWindowList();
  // Ctrl+Tab and Ctrl+Shift+Tab; Alt+1..9 (n from 0).
  void SwitchWindow(bool forward);
  void ShowNthWindow(int n);

  // The height of the strip that drags the bar.
  static constexpr int kDragStrip = 16;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildMenus();
  void BuildFavourites();
  void PopUp(QMenu* menu, QToolButton* button);
  void RememberGeometry();

  TMainForm& form_;
  std::map<std::string, QMenu*> menus_;
  std::map<TMainItem, QAction*> actions_;
  std::map<std::string, QToolButton*> buttons_;
  QMenu* favourites_ = nullptr;
  std::vector<QAction*> windowActions_;
  QLineEdit* findEdit_ = nullptr;
  QPoint dragFrom_;
  bool dragging_ = false;
};
