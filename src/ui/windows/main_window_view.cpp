/*
 * Builds and runs the program's main bar: a frameless top-level window with a drag strip, minimise
 * and close buttons, a row of tool buttons, a web search field and keyboard shortcuts for moving
 * between windows. Menus, buttons and actions come from the MainMenus and MainButtons tables; each
 * click is passed to TMainForm::Run with the item it carries. Enabled and checked states are read
 * back from the form before a menu or popup is shown. The bar's frame geometry is recorded at
 * every move and resize, and closing the bar calls the form's Exit.
 */
#include "ui/windows/main_window_view.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "irc/windows/irc_form_base.h"
#include "irc/windows/main_form.h"
#include "irc/windows/window_groups.h"
#include "ui/desktop/qt_text.h"
#include "ui/windows/window_placement.h"
#include "ui/windows/window_registry.h"

namespace {

// The bar's width in pixels, capped by the available screen width in the constructor: on an area
// 800 pixels wide the bar gets 800, not 820.
constexpr int kBarWidth = 820;

// The glyph of each button, from the desktop's own icon set.
QStyle::StandardPixmap Glyph(const std::string& name) {
  // Built once, on the first call; any button name missing from it gets SP_CustomBase.
  static const std::map<std::string, QStyle::StandardPixmap> glyphs = {
      {"SB__Server", QStyle::SP_DriveNetIcon},          {"SB__Impostazioni", QStyle::SP_FileDialogDetailedView},
      {"SB__Comandi", QStyle::SP_CommandLink},          {"SB__Avanzato", QStyle::SP_FileDialogContentsView},
      {"SB__Amici", QStyle::SP_DirHomeIcon},            {"SB__Aiuti", QStyle::SP_DialogHelpButton},
      {"SB__Canale", QStyle::SP_DirOpenIcon},           {"SB__Chiama", QStyle::SP_MessageBoxInformation},
      {"SB__Preferiti", QStyle::SP_DialogYesButton},   {"SB__Finestre", QStyle::SP_TitleBarNormalButton}};
  auto it = glyphs.find(name);
  return it == glyphs.end() ? QStyle::SP_CustomBase : it->second;
}

// A null or empty key text gives an empty sequence; any other text is read as Latin-1 and parsed
// as a portable key sequence such as "Ctrl+S".
QKeySequence KeyOf(const char* key) { return key && *key ? QKeySequence(QString::fromLatin1(key)) : QKeySequence(); }

}  // namespace

// BuildMenus runs first so actions_ and menus_ are filled before the buttons' handlers and the
// final RefreshEnabling use them.
TMainWindowView::TMainWindowView(TMainForm& form) : form_(form) {
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle(QStringLiteral("Murmel"));
  // Closing hides the bar but does not delete it; closeEvent hands the shutdown to the form
  // instead.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setObjectName(QStringLiteral("TMainForm"));
  BuildMenus();

  auto* strip = new QHBoxLayout;
  strip->setContentsMargins(0, 0, 2, 0);
  strip->setSpacing(2);
  strip->addStretch(1);
  // Creates one title-strip button that runs `item`; its size comes from kDragStrip (width
  // kDragStrip+4, height kDragStrip-2), so it sits inside the strip's height.
  auto chrome = [this](const QString& text, const QString& name, TMainItem item) {
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setObjectName(name);
    b->setFixedSize(kDragStrip + 4, kDragStrip - 2);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QToolButton { color: white; font-weight: bold; border: none; }"
                                    "QToolButton:hover { background: rgba(255, 255, 255, 60); }"));
    connect(b, &QToolButton::clicked, this, [this, item] { form_.Run(item); });
    return b;
  };
  strip->addWidget(chrome(QStringLiteral("_"), QStringLiteral("SBtnMinimize"), TMainItem::MinimizeApplication));
  strip->addWidget(chrome(QStringLiteral("×"), QStringLiteral("SBtnClose"), TMainItem::CloseMainWindow));

  auto* row = new QHBoxLayout;
  row->setContentsMargins(6, 0, 6, 0);
  row->setSpacing(2);
  for (const TMainButton& b : MainButtons()) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setText(ToQString(b.caption));
    button->setToolTip(ToQString(b.hint));
    // Some desktop icons come only small: every glyph is drawn at one size.
    const QPixmap glyph = style()->standardIcon(Glyph(b.name)).pixmap(32, 32);
    button->setIcon(QIcon(glyph.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(76);
    // Light captions on the dark skin; a disabled button fades.
    button->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; padding: 2px; }"
                                         "QToolButton:hover { background: rgba(255, 255, 255, 50); }"
                                         "QToolButton:disabled { color: rgba(255, 255, 255, 110); }"));
    button->setFocusPolicy(Qt::NoFocus);
    // Copied by value because the lambda runs long after this loop iteration has ended.
    const std::string popup = b.popup;
    const TMainItem item = b.item;
    // A button with no popup runs its item directly. Otherwise the named menu is prepared and
    // shown below the button.
    connect(button, &QToolButton::clicked, this, [this, popup, item, button] {
      if (popup.empty()) {
        form_.Run(item);
        return;
      }
      // The author item's visibility is worked out again at every click, from the modifier keys
      // held at that moment; the last three arguments are fixed.
      if (popup == "PM__Aiuti") {
        const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
        // The lock keys cannot be read here; the author item stays hidden.
        Action(TMainItem::AboutTheAuthor)
            ->setVisible(TMainForm::AuthorItemVisible(keys & Qt::ShiftModifier, keys & Qt::ControlModifier,
                                                      keys & Qt::AltModifier, false, false, true));
      }
      // Both menus are rebuilt just before they appear, so they show the current favourites and
      // open windows; favourites_ is not in menus_, so it is passed directly.
      if (popup == "PrefPopup") BuildFavourites();
      if (popup == "PM__Finestre") BuildWindowList();
      PopUp(popup == "PrefPopup" ? favourites_ : Menu(popup.c_str()), button);
    });
    // Keyed by the table name; RefreshButtons and Button look buttons up here.
    buttons_[b.name] = button;
    row->addWidget(button);
  }
  row->addStretch(1);

  auto* search = new QHBoxLayout;
  search->setContentsMargins(6, 0, 6, 4);
  search->addStretch(1);
  findEdit_ = new QLineEdit(this);
  findEdit_->setObjectName(QStringLiteral("FindEdit"));
  findEdit_->setPlaceholderText(ToQString("Cerca nel web"));
  findEdit_->setFixedWidth(220);
  auto* find = new QPushButton(ToQString("CERCA"), this);
  find->setObjectName(QStringLiteral("FindInNimbo"));
  connect(find, &QPushButton::clicked, this, [this] { form_.Run(TMainItem::SearchWeb); });
  // Enter in the field runs the same item as the CERCA button.
  connect(findEdit_, &QLineEdit::returnPressed, this, [this] { form_.Run(TMainItem::SearchWeb); });
  search->addWidget(findEdit_);
  search->addWidget(find);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 1, 0, 0);
  layout->setSpacing(2);
  layout->addLayout(strip);
  layout->addLayout(row);
  layout->addLayout(search);

  // Window switching from the keyboard, wherever the keyboard is.
  auto key = [this](const QKeySequence& keys, std::function<void()> action) {
    // An application shortcut fires whichever of the program's windows has the focus, not only
    // this bar.
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::ApplicationShortcut);
    connect(shortcut, &QShortcut::activated, this, std::move(action));
  };
  key(QKeySequence(Qt::CTRL | Qt::Key_Tab), [this] { SwitchWindow(true); });
  key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), [this] { SwitchWindow(false); });
  // Qt may report Ctrl+Shift+Tab as Backtab or as Tab, so both forms are bound to the backward
  // switch.
  key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), [this] { SwitchWindow(false); });
  // Alt+1 to Alt+9 map n = 0..8 to the windows in ListedWindows order; this relies on
  // Qt::Key_1..Key_9 being consecutive codes.
  for (int n = 0; n < 9; ++n) key(QKeySequence(Qt::ALT | (Qt::Key_1 + n)), [this, n] { ShowNthWindow(n); });

  // The bar starts at the top-left of the available area. Its starting geometry and enabled states
  // are recorded before it is shown.
  const QRect area = AvailableScreenArea();
  resize(std::min(kBarWidth, area.width()), sizeHint().height());
  move(area.topLeft());
  RememberGeometry();
  RefreshEnabling();
}

TMainWindowView::~TMainWindowView() = default;

// Turns each table menu into a QMenu stored under its name. Entries with a submenu name share one
// submenu, created on first use, and an item that appears twice keeps only its last action in
// actions_.
void TMainWindowView::BuildMenus() {
  for (const TMainMenu& m : MainMenus()) {
    auto* menu = new QMenu(ToQString(m.caption), this);
    menu->setObjectName(QString::fromLatin1(m.name));
    std::map<std::string, QMenu*> submenus;
    for (const TMainMenuItem& entry : m.items) {
      QMenu* into = menu;
      // An empty submenu string puts the entry straight into the menu.
      if (*entry.submenu) {
        QMenu*& sub = submenus[entry.submenu];
        if (!sub) sub = menu->addMenu(ToQString(entry.submenu));
        into = sub;
      }
      QAction* action = into->addAction(ToQString(entry.caption));
      action->setObjectName(QString::fromLatin1(entry.name));
      action->setVisible(!entry.hidden);
      if (*entry.key) {
        action->setShortcut(KeyOf(entry.key));
        // The keys work from every window of the program.
        action->setShortcutContext(Qt::ApplicationShortcut);
        // Adding the action to the bar keeps its key active while its menu is closed.
        addAction(action);
      }
      const TMainItem item = entry.item;
      // Only these two items show a check mark; RefreshEnabling sets it from form_.Checked.
      if (item == TMainItem::Tools_EnableCtcpReply || item == TMainItem::Tools_NoCtcpReply)
        action->setCheckable(true);
      connect(action, &QAction::triggered, this, [this, item] { form_.Run(item); });
      actions_[item] = action;
    }
    connect(menu, &QMenu::aboutToShow, this, [this] { RefreshEnabling(); });
    menus_[m.name] = menu;
  }
  favourites_ = new QMenu(this);
  favourites_->setObjectName(QStringLiteral("PrefPopup"));
  favourites_->setToolTipsVisible(true);
}

// One action per favourite, run by its caption. An empty list gets a single disabled placeholder
// so the popup never opens blank.
void TMainWindowView::BuildFavourites() {
  favourites_->clear();
  for (const TFavouriteItem& f : form_.Favourites()) {
    QAction* action = favourites_->addAction(ToQString(f.caption));
    action->setToolTip(ToQString(f.hint));
    const std::string caption = f.caption;
    connect(action, &QAction::triggered, this, [this, caption] { form_.RunFavourite(caption); });
  }
  if (favourites_->isEmpty()) favourites_->addAction(ToQString("(nessun collegamento preferito)"))->setEnabled(false);
}

// The static entries from the table stay. Only the actions this function added last time, tracked
// in windowActions_, are removed and deleted before the list is rebuilt.
void TMainWindowView::BuildWindowList() {
  QMenu* menu = Menu("PM__Finestre");
  if (!menu) return;
  for (QAction* action : windowActions_) {
    menu->removeAction(action);
    delete action;
  }
  windowActions_.clear();
  auto add = [&](QAction* action) {
    windowActions_.push_back(action);
    return action;
  };
  add(menu->addSeparator());
  const TIRCFormBase* active = ActiveIRCForm();
  int n = 0;
  auto addWindow = [&](QWidget* window, int level, bool isActive) {
    const std::string mark = NewsMark(level);
    QString text = window->windowTitle();
    if (!mark.empty()) text = ToQString(mark + " ") + text;
    if (window->isMinimized()) text += ToQString(" (ridotta a icona)");
    // Doubling '&' stops QMenu from reading it as a mnemonic: "A & B" becomes "A && B" and shows
    // one ampersand.
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The key is the bar's own shortcut; the menu only shows it.
    if (n < 9) text += QStringLiteral("\tAlt+%1").arg(n + 1);
    QAction* action = add(menu->addAction(text));
    action->setCheckable(true);
    action->setChecked(isActive);
    ++n;
    // A QPointer becomes null, not dangling, if the window is destroyed before the action is
    // triggered.
    QPointer<QWidget> target(window);
    connect(action, &QAction::triggered, this, [target] { BringWindowUp(target); });
  };
  for (const TWindowGroup& group : WindowGroups(AllIRCForms())) {
    bool titled = false;
    for (TIRCFormBase* form : group.windows) {
      QWidget* window = FormWindow(form);
      if (!window || !window->isVisible()) continue;
      // A group's heading is added only when its first visible window is found, so groups with
      // nothing on screen get no section.
      if (!titled) add(menu->addSection(ToQString(group.caption)));
      titled = true;
      addWindow(window, form->NewsLevel(), form == active);
    }
  }
  const QList<QWidget*> transfers = DccTransferWindows();
  if (!transfers.isEmpty()) add(menu->addSection(ToQString("Trasferimenti DCC")));
  for (QWidget* window : transfers) addWindow(window, 0, window->isActiveWindow());
  // n counts every listed window; with none, a disabled placeholder is shown.
  if (n == 0) add(menu->addAction(ToQString("(nessuna finestra aperta)")))->setEnabled(false);
}

// The windows in the order of the list, as far as they are on screen.
static std::vector<QWidget*> ListedWindows() {
  std::vector<QWidget*> windows;
  for (TIRCFormBase* form : WindowOrder(WindowGroups(AllIRCForms())))
    if (QWidget* window = FormWindow(form); window && window->isVisible()) windows.push_back(window);
  for (QWidget* window : DccTransferWindows()) windows.push_back(window);
  return windows;
}

// The order wraps around. With three windows and the third active, forward gives index 0; with the
// first active, backward gives (0+3-1)%3 = 2. If the active window is not in the list (the bar
// itself, say), forward picks the first and backward the last.
void TMainWindowView::SwitchWindow(bool forward) {
  const std::vector<QWidget*> windows = ListedWindows();
  if (windows.empty()) return;
  const auto it = std::find(windows.begin(), windows.end(), QApplication::activeWindow());
  std::size_t next = 0;
  if (it == windows.end()) next = forward ? 0 : windows.size() - 1;
  else {
    const std::size_t i = static_cast<std::size_t>(it - windows.begin());
    next = forward ? (i + 1) % windows.size() : (i + windows.size() - 1) % windows.size();
  }
  BringWindowUp(windows[next]);
}

void TMainWindowView::ShowNthWindow(int n) {
  const std::vector<QWidget*> windows = ListedWindows();
  // Numbers beyond the listed windows are ignored.
  if (n >= 0 && static_cast<std::size_t>(n) < windows.size()) BringWindowUp(windows[static_cast<std::size_t>(n)]);
}

// A missing menu is ignored. States are refreshed first, and the popup opens at the button's
// bottom-left corner.
void TMainWindowView::PopUp(QMenu* menu, QToolButton* button) {
  if (!menu) return;
  RefreshEnabling();
  menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// Every table action is enabled from form_.Enabled; only checkable ones also take form_.Checked.
// The buttons follow.
void TMainWindowView::RefreshEnabling() {
  for (auto& [item, action] : actions_) {
    action->setEnabled(form_.Enabled(item));
    if (action->isCheckable()) action->setChecked(form_.Checked(item));
  }
  RefreshButtons();
}

void TMainWindowView::RefreshButtons() {
  // MainButtons is the same table the constructor built buttons_ from, so every name is already
  // present.
  for (const TMainButton& b : MainButtons()) buttons_[b.name]->setEnabled(form_.Enabled(b.item));
}

QMenu* TMainWindowView::Menu(const char* name) const {
  // The lookups return null for a name or item that was never built.
  auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : it->second;
}

QAction* TMainWindowView::Action(TMainItem item) const {
  auto it = actions_.find(item);
  return it == actions_.end() ? nullptr : it->second;
}

QToolButton* TMainWindowView::Button(const char* name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

// The skin: a dark green bar with a lighter drag strip and the program's name.
void TMainWindowView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient body(0, 0, 0, height());
  body.setColorAt(0, QColor(0, 110, 0));
  body.setColorAt(1, QColor(0, 60, 0));
  p.fillRect(rect(), body);
  QLinearGradient strip(0, 0, 0, kDragStrip);
  strip.setColorAt(0, QColor(120, 190, 120));
  strip.setColorAt(1, QColor(40, 120, 40));
  p.fillRect(QRect(0, 0, width(), kDragStrip), strip);
  p.setPen(Qt::white);
  QFont title = font();
  title.setBold(true);
  title.setPixelSize(11);
  p.setFont(title);
  // The title's rectangle stops 60 pixels short of the right edge, where the strip's buttons sit.
  p.drawText(QRect(8, 0, width() - 60, kDragStrip), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Murmel"));
  p.setPen(QColor(0, 40, 0));
  // Shrinking by one pixel keeps the outline's right and bottom edges inside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TMainWindowView::mousePressEvent(QMouseEvent* event) {
  // Only a left press inside the top kDragStrip pixels starts a move; other presses go to QWidget.
  if (event->button() == Qt::LeftButton && event->position().y() < kDragStrip) {
    // The window manager moves the window when it can; else it follows the mouse.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    dragging_ = true;
    // Offset from the window corner to the pointer. Pressing at (500,12) with the frame at (400,0)
    // gives (100,12), so the pointer at (600,40) moves the frame to (500,28).
    dragFrom_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    return;
  }
  QWidget::mousePressEvent(event);
}

void TMainWindowView::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) move(event->globalPosition().toPoint() - dragFrom_);
  else QWidget::mouseMoveEvent(event);
}

void TMainWindowView::mouseReleaseEvent(QMouseEvent* event) {
  // Any release ends a manual drag, whichever button it was.
  dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}

// Closing the bar ends the program: every link says goodbye first.
void TMainWindowView::closeEvent(QCloseEvent* event) {
  // The close is accepted before the form's Exit runs.
  event->accept();
  form_.Exit();
}

void TMainWindowView::moveEvent(QMoveEvent* event) {
  // Recorded on every move and resize, so the stored bar geometry always matches the last
  // position.
  RememberGeometry();
  QWidget::moveEvent(event);
}

void TMainWindowView::resizeEvent(QResizeEvent* event) {
  RememberGeometry();
  QWidget::resizeEvent(event);
}

void TMainWindowView::RememberGeometry() { SetMainBarGeometry(frameGeometry()); }
