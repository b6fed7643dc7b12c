/*
 * Holds the user entries in order and answers the engine's TUserRules questions by finding the
 * first entry whose masks match an address. loadedBytes_ holds the encoding of the list as last
 * loaded or saved. Comparing it with a fresh encoding tells ChangedSinceLoad and Save whether
 * anything was edited. path_ is set by Load and is where Save writes. complete_ records whether
 * the load read every entry.
 */
#include "config/users_list.h"

#include <algorithm>

#include "config/atomic_file.h"
#include "config/mask.h"
#include "config/names.h"
#include "config/users_file.h"

namespace {

constexpr const char* kIgnoredEntryName = "Ignorati";

// The owner's notice flags go with every answer, so that whoever shows an
// ignored message need not look the entry up again.
TIgnoreAnswer IgnoreAnswer(const TIRCUser* owner, bool kindIgnored, bool advise, bool inActiveWindow) {
  TIgnoreAnswer answer;
  // An inactive entry never ignores anything, but its notice flags are still passed along.
  answer.ignored = owner->Active && kindIgnored;
  answer.advise = advise;
  answer.adviseInActiveWindow = inActiveWindow;
  return answer;
}

}  // namespace

// The baseline is the encoding of an empty list, so a new list counts as unchanged until something
// is added.
TIRCUsersList::TIRCUsersList() : loadedBytes_(EncodeUsersFile(users_)) {}
TIRCUsersList::~TIRCUsersList() = default;

TIRCUser& TIRCUsersList::Add(std::unique_ptr<TIRCUser> user) {
  // A null argument adds an entry with new-entry values, so the returned reference always points
  // at a real entry.
  if (!user) user = std::make_unique<TIRCUser>();
  users_.push_back(std::move(user));
  return *users_.back();
}

TIRCUser& TIRCUsersList::Insert(int index, std::unique_ptr<TIRCUser> user) {
  if (!user) user = std::make_unique<TIRCUser>();
  // An out-of-range index is clamped: with five entries, Insert(-3) puts the entry first and
  // Insert(99) puts it last.
  index = std::clamp(index, 0, Count());
  return **users_.insert(users_.begin() + index, std::move(user));
}

std::unique_ptr<TIRCUser> TIRCUsersList::RemoveAt(int index) {
  // An index out of range returns nullptr and leaves the list as it was.
  if (index < 0 || index >= Count()) return nullptr;
  std::unique_ptr<TIRCUser> user = std::move(users_[static_cast<std::size_t>(index)]);
  users_.erase(users_.begin() + index);
  return user;
}

std::unique_ptr<TIRCUser> TIRCUsersList::Remove(const TIRCUser* user) {
  // Matches by identity, not by content; a pointer that is not in the list returns nullptr.
  for (int i = 0; i < Count(); ++i)
    if (users_[static_cast<std::size_t>(i)].get() == user) return RemoveAt(i);
  return nullptr;
}

bool TIRCUsersList::Move(int from, int to) {
  if (from < 0 || from >= Count() || to < 0 || to >= Count()) return false;
  // The entry is taken out before it is put back, so "to" counts positions after the removal. For
  // A B C D, Move(0, 2) gives B C A D.
  std::unique_ptr<TIRCUser> user = std::move(users_[static_cast<std::size_t>(from)]);
  users_.erase(users_.begin() + from);
  users_.insert(users_.begin() + to, std::move(user));
  return true;
}

void TIRCUsersList::Clear() { users_.clear(); }

TIRCUser* TIRCUsersList::At(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return users_[static_cast<std::size_t>(index)].get();
}

int TIRCUsersList::IndexOfName(std::string_view name) const {
  // The wanted name is trimmed, but the stored names are passed to SameName as they are.
  const std::string wanted = Trim(name);
  for (int i = 0; i < Count(); ++i)
    if (SameName(users_[static_cast<std::size_t>(i)]->Name, wanted)) return i;
  return -1;
}

int TIRCUsersList::IndexOfAddress(std::string_view address) const {
  for (int i = 0; i < Count(); ++i)
    if (users_[static_cast<std::size_t>(i)]->MatchesAddress(address)) return i;
  return -1;
}

// The first entry with a matching mask decides, even when it is inactive; an index of -1 becomes
// nullptr through At.
TIRCUser* TIRCUsersList::Owner(std::string_view address) const { return At(IndexOfAddress(address)); }

const TIRCUser* TIRCUsersList::ActiveOwner(std::string_view address) const {
  const TIRCUser* owner = Owner(address);
  // An inactive first match yields nullptr here; later entries that match are not consulted.
  return owner && owner->Active ? owner : nullptr;
}

bool TIRCUsersList::AutoOp(const std::string& address, const std::string& channel) const {
  const TIRCUser* u = ActiveOwner(address);
  // Auto-op needs three things: an active owner, the flag set, and the channel named in that
  // owner's list.
  return u && u->AutoOp && InChannelList(u->AutoOpChannels, channel);
}

bool TIRCUsersList::AutoVoice(const std::string& address, const std::string& channel) const {
  const TIRCUser* u = ActiveOwner(address);
  return u && u->AutoVoice && InChannelList(u->AutoVoiceChannels, channel);
}

TMessageRule TIRCUsersList::AutoBan(const std::string& address, const std::string& channel) const {
  const TIRCUser* u = ActiveOwner(address);
  if (!u) return {};
  // When the flag or the channel does not match, the rule still carries the entry's message but
  // does not apply.
  return {u->AutoBan && InChannelList(u->AutoBanChannels, channel), u->AutoBanMessage};
}

TMessageRule TIRCUsersList::AutoHi(const std::string& address, const std::string& channel) const {
  const TIRCUser* u = ActiveOwner(address);
  if (!u) return {};
  return {u->AutoHi && InChannelList(u->AutoHiChannels, channel), u->AutoHiMessage};
}

TIgnoreAnswer TIRCUsersList::IgnoreOnChannel(const std::string& address, const std::string& channel) const {
  // Uses Owner rather than ActiveOwner: IgnoreAnswer itself turns an inactive entry into "not
  // ignored" while keeping its notice flags.
  const TIRCUser* u = Owner(address);
  if (!u) return {};
  return IgnoreAnswer(u, u->IgnoreChannels && InChannelList(u->IgnoreChnList, channel), u->CHN_UserIgnoredAdvise,
                      u->CHN_AdviseOnActWnd);
}

TIgnoreAnswer TIRCUsersList::IgnoreQuery(const std::string& address) const {
  const TIRCUser* u = Owner(address);
  if (!u) return {};
  TIgnoreAnswer answer = IgnoreAnswer(u, u->IgnoreQuery, u->QUERY_UserIgnoredAdvise, u->QUERY_AdviseOnActWnd);
  // The reply fields are copied whether or not the query is actually ignored.
  answer.reply = u->IgnoreQueryReply;
  answer.replyText = u->IgnoreQueryReplyText;
  return answer;
}

TIgnoreAnswer TIRCUsersList::IgnoreDCCChat(const std::string& address) const {
  const TIRCUser* u = Owner(address);
  if (!u) return {};
  return IgnoreAnswer(u, u->IgnoreDCCChat, u->DCC_Chat_UserIgnoredAdvise, u->DCC_Chat_AdviseOnActWnd);
}

TIgnoreAnswer TIRCUsersList::IgnoreDCCFiles(const std::string& address) const {
  const TIRCUser* u = Owner(address);
  if (!u) return {};
  return IgnoreAnswer(u, u->IgnoreDCCFiles, u->DCC_Send_UserIgnoredAdvise, u->DCC_Send_AdviseOnActWnd);
}

bool TIRCUsersList::OpRequest(const std::string& address, const std::string& channel,
                              const std::string& password) const {
  const TIRCUser* u = ActiveOwner(address);
  // The request check itself, with its password and channel conditions, belongs to the entry's
  // TOpVoiceRequestFlags.
  return u && u->OpRequest.Allows(channel, password);
}

bool TIRCUsersList::VoiceRequest(const std::string& address, const std::string& channel,
                                 const std::string& password) const {
  const TIRCUser* u = ActiveOwner(address);
  return u && u->VoiceRequest.Allows(channel, password);
}

bool TIRCUsersList::OnNotifyList(const std::string& address) const {
  const std::string nick = SplitAddress(address).nick;
  // Unlike the queries above, every entry is checked here, so a later active entry can answer
  // after an inactive one matched. The nick must also match one of the entry's notify nicks.
  for (const auto& u : users_)
    if (u->Active && u->Notify && u->MatchesAddress(address) && MatchesAnyInList(u->NotifyNicks, nick)) return true;
  return false;
}

std::vector<std::string> TIRCUsersList::NotifyNickFields() const {
  std::vector<std::string> fields;
  for (const auto& u : users_)
    if (u->Active && u->Notify) fields.push_back(u->NotifyNicks);
  return fields;
}

std::optional<std::string> TIRCUsersList::Greeting(const std::string& address, const std::string& channel) const {
  TMessageRule rule = AutoHi(address, channel);
  // A rule that does not apply gives no greeting; an applying rule with an empty message gives an
  // empty text.
  if (!rule) return std::nullopt;
  return std::move(rule.message);
}

std::optional<std::string> TIRCUsersList::AutoBanReason(const std::string& address,
                                                        const std::string& channel) const {
  TMessageRule rule = AutoBan(address, channel);
  if (!rule) return std::nullopt;
  return std::move(rule.message);
}

bool TIRCUsersList::IgnoreNick(std::string_view nick) {
  // A mask that matches the nick under any user and host, e.g. "bob!*@*".
  const std::string mask = std::string(nick) + "!*@*";
  TIRCUser* entry = At(IndexOfName(kIgnoredEntryName));
  if (!entry) {
    auto made = std::make_unique<TIRCUser>();
    made->SetName(kIgnoredEntryName);
    made->Active = true;
    // The shared entry is created on first use: active, ignoring channel messages, queries, DCC
    // chats and DCC files, giving its notices outside the active window, and sending no automatic
    // reply.
    made->IgnoreChannels = made->IgnoreQuery = made->IgnoreDCCChat = made->IgnoreDCCFiles = true;
    made->CHN_AdviseOnActWnd = made->QUERY_AdviseOnActWnd = false;
    made->DCC_Chat_AdviseOnActWnd = made->DCC_Send_AdviseOnActWnd = false;
    made->IgnoreQueryReply = false;
    entry = &Add(std::move(made));
  }
  // The mask is treated as an address. If the entry's masks already cover it, nothing is added and
  // false tells the caller the nick was already ignored.
  if (entry->MatchesAddress(mask)) return false;
  entry->Masks.push_back(mask);
  return true;
}

bool TIRCUsersList::Load(const std::string& path) {
  TUsersFileContent content = ReadUsersFile(path);
  // Whatever entries were read replace the list, even when the read stopped early.
  users_ = std::move(content.users);
  path_ = path;
  complete_ = content.Complete();
  // The baseline is re-encoded from what was kept, not from the file's bytes. A partly read file
  // therefore compares equal only while nothing is edited.
  loadedBytes_ = EncodeUsersFile(users_);
  return complete_;
}

bool TIRCUsersList::ChangedSinceLoad() const { return EncodeUsersFile(users_) != loadedBytes_; }

TUsersSaveResult TIRCUsersList::Save() {
  // A list that was never loaded has no file to write to.
  if (path_.empty()) return TUsersSaveResult::Failed;
  std::string bytes = EncodeUsersFile(users_);
  // Rewriting an incompletely read file without edits would drop the entries that could not be
  // read, so the file is left alone.
  if (!complete_ && bytes == loadedBytes_) return TUsersSaveResult::KeptUnreadFile;
  if (!ReplaceFileAtomically(path_, bytes)) return TUsersSaveResult::Failed;
  // After a successful write the file holds the whole list, so the list counts as complete from
  // now on.
  complete_ = true;
  loadedBytes_ = std::move(bytes);
  return TUsersSaveResult::Saved;
}
