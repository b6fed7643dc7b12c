/*
 * Builds the query window: the who-is panel above the conversation view, the conversation's popup,
 * and a double click on the conversation for WhoIs. The query menu is made only when the form has
 * a server link, so without one the double click does nothing and the popup is empty. Detach cuts
 * the ties to the engine form once.
 */
#include "ui/windows/query_window_view.h"

#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include "irc/windows/user_form.h"
#include "irc/windows/query_menus.h"
#include "irc/windows/window_link.h"
#include "ui/windows/irc_view_widget.h"
#include "ui/windows/popup_menu.h"
#include "ui/windows/whois_panel_view.h"

TQueryWindowView::TQueryWindowView(TUserForm& form) : TChatWindowView(form, 5), query_(&form) {
  if (TIRCServerLink* link = ServerLinkOf(form)) menu_ = std::make_unique<TQueryMenu>(*link, form);
  auto* body = new QWidget(this);
  whois_ = new TWhoisPanelView(form.WhoisPanel(), body);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);
  layout->addWidget(whois_);
  layout->addWidget(view_, 1);
  Build(body, nullptr);

  view_->OnDoubleClick = [this] {
    if (menu_) menu_->WhoIs();
  };
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (!view_) return;
    QMenu* popup = MakePopup();
    // The popup deletes itself when it closes, so each right click's menu is freed.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->popup(view_->mapToGlobal(at));
  });
}

TQueryWindowView::~TQueryWindowView() { TQueryWindowView::Detach(); }

QMenu* TQueryWindowView::MakePopup() {
  // The items are read when the popup opens ("Logging" checked while logging).
  QPointer<TQueryWindowView> self(this);
  return BuildPopupMenu(menu_ ? menu_->Items() : std::vector<TPopupItem>{}, this,
                        [self] { return self && self->menu_; });
}

void TQueryWindowView::Detach() {
  // query_ is cleared first, so a later call, such as the destructor's after an explicit Detach,
  // does nothing.
  if (!query_) return;
  query_ = nullptr;
  menu_.reset();
  whois_->Detach();
  if (view_) view_->OnDoubleClick = nullptr;
  TChatWindowView::Detach();
}
