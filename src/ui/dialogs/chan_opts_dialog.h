#pragma once
// The view of "Proprietà del canale": a header with the channel and the
// user's op state, four pages chosen by the buttons on the left (the modes
// and topic, then the ban, exception and invitation lists), OK and Annulla.
// Everything it shows comes from TChanOpts, which the server's replies fill
// while the dialog is open.
#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/chan_opts.h"

class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

class TChanOptsDialog : public QDialog {
  Q_OBJECT
 public:
  TChanOptsDialog(TChanOpts& options, QWidget* parent = nullptr);
  ~TChanOptsDialog() override;

  // Shows page 0 ("Opzioni") to 3 ("Inviti permanenti").
  void ShowPage(int page);
  int Page() const;
  QAbstractButton* PageButton(int page) const { return pageButtons_[static_cast<std::size_t>(page)]; }
  QCheckBox* ModeBox(char letter) const;
  QLineEdit* TopicField() const { return topic_; }
  QListWidget* MaskList(TMaskList list) const { return pages_[Index(list)].list; }
  QPushButton* AddButton(TMaskList list) const { return pages_[Index(list)].add; }
  QPushButton* DeleteButton(TMaskList list) const { return pages_[Index(list)].remove; }
  QLabel* SetByLabel(TMaskList list) const { return pages_[Index(list)].setBy; }
  QLabel* SetTimeLabel(TMaskList list) const { return pages_[Index(list)].setTime; }
  QLabel* UserModeLabel() const { return userMode_; }

  // The mask editor behind "Aggiungi...", replaceable in tests.
  std::function<std::optional<std::string>()> askMask;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct ListPage {
    QListWidget* list = nullptr;
    QPushButton* add = nullptr;
    QPushButton* remove = nullptr;
    QLabel* setBy = nullptr;
    QLabel* setTime = nullptr;
    QLabel* setByCaption = nullptr;
    QLabel* setTimeCaption = nullptr;
  };
  static std::size_t Index(TMaskList list) { return static_cast<std::size_t>(list); }

  QWidget* BuildOptionsPage();
  QWidget* BuildListPage(TMaskList list, const char* listName, const char* caption);
  // Paints everything from the options; the widgets' own signals are held
  // meanwhile, so painting never reads back as the user's editing.
  void Refresh();

  TChanOpts& options_;
  QLabel* channelName_;
  QLabel* userMode_;
  QStackedWidget* stack_;
  std::vector<QAbstractButton*> pageButtons_;
  std::array<QCheckBox*, 10> modeBoxes_{};  // TChanOpts::kModeLetters order
  QLineEdit* limitNum_;
  QLineEdit* key_;
  std::vector<QWidget*> opLabels_;  // the labels of the limit and key fields
  QGroupBox* topicGroup_;
  QLineEdit* topic_;
  QLabel* whoTopic_;
  QLabel* whenTopic_;
  QLabel* whoCaption_;
  QLabel* whenCaption_;
  std::array<ListPage, 3> pages_;
};

// Opens the dialog modally for a channel window; the options on OK, none
// when the user cancelled.
std::optional<TChannelOptionsResult> RunChannelOptions(TChannelForm& channel, QWidget* parent);
