/*
 * Builds a column of checkable tool buttons, each with its caption under a standard style icon,
 * one per page. They sit in a button group whose ids are the page indexes, so the group's
 * idClicked calls `show` with the index. A button group is exclusive by default, which keeps only
 * the last clicked button pressed. The buttons are also appended to the caller's vector.
 */
#include "ui/dialogs/page_buttons.h"

#include <QButtonGroup>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/desktop/qt_text.h"

QVBoxLayout* PageButtonColumn(QWidget* owner, const std::vector<TPageButton>& pages, int iconSize,
                              const std::function<void(int)>& show, std::vector<QAbstractButton*>& buttons) {
  auto* group = new QButtonGroup(owner);
  auto* column = new QVBoxLayout;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    auto* button = new QToolButton(owner);
    // Names count from 1: the button for index 0 is "BtnPage1".
    button->setObjectName(QStringLiteral("BtnPage%1").arg(i + 1));
    button->setText(ToQString(pages[i].caption));
    button->setIcon(owner->style()->standardIcon(pages[i].icon));
    // Square icons, `iconSize` pixels on each side.
    button->setIconSize(QSize(iconSize, iconSize));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCheckable(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    group->addButton(button, static_cast<int>(i));
    column->addWidget(button);
    buttons.push_back(button);
  }
  // The stretch after the buttons keeps them at the top.
  column->addStretch(1);
  QObject::connect(group, &QButtonGroup::idClicked, owner, show);
  return column;
}
