/*
 * A chat window view for one TUserForm. Detach clears query_ first, so repeated calls, the
 * destructor's included, detach only once.
 */
#include "ui/query_window_view.h"

#include "irc/user_form.h"
#include "ui/irc_view_widget.h"

TQueryWindowView::TQueryWindowView(TUserForm& form) : TChatWindowView(form, 5), query_(&form) {
  Build(view_, nullptr);
}

TQueryWindowView::~TQueryWindowView() { TQueryWindowView::Detach(); }

void TQueryWindowView::Detach() {
  if (!query_) return;
  query_ = nullptr;
  TChatWindowView::Detach();
}
