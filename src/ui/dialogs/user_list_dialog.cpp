/*
 * Builds the "Lista persone" dialog as a thin view over TUserListForm. Each editing control is
 * made by Box or Field, or by hand for the radio pair; its change signal goes to form_.Edit
 * through an accessor into TIRCUser, and a loader reads the same accessor back. The form reports
 * every change through OnChanged. Refresh then repaints the list, the masks and every loader from
 * a copy of the shown person, with loading_ set so that the signals this fires are not taken as
 * edits. RunUserList owns the form, wires its name and mask prompts, and runs the dialog modally.
 */
#include "ui/dialogs/user_list_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "config/user_database.h"
#include "ui/windows/irc_edit.h"
#include "ui/dialogs/mask_edit_dialog.h"
#include "ui/dialogs/new_user_dialog.h"
#include "ui/dialogs/page_buttons.h"
#include "ui/desktop/qt_text.h"

namespace {

// Tooltips shared by every channel-list field and by both join message fields.
constexpr const char* kChannelsHint = "Inserire i nomi dei canali separati da una virgola";
constexpr const char* kMessageHint = "Usare %s per introdurre il nick della persona da salutare";

// An empty title gives a plain frame; the object name is set only when given, which here is only
// for the join page's simple groups.
QGroupBox* Group(QWidget* parent, const char* title, const char* name = nullptr) {
  auto* group = new QGroupBox(ToQString(title), parent);
  if (name) group->setObjectName(QString::fromLatin1(name));
  return group;
}

}  // namespace

TUserListDialog::TUserListDialog(TUserListForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setWindowTitle(ToQString("Lista persone"));

  // The people.
  users_ = new QListWidget(this);
  users_->setObjectName(QStringLiteral("UsersListBox"));
  users_->setToolTip(ToQString("Attivare la casella di spunto per attivare tutte le funzionalità"));
  users_->setMinimumWidth(170);
  // Guarded by loading_: Refresh's own setCurrentRow fires this signal too, and passing it on
  // would select again in the form while it is being painted.
  connect(users_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!loading_) form_.Select(row);
  });
  // itemChanged also fires when Refresh sets an item's text or check state; only a change outside
  // painting becomes SetRowChecked for that row.
  connect(users_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (!loading_) form_.SetRowChecked(users_->row(item), item->checkState() == Qt::Checked);
  });
  // Double-clicking a row renames it, the same as the Rinomina button.
  connect(users_, &QListWidget::itemDoubleClicked, this, [this] { form_.RenameUser(); });
  // Makes a push button that calls the given TUserListForm member through a pointer to member;
  // autoDefault is off so that Enter reaches Chiudi, the dialog's default button, rather than
  // whichever of these has focus.
  auto button = [this](const char* name, const char* caption, void (TUserListForm::*action)()) {
    auto* b = new QPushButton(ToQString(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, action] { (form_.*action)(); });
    return b;
  };
  // Inserisci is not kept in a member because Refresh never disables it: a person can be added
  // even when editing is off.
  QPushButton* newUser = button("NewUser", "Inserisci", &TUserListForm::NewUser);
  delUser_ = button("DelUser", "&Elimina", &TUserListForm::DeleteUser);
  renUser_ = button("RenUser", "Rinomina", &TUserListForm::RenameUser);
  moveUp_ = button("MoveUp", "Su", &TUserListForm::MoveUp);
  moveDown_ = button("MoveDown", "Giù", &TUserListForm::MoveDown);
  auto* peopleButtons = new QGridLayout;
  peopleButtons->addWidget(newUser, 0, 0);
  peopleButtons->addWidget(delUser_, 0, 1);
  peopleButtons->addWidget(renUser_, 1, 0, 1, 2);
  peopleButtons->addWidget(moveUp_, 2, 0);
  peopleButtons->addWidget(moveDown_, 2, 1);
  auto* left = new QVBoxLayout;
  left->addWidget(users_, 1);
  left->addLayout(peopleButtons);

  // The selected person: masks, description, notify.
  masks_ = new QListWidget(this);
  masks_->setObjectName(QStringLiteral("MasksListBox"));
  masks_->setMaximumHeight(90);
  connect(masks_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!loading_) form_.SelectMask(row);
  });
  // Like the push-button maker above, but for icon-only tool buttons that take a standard style
  // icon and a tooltip.
  auto maskButton = [this](const char* name, QStyle::StandardPixmap icon, const char* hint,
                           void (TUserListForm::*action)()) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(style()->standardIcon(icon));
    b->setToolTip(ToQString(hint));
    connect(b, &QToolButton::clicked, this, [this, action] { (form_.*action)(); });
    return b;
  };
  newMask_ = maskButton("NewMask", QStyle::SP_FileDialogNewFolder, "Aggiunge una maschera di identificazione dell'utente",
                        &TUserListForm::NewMask);
  editMask_ = maskButton("EditMask", QStyle::SP_FileDialogDetailedView,
                         "Modifica una maschera di identificazione esistente", &TUserListForm::EditMask);
  delMask_ = maskButton("DelMask", QStyle::SP_TrashIcon, "Elimina la maschera di identificazione attiva",
                        &TUserListForm::DeleteMask);
  auto* maskButtons = new QVBoxLayout;
  maskButtons->addWidget(newMask_);
  maskButtons->addWidget(editMask_);
  maskButtons->addWidget(delMask_);
  maskButtons->addStretch(1);
  auto* maskRow = new QHBoxLayout;
  maskRow->addWidget(masks_, 1);
  maskRow->addLayout(maskButtons);

  // The row's check box, with its name: no rule of an inactive person applies.
  auto* active = new QCheckBox(ToQString("Attivo"), this);
  active->setObjectName(QStringLiteral("Active"));
  active->setToolTip(users_->toolTip());
  // Edits the same check as the row's box in the list, for the selected row; Refresh then repaints
  // both from the form.
  connect(active, &QCheckBox::toggled, this, [this](bool on) {
    if (!loading_) form_.SetRowChecked(form_.Selected(), on);
  });
  // Registered like the Box controls, so that Refresh disables it with them and reloads it from
  // the shown person.
  editors_.push_back(active);
  loaders_.push_back([active](TIRCUser& shown) { active->setChecked(shown.Active); });

  auto* person = new QGridLayout;
  person->addWidget(active, 0, 1);
  person->addWidget(new QLabel(ToQString("Maschere"), this), 1, 0, Qt::AlignTop);
  person->addLayout(maskRow, 1, 1);
  person->addWidget(new QLabel(ToQString("Descrizione"), this), 2, 0);
  person->addWidget(Field<QLineEdit>(this, "Description", nullptr, [](TIRCUser& u) -> std::string& { return u.Description; }),
                    2, 1);
  auto* notifyRow = new QHBoxLayout;
  notifyRow->addWidget(Box(this, "Notify", "Notifica con pseudonimo", [](TIRCUser& u) -> bool& { return u.Notify; }));
  notifyRow->addWidget(Field<QLineEdit>(this, "NotifyNicks", "Inserire i nick separati da una virgola",
                                        [](TIRCUser& u) -> std::string& { return u.NotifyNicks; }),
                       1);
  person->addLayout(notifyRow, 3, 1);

  // The pages of rules, chosen by the buttons beside them.
  stack_ = new QStackedWidget(this);
  // Added in the same order as the captions below: ShowPage uses one index for both the stack and
  // pageButtons_, so the two orders must match.
  stack_->addWidget(BuildJoinPage());
  stack_->addWidget(BuildIgnorePage());
  stack_->addWidget(BuildRequestsPage());
  QVBoxLayout* pageButtons = PageButtonColumn(this,
                                              {{"Automatismi sul Join", QStyle::SP_ArrowRight},
                                               {"Ignora", QStyle::SP_DialogNoButton},
                                               {"Richieste Op e Voice", QStyle::SP_DialogYesButton}},
                                              28, [this](int page) { ShowPage(page); }, pageButtons_);
  auto* pagesRow = new QHBoxLayout;
  pagesRow->addLayout(pageButtons);
  pagesRow->addWidget(stack_, 1);

  auto* right = new QVBoxLayout;
  right->addLayout(person);
  right->addLayout(pagesRow, 1);

  auto* close = new QPushButton(ToQString("Chiudi"), this);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* foot = new QHBoxLayout;
  foot->addStretch(1);
  foot->addWidget(close);

  auto* body = new QHBoxLayout;
  body->addLayout(left);
  body->addLayout(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addLayout(foot);

  // Needs BuildJoinPage to have run, since that is where banMessage_ and hiMessage_ are set; each
  // message box gets the messages stored under its section as its history.
  for (const auto& [edit, section] : {std::pair{banMessage_, "BanMessages"}, std::pair{hiMessage_, "HiMessages"}})
    for (const std::string& message : TUserListForm::StoredMessages(section)) edit->AddToHistory(message);

  // Hooked only now, after every control exists, since Refresh touches them all.
  form_.OnChanged = [this] { Refresh(); };
  // The form's messages to the user come up as warnings over the dialog.
  form_.tell = [this](const std::string& text) {
    QMessageBox::warning(this, ToQString("Lista persone"), ToQString(text));
  };
  // Opens on the join page with its button checked, then paints from the form before the dialog is
  // shown.
  ShowPage(0);
  Refresh();
}

// The form is held by reference and can outlive the dialog, as in RunUserList where it is declared
// first; clearing the callbacks keeps it from calling into a destroyed dialog.
TUserListDialog::~TUserListDialog() {
  form_.OnChanged = nullptr;
  form_.tell = nullptr;
}

// Makes a check box bound to one bool of the person: a toggle outside painting writes it through
// form_.Edit, and its loader sets the box from the same accessor. The accessor is copied into both
// lambdas, since the caller's is often a temporary.
QCheckBox* TUserListDialog::Box(QWidget* parent, const char* name, const char* caption,
                                const std::function<bool&(TIRCUser&)>& field) {
  auto* box = new QCheckBox(ToQString(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
    if (!loading_) form_.Edit([&](TIRCUser& u) { field(u) = on; });
  });
  editors_.push_back(box);
  loaders_.push_back([box, field](TIRCUser& shown) { box->setChecked(field(shown)); });
  return box;
}

// The text counterpart of Box: each text change outside painting writes the whole text into the
// person's string. Edit must derive from QLineEdit, since the connection uses
// QLineEdit::textChanged; here it is QLineEdit or TIRCEdit.
template <typename Edit>
Edit* TUserListDialog::Field(QWidget* parent, const char* name, const char* hint,
                             const std::function<std::string&(TIRCUser&)>& field) {
  auto* edit = new Edit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  if (hint) edit->setToolTip(ToQString(hint));
  connect(edit, &QLineEdit::textChanged, this, [this, edit, field] {
    if (!loading_) form_.Edit([&](TIRCUser& u) { field(u) = FromQString(edit->text()); });
  });
  editors_.push_back(edit);
  loaders_.push_back([edit, field](TIRCUser& shown) { edit->setText(ToQString(field(shown))); });
  return edit;
}

QWidget* TUserListDialog::BuildJoinPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  // One row per entry: a check box for the flag beside a field for its channels, the two member
  // pointers picking the fields of TIRCUser.
  struct Simple {
    const char* group;
    const char* box;
    const char* channels;
    const char* caption;
    bool TIRCUser::*flag;
    std::string TIRCUser::*list;
    bool hidden;
  };
  const Simple simple[] = {
      {"GroupAutoOp", "AutoOp", "AutoOpChannels", "Op automatico", &TIRCUser::AutoOp, &TIRCUser::AutoOpChannels, false},
      {"GroupAutoVoice", "AutoVoice", "AutoVoiceChannels", "Voice automatico", &TIRCUser::AutoVoice,
       &TIRCUser::AutoVoiceChannels, false},
      // Kept in the file and edited nowhere else, but no rule applies them.
      {"GroupAutoDeOp", "AutoDeOp", "AutoDeOpChannels", "DeOp automatico", &TIRCUser::AutoDeOp,
       &TIRCUser::AutoDeOpChannels, true},
      {"GroupAutoDeVoice", "AutoDeVoice", "AutoDeVoiceChannels", "DeVoice automatico", &TIRCUser::AutoDeVoice,
       &TIRCUser::AutoDeVoiceChannels, true},
  };
  for (const Simple& s : simple) {
    auto* group = Group(page, "", s.group);
    auto* row = new QHBoxLayout(group);
    // The member pointer is captured by value because the accessor is kept in loaders_ and in the
    // connection long after this table goes out of scope.
    row->addWidget(Box(group, s.box, s.caption, [flag = s.flag](TIRCUser& u) -> bool& { return u.*flag; }));
    row->addWidget(Field<QLineEdit>(group, s.channels, kChannelsHint,
                                    [list = s.list](TIRCUser& u) -> std::string& { return u.*list; }),
                   1);
    // Hidden groups are still built and registered, so their loaders still run on every Refresh;
    // only the user cannot see or change them.
    group->setVisible(!s.hidden);
    layout->addWidget(group);
  }
  struct WithMessage {
    const char* box;
    const char* channels;
    const char* message;
    const char* caption;
    bool TIRCUser::*flag;
    std::string TIRCUser::*list;
    std::string TIRCUser::*text;
    // Where to store the message field once made, so that the constructor can reach it afterwards.
    TIRCEdit** edit;
  };
  const WithMessage messages[] = {
      {"AutoBan", "AutoBanChannels", "AutoBanMessage", "Ban automatico", &TIRCUser::AutoBan, &TIRCUser::AutoBanChannels,
       &TIRCUser::AutoBanMessage, &banMessage_},
      {"AutoHi", "AutoHiChannels", "AutoHiMessage", "Saluto automatico", &TIRCUser::AutoHi, &TIRCUser::AutoHiChannels,
       &TIRCUser::AutoHiMessage, &hiMessage_},
  };
  for (const WithMessage& m : messages) {
    auto* group = Group(page, "");
    auto* grid = new QGridLayout(group);
    grid->addWidget(Box(group, m.box, m.caption, [flag = m.flag](TIRCUser& u) -> bool& { return u.*flag; }), 0, 0);
    grid->addWidget(Field<QLineEdit>(group, m.channels, kChannelsHint,
                                     [list = m.list](TIRCUser& u) -> std::string& { return u.*list; }),
                    0, 1);
    grid->addWidget(new QLabel(ToQString("Messaggio"), group), 1, 0, Qt::AlignRight);
    *m.edit = Field<TIRCEdit>(group, m.message, kMessageHint,
                              [text = m.text](TIRCUser& u) -> std::string& { return u.*text; });
    grid->addWidget(*m.edit, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);
  }
  layout->addStretch(1);
  return page;
}

QWidget* TUserListDialog::BuildIgnorePage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  // Each kind of ignoring gets a row of three check boxes: the ignore itself, being told of the
  // attempt, and being told on the active window. The strings are the boxes' object names.
  struct Kind {
    const char* box;
    const char* caption;
    bool TIRCUser::*flag;
    const char* advise;
    bool TIRCUser::*adviseFlag;
    const char* active;
    bool TIRCUser::*activeFlag;
  };
  const Kind kinds[] = {
      {"IgnoreChannels", "Sui canali", &TIRCUser::IgnoreChannels, "CHN_UserIgnoredAdvise",
       &TIRCUser::CHN_UserIgnoredAdvise, "CHN_AdviseOnActWnd", &TIRCUser::CHN_AdviseOnActWnd},
      {"IgnoreQuery", "Personale", &TIRCUser::IgnoreQuery, "QUERY_UserIgnoredAdvise", &TIRCUser::QUERY_UserIgnoredAdvise,
       "QUERY_AdviseOnActWnd", &TIRCUser::QUERY_AdviseOnActWnd},
      {"IgnoreDCCChat", "DCC Chat", &TIRCUser::IgnoreDCCChat, "DCC_Chat_UserIgnoredAdvise",
       &TIRCUser::DCC_Chat_UserIgnoredAdvise, "DCC_Chat_AdviseOnActWnd", &TIRCUser::DCC_Chat_AdviseOnActWnd},
      {"IgnoreDCCFiles", "DCC Files", &TIRCUser::IgnoreDCCFiles, "DCC_Send_UserIgnoredAdvise",
       &TIRCUser::DCC_Send_UserIgnoredAdvise, "DCC_Send_AdviseOnActWnd", &TIRCUser::DCC_Send_AdviseOnActWnd},
  };
  // Turns a member pointer into the accessor Box expects, with the pointer copied into the
  // returned lambda.
  auto flagOf = [](bool TIRCUser::*flag) { return [flag](TIRCUser& u) -> bool& { return u.*flag; }; };
  for (const Kind& k : kinds) {
    auto* group = Group(page, "");
    auto* grid = new QGridLayout(group);
    grid->addWidget(Box(group, k.box, k.caption, flagOf(k.flag)), 0, 0);
    grid->addWidget(Box(group, k.advise, "Avvisa della chiamata", flagOf(k.adviseFlag)), 0, 1);
    grid->addWidget(Box(group, k.active, "Sulla finestra attiva", flagOf(k.activeFlag)), 0, 2);
    // The member pointer tells the kinds apart: channels add a row for the channel list, private
    // messages a row for an automatic reply, and the DCC kinds add nothing.
    if (k.flag == &TIRCUser::IgnoreChannels) {
      grid->addWidget(Field<QLineEdit>(group, "IgnoreChnList", kChannelsHint,
                                       [](TIRCUser& u) -> std::string& { return u.IgnoreChnList; }),
                      1, 0, 1, 3);
    } else if (k.flag == &TIRCUser::IgnoreQuery) {
      grid->addWidget(Box(group, "IgnoreQueryReply", "Rispondi con", flagOf(&TIRCUser::IgnoreQueryReply)), 1, 0);
      grid->addWidget(Field<QLineEdit>(group, "IgnoreQueryReplyText", nullptr,
                                       [](TIRCUser& u) -> std::string& { return u.IgnoreQueryReplyText; }),
                      1, 1, 1, 2);
    }
    grid->setColumnStretch(2, 1);
    layout->addWidget(group);
  }
  layout->addStretch(1);
  return page;
}

// Every control is named prefix plus a suffix, so with prefix "Op" the switch is "OpReqActive" and
// the password field "OpPassword"; all of them edit the TOpVoiceRequestFlags member that flags
// picks.
QWidget* TUserListDialog::BuildRequestGroup(const char* title, const char* prefix, const char* explanation,
                                            TOpVoiceRequestFlags TIRCUser::*flags) {
  // Parented to the dialog here; BuildRequestsPage moves it onto its page.
  auto* group = Group(this, "");
  const std::string p = prefix;
  auto name = [&p](const char* suffix) { return p + suffix; };
  auto* grid = new QGridLayout(group);
  grid->addWidget(Box(group, name("ReqActive").c_str(), title, [flags](TIRCUser& u) -> bool& { return (u.*flags).Active; }), 0, 0);
  grid->addWidget(Box(group, name("PasswordNeeded").c_str(), "Password",
                      [flags](TIRCUser& u) -> bool& { return (u.*flags).PasswordNeeded; }),
                  1, 0);
  grid->addWidget(Field<QLineEdit>(group, name("Password").c_str(), nullptr,
                                   [flags](TIRCUser& u) -> std::string& { return (u.*flags).Password; }),
                  1, 1);
  auto* all = new QRadioButton(ToQString("Su tutti i canali"), group);
  all->setObjectName(ToQString(name("AllChannels")));
  auto* only = new QRadioButton(ToQString("Solo sui canali"), group);
  only->setObjectName(ToQString(name("OnChannels")));
  // Only the second button is connected: the two share a parent and so are auto-exclusive, and
  // choosing the first unchecks the second, whose toggled(false) stores OnChannels as false.
  connect(only, &QRadioButton::toggled, this, [this, flags](bool on) {
    if (!loading_) form_.Edit([&](TIRCUser& u) { (u.*flags).OnChannels = on; });
  });
  editors_.push_back(all);
  editors_.push_back(only);
  // Checking one of the pair unchecks the other, so one setChecked paints both.
  loaders_.push_back([all, only, flags](TIRCUser& shown) {
    ((shown.*flags).OnChannels ? only : all)->setChecked(true);
  });
  grid->addWidget(all, 2, 0);
  grid->addWidget(only, 3, 0);
  grid->addWidget(Field<QLineEdit>(group, name("Channels").c_str(), "Inserire i nomi di canale separati da una virgola",
                                   [flags](TIRCUser& u) -> std::string& { return (u.*flags).Channels; }),
                  3, 1);
  // One line: wrapped, the command would break at its "!".
  auto* text = new QLabel(ToQString(explanation), group);
  grid->addWidget(text, 4, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  return group;
}

QWidget* TUserListDialog::BuildRequestsPage() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  QWidget* op = BuildRequestGroup("Op", "Op",
                                  "Per richiedere l'OP si deve digitare in query il comando !DozyOP #canale PW",
                                  &TIRCUser::OpRequest);
  QWidget* voice = BuildRequestGroup("Voice", "Voice",
                                     "Per richiedere il VOICE si deve digitare in query il comando !DozyVOICE #canale PW",
                                     &TIRCUser::VoiceRequest);
  op->setParent(page);
  voice->setParent(page);
  layout->addWidget(op);
  layout->addWidget(voice);
  layout->addStretch(1);
  return page;
}

// page must be 0 to 2, an index into both the stack and pageButtons_.
void TUserListDialog::ShowPage(int page) {
  stack_->setCurrentIndex(page);
  pageButtons_[static_cast<std::size_t>(page)]->setChecked(true);
}

int TUserListDialog::Page() const { return stack_->currentIndex(); }

// The form is told when the dialog shows and hides, before the base handler runs.
void TUserListDialog::showEvent(QShowEvent* event) {
  form_.Show();
  QDialog::showEvent(event);
}

void TUserListDialog::hideEvent(QHideEvent* event) {
  form_.Hide();
  QDialog::hideEvent(event);
}

void TUserListDialog::Refresh() {
  loading_ = true;
  const int count = form_.Count();
  // Rows are rebuilt only when the count changes; otherwise the existing items are rewritten in
  // place.
  if (users_->count() != count) {
    users_->clear();
    for (int row = 0; row < count; ++row) users_->addItem(QString());
  }
  for (int row = 0; row < count; ++row) {
    QListWidgetItem* item = users_->item(row);
    // Set on every pass, since rows added above start without a check box.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setText(ToQString(form_.RowName(row)));
    item->setCheckState(form_.RowChecked(row) ? Qt::Checked : Qt::Unchecked);
  }
  // A Selected of -1 leaves no row current.
  users_->setCurrentRow(form_.Selected());

  // A copy: the loaders read through the same accessors that edit.
  TIRCUser shown = form_.Shown();
  // The masks are always rebuilt from the copy, then the current mask is restored from the form.
  masks_->clear();
  for (const std::string& mask : shown.Masks) masks_->addItem(ToQString(mask));
  masks_->setCurrentRow(form_.SelectedMask());
  for (const auto& load : loaders_) load(shown);

  // With editing off every person control is disabled; Inserisci stays on, and the move buttons
  // follow only their own form state.
  const bool editing = form_.EditingEnabled();
  for (QWidget* editor : editors_) editor->setEnabled(editing);
  masks_->setEnabled(editing);
  delUser_->setEnabled(editing);
  renUser_->setEnabled(editing);
  newMask_->setEnabled(editing);
  // Editing or deleting a mask also needs MaskButtonsEnabled.
  editMask_->setEnabled(editing && form_.MaskButtonsEnabled());
  delMask_->setEnabled(editing && form_.MaskButtonsEnabled());
  moveUp_->setEnabled(form_.UpEnabled());
  moveDown_->setEnabled(form_.DownEnabled());
  // Cleared last, so only changes made after painting reach the form.
  loading_ = false;
}

void RunUserList(const std::string& nick, const std::string& mask, QWidget* parent) {
  TUserListForm form(UsersList());
  TUserListDialog dialog(form, parent);
  // A new member's name is asked over the window the user came from, the
  // rest over the dialog.
  QWidget* over = parent;
  // over is captured by reference, so reassigning it below moves later name prompts onto the
  // dialog.
  form.askName = [&over](const std::string& initial, bool renaming) {
    return AskPersonName(UsersList(), initial, renaming, over);
  };
  // Mask prompts always open over the dialog.
  form.askMask = [&dialog](const TMaskEdit& initial) { return AskMask(initial, &dialog); };
  // With both nick and mask empty the dialog opens directly; otherwise the person is added first,
  // and a false from AddPerson ends the run without showing anything.
  if (!(nick.empty() && mask.empty()) && !form.AddPerson(nick, mask)) return;
  over = &dialog;
  dialog.exec();
}
