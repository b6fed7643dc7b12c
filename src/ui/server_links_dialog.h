#pragma once
// "Collegamenti preferiti": the tree of networks, servers and favourite
// links, with the link page beside it. Made once at start-up and kept for
// the whole run, like the table it shows.
#include <QDialog>
#include <QLineEdit>
#include <QTreeWidget>

#include "dialogs/server_links_form.h"

class QLabel;
class QPushButton;
class QStackedWidget;

// A tree whose running name edit can be ended from outside: OK ends it
// accepting the name, "Annulla" dropping it.
class TServerLinksTree : public QTreeWidget {
  Q_OBJECT
 public:
  using QTreeWidget::QTreeWidget;
  bool Editing() const { return state() == QAbstractItemView::EditingState; }
  void EndEdit(bool accept);
  QLineEdit* NameEditor() const;
};

class TServerLinksForm;

class TServerLinksDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TServerLinksDialog(TServerLinksForm& form, QWidget* parent = nullptr);
  // Shows the tree as the table holds it now, modally; true on OK.
  bool Run();

  TServerLinksTree* Tree() const { return tree_; }
  QLineEdit* Target() const { return target_; }
  QLineEdit* Description() const { return description_; }
  QPushButton* NewLinkButton() const { return newLink_; }
  QPushButton* DeleteLinkButton() const { return deleteLink_; }

  void accept() override;
  void reject() override;

 private:
  void Rebuild();
  void ShowSelection();
  QTreeWidgetItem* ItemOf(TServerLinksForm::TNode node) const;
  TServerLinksForm::TNode NodeOf(const QTreeWidgetItem* item) const;

  TServerLinksForm& form_;
  TServerLinksTree* tree_;
  QStackedWidget* pages_;
  QLineEdit* target_;
  QLineEdit* description_;
  QPushButton* newLink_;
  QPushButton* deleteLink_;
  bool filling_ = false;
};
