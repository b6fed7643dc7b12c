#pragma once
// The user database: the ordered list of known people, the rules it
// answers for an address, and its file. For every address the first entry
// in list order with a matching mask (the address's owner) decides alone,
// even when it is switched off; only the notify check looks further.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/irc_user.h"
#include "config/user_rules.h"

// AutoBan and AutoHi: whether the rule applies, and the entry's message,
// given whenever the owner is active, whether the rule applies or not.
struct TMessageRule {
  bool applies = false;
  std::string message;
  explicit operator bool() const { return applies; }
};

enum class TUsersSaveResult {
  Saved,
  // The file was not read completely and nothing changed since: writing
  // would replace what could not be read with less, so the file is kept.
  KeptUnreadFile,
  Failed,  // could not write; the old file is as it was
};

class TIRCUsersList : public TUserRules {
 public:
  TIRCUsersList();
  ~TIRCUsersList() override;
  TIRCUsersList(const TIRCUsersList&) = delete;
  TIRCUsersList& operator=(const TIRCUsersList&) = delete;

  // --- The list. Indexes run from 0; an index out of range changes nothing.
  // A null entry given to Add or Insert stands for a new one.
  TIRCUser& Add(std::unique_ptr<TIRCUser> user);
  // Beyond the end appends; below 0 puts it first.
  TIRCUser& Insert(int index, std::unique_ptr<TIRCUser> user);
  std::unique_ptr<TIRCUser> RemoveAt(int index);           // nullptr when out of range
  std::unique_ptr<TIRCUser> Remove(const TIRCUser* user);  // nullptr when not listed
  // The entry at `from` ends up at `to` (moving up and down in the dialog).
  bool Move(int from, int to);
  void Clear();
  int Count() const { return static_cast<int>(users_.size()); }
  TIRCUser* At(int index) const;  // nullptr when out of range
  const std::vector<std::unique_ptr<TIRCUser>>& Entries() const { return users_; }

  // The entry whose name is the same under IRC rules as the trimmed text.
  int IndexOfName(std::string_view name) const;  // -1 when none
  bool NameExists(std::string_view name) const { return IndexOfName(name) >= 0; }
  // The first entry with a mask matching the address nick!user@host.
  int IndexOfAddress(std::string_view address) const;  // -1 when none
  TIRCUser* Owner(std::string_view address) const;      // nullptr when none

  // --- The rules. Each asks the owner of the address; no owner, or an
  // inactive one, answers no. Channel lists that are empty mean every channel.
  bool AutoOp(const std::string& address, const std::string& channel) const override;
  bool AutoVoice(const std::string& address, const std::string& channel) const override;
  TMessageRule AutoBan(const std::string& address, const std::string& channel) const;
  TMessageRule AutoHi(const std::string& address, const std::string& channel) const;
  // An ignore rule's answer, with the owner's two notice flags for that kind
  // of traffic filled in whenever the address has an owner, ignored or not.
  TIgnoreAnswer IgnoreOnChannel(const std::string& address, const std::string& channel) const override;
  TIgnoreAnswer IgnoreQuery(const std::string& address) const override;  // with reply and replyText
  TIgnoreAnswer IgnoreDCCChat(const std::string& address) const override;
  TIgnoreAnswer IgnoreDCCFiles(const std::string& address) const override;
  // A request for op (voice) on `channel` with `password` is to be granted.
  bool OpRequest(const std::string& address, const std::string& channel,
                 const std::string& password) const override;
  bool VoiceRequest(const std::string& address, const std::string& channel,
                    const std::string& password) const override;

  // Some active entry with Notify on, in list order, has a mask matching the
  // address and a nick mask matching its nick. Every entry is looked at.
  bool OnNotifyList(const std::string& address) const override;
  // NotifyNicks of every active entry with Notify on, in list order.
  std::vector<std::string> NotifyNickFields() const override;

  // What the engine asks on JOIN: the AutoHi and AutoBan messages when those
  // rules apply.
  std::optional<std::string> Greeting(const std::string& address, const std::string& channel) const override;
  std::optional<std::string> AutoBanReason(const std::string& address, const std::string& channel) const override;

  // Adds nick!*@* to the entry "Ignorati", made at the end of the list when
  // missing with every kind of traffic ignored, no notices in the active
  // window and no reply. A mask already covered by one of its masks is not
  // added again. Answers whether the mask was added.
  bool IgnoreNick(std::string_view nick);

  // --- The file.
  // Empties the list and reads the file; the path is kept for Save. Answers
  // whether every entry was read (a missing file counts as read: it held
  // nothing). Whatever was read before a problem is kept.
  bool Load(const std::string& path);
  // Replaces the file with the list, unless the file was not read completely
  // and the list still holds exactly what was read from it: then the entries
  // that could not be read (a newer version's, say) are worth more than a
  // rewrite that drops them. Once the user changed something the list is
  // what the user wants, and it is written. "Changed" compares contents as
  // they would be written, so nothing has to remember to mark an edit made
  // in place, and an edit that is undone again counts as none.
  TUsersSaveResult Save();

  const std::string& FilePath() const { return path_; }
  bool LoadedCompletely() const { return complete_; }
  bool ChangedSinceLoad() const;

 private:
  const TIRCUser* ActiveOwner(std::string_view address) const;

  std::vector<std::unique_ptr<TIRCUser>> users_;
  std::string path_;
  bool complete_ = true;
  std::string loadedBytes_;  // the list as read, in the form it is written
};
