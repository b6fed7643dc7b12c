/*
 * Builds the Qt view of the channel-properties dialog over a TChanOpts model. The view never holds
 * state of its own: each user edit goes straight into the model through its setters (SetMode,
 * SetLimitNum, SetKey, SetTopic, Select, AddMask, RemoveSelected). Model changes, including those
 * made while the dialog is open, come back through the model's OnChanged callback into Refresh,
 * which repaints every widget from the model. The constructor installs that callback after all
 * widgets exist, and the destructor removes it. RunChannelOptions opens the model on a channel,
 * runs the dialog modally and hands back the model's result only on OK.
 */
#include "ui/dialogs/chan_opts_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/dialogs/dialog_buttons.h"
#include "ui/dialogs/mask_edit_dialog.h"
#include "ui/dialogs/page_buttons.h"
#include "ui/desktop/qt_text.h"

namespace {

// One check box to build: the letter passed to SetMode, the object name the box is found by, and
// its caption, where "&" marks the keyboard mnemonic.
struct ModeBoxSpec {
  char letter;
  const char* name;
  const char* caption;
};
// In TChanOpts::kModeLetters order.
constexpr ModeBoxSpec kModeBoxes[] = {
    {'a', "Anonymous", "Anonimo (+a)"},
    {'i', "InviteOnly", "Solo su &invito (+i)"},
    {'m', "Moderated", "&Moderato (+m)"},
    {'n', "NoExternalMsgs", "&Nessun messaggio esterno (+n)"},
    {'p', "PrivateCh", "&Privato (+p)"},
    {'r', "ReopDelay", "Reop automatico (+r)"},
    {'s', "Secret", "&Segreto (+s)"},
    {'t', "OpTopic", "Solo gli op possono cambiare il &titolo (+t)"},
    {'k', "KeyAccess", "Accesso con chiave"},
    {'l', "Limited", "&Limitato a"},
};

// A value label: selectable with the mouse but not editable, and wide enough that an empty value
// still holds its column in the grid.
QLabel* Value(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);  // names and masks from the network
  label->setObjectName(QString::fromLatin1(name));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setMinimumWidth(140);
  return label;
}

}  // namespace

TChanOptsDialog::TChanOptsDialog(TChanOpts& options, QWidget* parent) : QDialog(parent), options_(options) {
  setWindowTitle(ToQString("Proprietà del canale"));
  // The Add buttons call through this member at click time, so a replacement installed after
  // construction is the one used.
  askMask = [this]() { return AskMask(TMaskEdit(), this); };

  // The header: which channel, and whether the user may change it.
  auto* header = new QFrame(this);
  // Without auto-fill the frame would not paint the Window colour set below. Refresh paints the
  // texts white or yellow to stand out on this navy.
  header->setAutoFillBackground(true);
  QPalette navy = header->palette();
  navy.setColor(QPalette::Window, QColor(0, 0, 128));
  header->setPalette(navy);
  channelName_ = new QLabel(header);
  channelName_->setTextFormat(Qt::PlainText);  // names and masks from the network
  channelName_->setObjectName(QStringLiteral("ChannelName"));
  QFont bold = channelName_->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  channelName_->setFont(bold);
  userMode_ = new QLabel(header);
  userMode_->setTextFormat(Qt::PlainText);  // names and masks from the network
  userMode_->setObjectName(QStringLiteral("UserMode"));
  auto* headerLayout = new QVBoxLayout(header);
  headerLayout->addWidget(channelName_);
  headerLayout->addWidget(userMode_);

  // Stack order fixes the page numbers used by ShowPage and the button column: 0 options, 1 ban, 2
  // exception, 3 invite. pages_ itself is indexed by the TMaskList value, not by stack position.
  stack_ = new QStackedWidget(this);
  stack_->addWidget(BuildOptionsPage());
  stack_->addWidget(BuildListPage(TMaskList::Ban, "BanMasks", "Lista delle maschere di ban"));
  stack_->addWidget(BuildListPage(TMaskList::Exception, "ExceptBanMasks", "Lista delle maschere di eccezioni al ban"));
  stack_->addWidget(BuildListPage(TMaskList::Invite, "PermInviteMasks", "Lista delle maschere di inviti permanenti"));

  // ShowPage indexes pageButtons_ by page number, so the buttons here must be listed in the same
  // order as the pages added to the stack.
  QVBoxLayout* buttonColumn = PageButtonColumn(this,
                                               {{"Opzioni", QStyle::SP_FileDialogDetailedView},
                                                {"Bannati", QStyle::SP_DialogCancelButton},
                                                {"Eccezioni di ban", QStyle::SP_DialogApplyButton},
                                                {"Inviti permanenti", QStyle::SP_DialogOpenButton}},
                                               32, [this](int page) { ShowPage(page); }, pageButtons_);

  auto* body = new QHBoxLayout;
  body->addLayout(buttonColumn);
  // The stretch factor gives all extra width to the pages, leaving the button column at its
  // natural size.
  body->addWidget(stack_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(header);
  layout->addLayout(body, 1);
  layout->addWidget(OkCancelButtons(this));

  // Any later change to the model repaints the dialog. That includes changes made from the
  // server's replies while the dialog is open.
  options_.OnChanged = [this] { Refresh(); };
  ShowPage(0);
  // Paints the model's state as opened. Before this call, the fields and boxes hold nothing.
  Refresh();
}

// In RunChannelOptions the model is declared first and so outlives the dialog. A change arriving
// after this point would otherwise call Refresh on a destroyed dialog.
TChanOptsDialog::~TChanOptsDialog() { options_.OnChanged = nullptr; }

QWidget* TChanOptsDialog::BuildOptionsPage() {
  auto* page = new QWidget(this);
  // Boxes are made in kModeBoxes order into modeBoxes_. This is what lets ModeBox find a box by
  // its letter's position in kModeLetters. The loop bound and the table both hold ten entries.
  for (std::size_t i = 0; i < modeBoxes_.size(); ++i) {
    const ModeBoxSpec& spec = kModeBoxes[i];
    auto* box = new QCheckBox(ToQString(spec.caption), page);
    box->setObjectName(QString::fromLatin1(spec.name));
    // Each box reports only its own letter. Refresh blocks the boxes' signals while it sets them,
    // so repainting never calls SetMode.
    connect(box, &QCheckBox::toggled, this, [this, letter = spec.letter](bool on) { options_.SetMode(letter, on); });
    modeBoxes_[i] = box;
  }
  limitNum_ = new QLineEdit(page);
  limitNum_->setObjectName(QStringLiteral("LimitNum"));
  limitNum_->setFixedWidth(60);
  // textEdited fires only for the user's typing, never for setText. Refresh can therefore write
  // these fields without echoing into the model.
  connect(limitNum_, &QLineEdit::textEdited, this, [this](const QString& t) { options_.SetLimitNum(FromQString(t)); });
  key_ = new QLineEdit(page);
  key_->setObjectName(QStringLiteral("Key"));
  key_->setFixedWidth(130);
  connect(key_, &QLineEdit::textEdited, this, [this](const QString& t) { options_.SetKey(FromQString(t)); });
  auto* users = new QLabel(ToQString("utenti (+l)"), page);
  auto* keyLabel = new QLabel(ToQString("(+&k)"), page);
  keyLabel->setBuddy(key_);
  // Enabled and disabled together with the op-only controls in Refresh.
  opLabels_ = {users, keyLabel};

  auto* standard = new QGroupBox(page);
  standard->setObjectName(QStringLiteral("Standard"));
  auto* grid = new QGridLayout(standard);
  auto* limitRow = new QHBoxLayout;
  // Box, number and "utenti" on one row read as one phrase. The key row below follows the same
  // pattern.
  limitRow->addWidget(ModeBox('l'));
  limitRow->addWidget(limitNum_);
  limitRow->addWidget(users);
  limitRow->addStretch(1);
  auto* keyRow = new QHBoxLayout;
  keyRow->addWidget(ModeBox('k'));
  keyRow->addWidget(key_);
  keyRow->addWidget(keyLabel);
  keyRow->addStretch(1);
  // Left column: i, l, p, s, k. Right column: m, n, t. The remaining a and r go into the "Canali
  // !" group, so each of the ten boxes is placed exactly once.
  grid->addWidget(ModeBox('i'), 0, 0);
  grid->addLayout(limitRow, 1, 0);
  grid->addWidget(ModeBox('p'), 2, 0);
  grid->addWidget(ModeBox('s'), 3, 0);
  grid->addLayout(keyRow, 4, 0);
  grid->addWidget(ModeBox('m'), 0, 1);
  grid->addWidget(ModeBox('n'), 1, 1);
  grid->addWidget(ModeBox('t'), 2, 1);
  grid->setColumnStretch(1, 1);

  auto* bang = new QGroupBox(ToQString("Canali !"), page);
  auto* bangRow = new QHBoxLayout(bang);
  bangRow->addWidget(ModeBox('a'));
  bangRow->addWidget(ModeBox('r'));
  bangRow->addStretch(1);

  // The whole group follows TopicEnabled. The "who" and "when" labels inside it also follow
  // WhoWhenEnabled on their own.
  topicGroup_ = new QGroupBox(ToQString("Titolo"), page);
  topic_ = new QLineEdit(topicGroup_);
  topic_->setObjectName(QStringLiteral("Topic"));
  connect(topic_, &QLineEdit::textEdited, this, [this](const QString& t) { options_.SetTopic(FromQString(t)); });
  whoCaption_ = new QLabel(ToQString("Impostato da:"), topicGroup_);
  whoTopic_ = Value(topicGroup_, "WhoTopic");
  whenCaption_ = new QLabel(ToQString("Il:"), topicGroup_);
  whenTopic_ = Value(topicGroup_, "WhenTopic");
  auto* topicLayout = new QGridLayout(topicGroup_);
  // The topic field spans all four columns of the caption/value pairs beneath it.
  topicLayout->addWidget(topic_, 0, 0, 1, 4);
  topicLayout->addWidget(whoCaption_, 1, 0);
  topicLayout->addWidget(whoTopic_, 1, 1);
  topicLayout->addWidget(whenCaption_, 1, 2);
  topicLayout->addWidget(whenTopic_, 1, 3);
  topicLayout->setColumnStretch(3, 1);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(standard);
  layout->addWidget(bang);
  layout->addWidget(topicGroup_);
  layout->addStretch(1);
  return page;
}

QWidget* TChanOptsDialog::BuildListPage(TMaskList which, const char* listName, const char* caption) {
  auto* page = new QWidget(this);
  // Stored by the list's enum value. Refresh walks pages_ and casts each index back to a
  // TMaskList.
  ListPage& p = pages_[Index(which)];
  p.list = new QListWidget(page);
  p.list->setObjectName(QString::fromLatin1(listName));
  // Refresh is called directly so the "set by" and "time" labels follow the new row. Refresh
  // blocks the list's signals while it sets the current row, so this does not loop.
  connect(p.list, &QListWidget::currentRowChanged, this, [this, which](int row) {
    options_.Select(which, row);
    Refresh();
  });
  p.add = new QPushButton(ToQString("Aggiungi..."), page);
  p.remove = new QPushButton(ToQString("Elimina"), page);
  connect(p.add, &QPushButton::clicked, this, [this, which] {
    // When the asker returns no mask, nothing is added.
    if (std::optional<std::string> mask = askMask()) options_.AddMask(which, *mask);
  });
  // Removes the model's selected entry for this list. That selection is kept in step with the
  // list's current row by the handler above.
  connect(p.remove, &QPushButton::clicked, this, [this, which] { options_.RemoveSelected(which); });

  auto* properties = new QGroupBox(ToQString("Proprietà"), page);
  p.setByCaption = new QLabel(ToQString("Impostata da:"), properties);
  p.setBy = Value(properties, "SetBy");
  p.setTimeCaption = new QLabel(ToQString("Il:"), properties);
  p.setTime = Value(properties, "SetTime");
  auto* grid = new QGridLayout(properties);
  grid->addWidget(p.setByCaption, 0, 0);
  grid->addWidget(p.setBy, 0, 1);
  grid->addWidget(p.setTimeCaption, 1, 0);
  grid->addWidget(p.setTime, 1, 1);
  grid->setColumnStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(p.add);
  buttons->addWidget(p.remove);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(ToQString(caption), page));
  layout->addWidget(p.list, 1);
  layout->addLayout(buttons);
  layout->addWidget(properties);
  return page;
}

QCheckBox* TChanOptsDialog::ModeBox(char letter) const {
  // The letter's position in kModeLetters is its index into modeBoxes_. If kModeLetters follows
  // kModeBoxes, as noted there, 'k' gives index 8. A letter not in kModeLetters gives nullptr.
  const std::size_t at = std::string_view(TChanOpts::kModeLetters).find(letter);
  return at == std::string_view::npos ? nullptr : modeBoxes_[at];
}

// page must be 0 to 3; there is no range check. Checking the button keeps the column in step when
// the page is changed from code rather than by a click.
void TChanOptsDialog::ShowPage(int page) {
  stack_->setCurrentIndex(page);
  pageButtons_[static_cast<std::size_t>(page)]->setChecked(true);
}

int TChanOptsDialog::Page() const { return stack_->currentIndex(); }

void TChanOptsDialog::showEvent(QShowEvent* event) {
  // Every showing starts on the Opzioni page, whichever page was left open last time.
  ShowPage(0);
  QDialog::showEvent(event);
}

void TChanOptsDialog::hideEvent(QHideEvent* event) {
  // Runs on every way of closing, whether OK, Annulla or the window's close box, before the base
  // handler.
  options_.Hide();
  QDialog::hideEvent(event);
}

void TChanOptsDialog::Refresh() {
  channelName_->setText(ToQString(options_.Header()));
  QPalette headerText = userMode_->palette();
  headerText.setColor(QPalette::WindowText, options_.UserModeWarning() ? Qt::yellow : Qt::white);
  userMode_->setPalette(headerText);
  QPalette white = channelName_->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  channelName_->setPalette(white);
  QFont font = userMode_->font();
  font.setBold(options_.UserModeBold());
  userMode_->setFont(font);
  userMode_->setText(ToQString(options_.UserModeText()));

  const bool op = options_.OpControlsEnabled();
  for (std::size_t i = 0; i < modeBoxes_.size(); ++i) {
    // The blocker keeps setChecked from emitting toggled, which would call SetMode with the value
    // just read.
    const QSignalBlocker hold(modeBoxes_[i]);
    modeBoxes_[i]->setChecked(options_.Mode(TChanOpts::kModeLetters[i]));
    modeBoxes_[i]->setEnabled(op);
  }
  for (QLineEdit* field : {limitNum_, key_}) field->setEnabled(op);
  for (QWidget* label : opLabels_) label->setEnabled(op);
  // The field is rewritten only when it differs. setText would move the cursor to the end while
  // the user is typing, since each keystroke passes through the model and back here.
  if (limitNum_->text() != ToQString(options_.LimitNum())) limitNum_->setText(ToQString(options_.LimitNum()));
  if (key_->text() != ToQString(options_.Key())) key_->setText(ToQString(options_.Key()));

  topicGroup_->setEnabled(options_.TopicEnabled());
  if (topic_->text() != ToQString(options_.Topic())) topic_->setText(ToQString(options_.Topic()));
  whoTopic_->setText(ToQString(options_.WhoTopic()));
  whenTopic_->setText(ToQString(options_.WhenTopic()));
  for (QWidget* w : {static_cast<QWidget*>(whoCaption_), static_cast<QWidget*>(whoTopic_),
                     static_cast<QWidget*>(whenCaption_), static_cast<QWidget*>(whenTopic_)})
    w->setEnabled(options_.WhoWhenEnabled());

  for (std::size_t i = 0; i < pages_.size(); ++i) {
    const TMaskList which = static_cast<TMaskList>(i);
    ListPage& p = pages_[i];
    const QSignalBlocker hold(p.list);
    const std::vector<TMaskEntry>& entries = options_.Entries(which);
    // The list is rebuilt only if the count or any mask differs. With three identical masks it is
    // left alone and keeps its scroll position. After an addition the counts differ, and it is
    // cleared and refilled.
    bool same = p.list->count() == static_cast<int>(entries.size());
    for (int row = 0; same && row < p.list->count(); ++row)
      same = p.list->item(row)->text() == ToQString(entries[static_cast<std::size_t>(row)].mask);
    if (!same) {
      p.list->clear();
      for (const TMaskEntry& e : entries) p.list->addItem(ToQString(e.mask));
    }
    // The list's signals are still blocked here, so restoring the model's selection does not call
    // Select back.
    p.list->setCurrentRow(options_.Selected(which));
    p.setBy->setText(ToQString(options_.SetByText(which)));
    p.setTime->setText(ToQString(options_.SetTimeText(which)));
    // Adding and removing masks follow the same op state as the mode boxes.
    p.add->setEnabled(op);
    p.remove->setEnabled(op);
  }
}

std::optional<TChannelOptionsResult> RunChannelOptions(TChannelForm& channel, QWidget* parent) {
  // Declared before the dialog so that it is destroyed after it. Open runs first so the dialog's
  // first Refresh already shows the channel.
  TChanOpts options;
  options.Open(channel);
  TChanOptsDialog dialog(options, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return options.Result();
}
