#pragma once
// The column of picture buttons that stands in for a dialog's hidden tabs:
// a click shows that button's page, and the button of the page shown stays
// pressed.
#include <QStyle>
#include <functional>
#include <vector>

class QAbstractButton;
class QVBoxLayout;
class QWidget;

struct TPageButton {
  const char* caption;
  QStyle::StandardPixmap icon;
};

// Buttons named "BtnPage1", "BtnPage2"... in the order given; `show` is
// called with the page's index. The buttons are appended to `buttons`.
QVBoxLayout* PageButtonColumn(QWidget* owner, const std::vector<TPageButton>& pages, int iconSize,
                              const std::function<void(int)>& show, std::vector<QAbstractButton*>& buttons);
