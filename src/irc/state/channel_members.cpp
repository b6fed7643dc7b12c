#include "irc/state/channel_members.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "config/names.h"
#include "irc/protocol/server_features.h"

namespace {

// The text a member sorts by: its nick with "+" when voiced, then "@" when op
// (the op prefix replaces a "+", and a nick that already begins with "@" or
// "+" gets no second prefix), compared by CompareNames. Built in a small
// buffer because the binary searches make one for every entry they look at.
class TSortKey {
 public:
  explicit TSortKey(const TChannelUser& user) {
    std::string_view rest = user.Nick;
    const bool prefixed = !rest.empty() && (rest[0] == '@' || rest[0] == '+');
    char prefix = 0;
    if (user.Voice && !prefixed) prefix = '+';
    if (user.Op) {
      if (prefix == '+') {
        prefix = '@';
      } else if (!rest.empty() && rest[0] == '+') {
        prefix = '@';
        rest.remove_prefix(1);
      } else if (!prefixed) {
        prefix = '@';
      }
    }
    const std::size_t length = rest.size() + (prefix ? 1 : 0);
    char* out = inline_;
    if (length > sizeof inline_) {
      spill_.resize(length);
      out = spill_.data();
    }
    if (prefix) *out = prefix;
    if (!rest.empty()) std::memcpy(out + (prefix ? 1 : 0), rest.data(), rest.size());
    view_ = std::string_view(out, length);
  }
  TSortKey(const TSortKey&) = delete;
  TSortKey& operator=(const TSortKey&) = delete;

  std::string_view View() const { return view_; }

 private:
  char inline_[40];
  std::string spill_;
  std::string_view view_;
};

// The first eight bytes of a sort key as a big-endian number (missing bytes
// as zeros): a key that sorts before another never has the larger rank.
std::uint64_t RankOf(std::string_view weights) {
  std::uint64_t rank = 0;
  for (std::size_t i = 0; i < 8; ++i)
    rank = (rank << 8) | (i < weights.size() ? static_cast<unsigned char>(weights[i]) : 0u);
  return rank;
}


}  // namespace

// ---------------------------------------------------------------------------
// TNickIndex

std::uint32_t TNickIndex::Hash(std::string_view nick, bool asciiCase) {
  // FNV-1a over the folded bytes, so that nicks equal in the case rule
  // collide.
  std::uint32_t hash = 2166136261u;
  for (char c : nick) {
    hash ^= static_cast<unsigned char>(asciiCase ? FoldCase(TCaseMapping::Ascii, c) : IRCUpperCase(c));
    hash *= 16777619u;
  }
  // Linear probing takes the low bits; fold the high ones in.
  return hash ^ (hash >> 15);
}

void TNickIndex::Insert(std::uint32_t id, std::string_view nick) {
  // Kept at most three quarters full so probe runs stay short.
  if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
  Place(Slot{Hash(nick, asciiCase_), id});
  ++used_;
}

void TNickIndex::Place(Slot slot) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = slot.hash & mask;
  while (slots_[i].id != kFree) i = (i + 1) & mask;
  slots_[i] = slot;
}

void TNickIndex::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
  for (const Slot& slot : old)
    if (slot.id != kFree) Place(slot);
}

void TNickIndex::Erase(std::uint32_t id, std::string_view nick) {
  if (slots_.empty()) return;
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = Hash(nick, asciiCase_) & mask;
  while (slots_[hole].id != id) {
    if (slots_[hole].id == kFree) return;  // not indexed under that nick
    hole = (hole + 1) & mask;
  }
  // Backward-shift deletion: pull later members of the probe run into the
  // hole unless their home slot lies after it, so that no tombstones pile up
  // under the churn of joins and parts.
  for (std::size_t next = (hole + 1) & mask; slots_[next].id != kFree; next = (next + 1) & mask) {
    const std::size_t home = slots_[next].hash & mask;
    const bool homeInGap = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (homeInGap) continue;
    slots_[hole] = slots_[next];
    hole = next;
  }
  slots_[hole] = Slot{};
  --used_;
}

void TNickIndex::Clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  used_ = 0;
}

// ---------------------------------------------------------------------------
// TChannelMembers

int TChannelMembers::UpperBound(std::string_view key) const {
  const std::uint64_t rank = RankOf(key);
  return order_.PartitionPoint([&](const TChunkedOrder::Entry& e) {
    return e.rank < rank || (e.rank == rank && !(key < weights_[e.id]));
  });
}

int TChannelMembers::LowerBound(std::string_view key) const {
  const std::uint64_t rank = RankOf(key);
  return order_.PartitionPoint([&](const TChunkedOrder::Entry& e) {
    return e.rank < rank || (e.rank == rank && std::string_view(weights_[e.id]) < key);
  });
}

int TChannelMembers::RowOf(std::uint32_t id) const {
  // Members with equal keys can stand side by side (a rename onto a nick
  // already present); the right one is within that run.
  for (int i = LowerBound(weights_[id]); i < Count(); ++i)
    if (order_[i] == id) return i;
  assert(false && "entry missing from the order");
  return -1;
}

std::uint32_t TChannelMembers::FindId(std::string_view nick) const {
  std::uint32_t first = kNone;
  int firstPosition = -1;
  index_.ForEachCandidate(nick, [&](std::uint32_t id) {
    if (!SameNick(entries_[id].Nick, nick)) return;
    if (first == kNone) {
      first = id;
      return;
    }
    // The same nick held twice: the earlier one in the list wins.
    if (firstPosition < 0) firstPosition = RowOf(first);
    const int position = RowOf(id);
    if (position < firstPosition) {
      first = id;
      firstPosition = position;
    }
  });
  return first;
}

int TChannelMembers::FindPosition(std::string_view nick) const {
  const std::uint32_t id = FindId(nick);
  return id == kNone ? -1 : RowOf(id);
}

std::uint32_t TChannelMembers::NewEntry(TChannelUser&& user, std::string&& weights) {
  std::uint32_t id;
  if (!freeIds_.empty()) {
    id = freeIds_.back();
    freeIds_.pop_back();
    entries_[id] = std::move(user);
  } else {
    entries_.push_back(std::move(user));
    id = static_cast<std::uint32_t>(entries_.size() - 1);
    weights_.resize(entries_.size());
  }
  weights_[id] = std::move(weights);
  return id;
}

// A member whose highest mode is op, voice or none sorts by its nick with
// "@" or "+"; one with another mark by where that mark stands among the
// server's: above op ("~", "&") before every op, between op and voice ("%")
// after the last op and before the first voiced member. The byte 0xFF never
// occurs in a nick (they are UTF-8), so "%" keys sort after every "@" key.
std::string TChannelMembers::WeightsOf(const TChannelUser& user) const {
  if (!user.Mark) return NameWeights(TSortKey(user).View());
  const std::size_t top = prefixMarks_.find(user.Mark);
  const std::size_t op = std::min(prefixModes_.find('o'), prefixModes_.size());
  const std::size_t voice = std::min(prefixModes_.find('v'), prefixModes_.size());
  std::string weights;
  if (top < op) weights = std::string(1, static_cast<char>(33 - (op - top)));
  else weights = {static_cast<char>(top < voice ? 33 : 34), static_cast<char>(0xFF), static_cast<char>(top)};
  return weights + NameWeights(user.Nick);
}

void TChannelMembers::SetAsciiCase(bool on) {
  if (Empty()) index_.SetAsciiCase(on);
}

bool TChannelMembers::SameNick(std::string_view a, std::string_view b) const {
  return index_.AsciiCase() ? SameNameUnder(TCaseMapping::Ascii, a, b) : SameName(a, b);
}

void TChannelMembers::SetPrefixes(const std::string& modes, const std::string& marks) {
  if (!Empty() || modes.size() != marks.size() || modes.size() > 8) return;
  prefixModes_ = modes;
  prefixMarks_ = marks;
}

std::uint8_t TChannelMembers::RankBit(char mode) const {
  const std::size_t at = prefixModes_.find(mode);
  return at < 8 ? static_cast<std::uint8_t>(1u << at) : 0;
}

// A member known by its flags alone holds "o" and "v" as they say.
void TChannelMembers::RanksFromFlags(TChannelUser& user) const {
  if (user.Ranks != 0) return;
  if (user.Op) user.Ranks |= RankBit('o');
  if (user.Voice) user.Ranks |= RankBit('v');
}

// The ranks decide op (op or any mode above it), voice and the mark. Where
// the server has no "o" or no "v", that flag stays as it was set.
void TChannelMembers::Settle(TChannelUser& user) const {
  const std::size_t op = prefixModes_.find('o');
  int top = -1;
  bool opOrAbove = false;
  for (std::size_t i = 0; i < prefixModes_.size(); ++i) {
    if (!(user.Ranks & (1u << i))) continue;
    if (top < 0) top = static_cast<int>(i);
    if (op != std::string::npos && i <= op) opOrAbove = true;
  }
  if (op != std::string::npos) user.Op = opOrAbove;
  if (const std::uint8_t v = RankBit('v')) user.Voice = (user.Ranks & v) != 0;
  const char mode = top < 0 ? 0 : prefixModes_[static_cast<std::size_t>(top)];
  user.Mark = (mode == 0 || mode == 'o' || mode == 'v') ? 0 : prefixMarks_[static_cast<std::size_t>(top)];
}

TChunkedOrder::Entry TChannelMembers::EntryOf(std::uint32_t id) const { return {RankOf(weights_[id]), id}; }

void TChannelMembers::FreeEntry(std::uint32_t id) {
  entries_[id] = TChannelUser{};  // gives the strings' memory back
  std::string().swap(weights_[id]);
  freeIds_.push_back(id);
}

void TChannelMembers::Add(const std::string& nick, const std::string& address, bool voiced, bool op,
                          std::uint8_t ranks) {
  if (nick.empty()) return;
  TChannelUser user{nick, address, op, voiced};
  user.Ranks = ranks;
  RanksFromFlags(user);
  Settle(user);
  std::string key = WeightsOf(user);
  // Scanning from the last member towards the first, the first one whose key
  // is not larger is the one just before the upper bound.
  const int after = UpperBound(key);
  // The member is already listed: refresh it rather than list it twice.
  // Under ascii "[a]" and "{a}" share a key but are two people, so the run
  // of equal keys is searched for the nick itself.
  int listed = -1;
  for (int i = after - 1; i >= 0 && WeightsAt(i) == key; --i) {
    if (index_.AsciiCase() && !SameNick(At(i).Nick, nick)) continue;
    listed = i;
    break;
  }
  if (listed >= 0) {
    TChannelUser& existing = At(listed);
    opCount_ += static_cast<int>(user.Op) - static_cast<int>(existing.Op);
    existing.Address = address;
    existing.Op = user.Op;
    existing.Voice = user.Voice;
    existing.Ranks = user.Ranks;
    existing.Mark = user.Mark;
    KeyChanged(listed);
    return;
  }
  const bool isOp = user.Op;
  const std::uint32_t id = NewEntry(std::move(user), std::move(key));
  index_.Insert(id, nick);
  order_.insert(after, EntryOf(id));
  if (isOp) ++opCount_;
  if (observer_) observer_->MemberInserted(after);
}

void TChannelMembers::AddMany(const std::vector<TChannelUser>& users) {
  // Names replies with marks beyond "@" and "+" carry ranks to settle
  // first; the common burst goes in as it came.
  if (std::any_of(users.begin(), users.end(), [](const TChannelUser& u) { return u.Ranks != 0; })) {
    std::vector<TChannelUser> settled(users);
    for (TChannelUser& user : settled) {
      RanksFromFlags(user);
      Settle(user);
    }
    return AddSettled(settled);
  }
  AddSettled(users);
}

void TChannelMembers::AddSettled(const std::vector<TChannelUser>& users) {
  struct TFresh {
    std::string key;
    std::uint64_t rank;
    const TChannelUser* user;
  };
  std::vector<TFresh> fresh;
  fresh.reserve(users.size());
  for (const TChannelUser& user : users) {
    if (user.Nick.empty()) continue;
    std::string key = WeightsOf(user);
    const std::uint64_t rank = RankOf(key);
    fresh.push_back({std::move(key), rank, &user});
  }
  std::sort(fresh.begin(), fresh.end(), [](const TFresh& a, const TFresh& b) {
    return a.rank != b.rank ? a.rank < b.rank : a.key < b.key;
  });
  // Where each newcomer goes among the listed members. A key met twice, in
  // the batch or in the list, refreshes a member instead: then the members
  // go in one at a time, as Add does it.
  bool allNew = std::adjacent_find(fresh.begin(), fresh.end(), [](const TFresh& a, const TFresh& b) {
                  return a.key == b.key;
                }) == fresh.end();
  auto compare = [&](const TFresh& f, const TChunkedOrder::Entry& e) {
    if (f.rank != e.rank) return f.rank < e.rank ? -1 : 1;
    return std::string_view(f.key).compare(weights_[e.id]);
  };
  std::vector<TChunkedOrder::Entry> merged;
  std::vector<std::size_t> freshAt;  // where in merged each newcomer goes, in key order
  if (allNew) {
    merged.reserve(static_cast<std::size_t>(Count()) + fresh.size());
    freshAt.reserve(fresh.size());
    std::size_t next = 0;
    order_.ForEachEntry([&](const TChunkedOrder::Entry& e) {
      while (allNew && next < fresh.size()) {
        const int c = compare(fresh[next], e);
        if (c == 0) allNew = false;
        if (c >= 0) break;
        freshAt.push_back(merged.size());
        merged.push_back({fresh[next++].rank, kNone});
      }
      merged.push_back(e);
    });
    for (; next < fresh.size(); ++next) {
      freshAt.push_back(merged.size());
      merged.push_back({fresh[next].rank, kNone});
    }
  }
  if (!allNew) {
    for (const TChannelUser& user : users) Add(user.Nick, user.Address, user.Voice, user.Op, user.Ranks);
    return;
  }
  if (fresh.empty()) return;
  if (observer_) observer_->MembersMerging();
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    const TChannelUser& user = *fresh[i].user;
    TChannelUser entry{user.Nick, user.Address, user.Op, user.Voice};
    entry.Ranks = user.Ranks;
    entry.Mark = user.Mark;
    RanksFromFlags(entry);  // for later changes of them
    const std::uint32_t id = NewEntry(std::move(entry), std::move(fresh[i].key));
    index_.Insert(id, user.Nick);
    merged[freshAt[i]].id = id;
    if (user.Op) ++opCount_;
  }
  order_.Assign(merged);
  if (observer_) observer_->MembersMerged();
}

bool TChannelMembers::Remove(const std::string& nick) {
  const std::uint32_t id = FindId(nick);
  if (id == kNone) return false;
  const int position = RowOf(id);
  const TChannelUser& user = entries_[id];
  if (user.Op) --opCount_;
  index_.Erase(id, user.Nick);
  order_.erase(position);
  FreeEntry(id);
  if (observer_) observer_->MemberRemoved(position, id);
  return true;
}

void TChannelMembers::Clear() {
  std::deque<TChannelUser>().swap(entries_);
  weights_ = {};
  freeIds_ = {};
  order_.clear();
  index_.Clear();
  opCount_ = 0;
  if (observer_) observer_->MembersCleared();
}

bool TChannelMembers::Rename(const std::string& nick, const std::string& newNick) {
  const std::uint32_t id = FindId(nick);
  if (id == kNone) return false;
  const int position = RowOf(id);
  TChannelUser& user = entries_[id];
  index_.Erase(id, user.Nick);
  user.Nick = newNick;
  index_.Insert(id, newNick);
  KeyChanged(position);
  return true;
}

bool TChannelMembers::SetAddress(const std::string& nick, const std::string& address) {
  const int position = FindPosition(nick);
  if (position < 0) return false;
  At(position).Address = address;
  if (observer_) observer_->MemberChanged(position);
  return true;
}

bool TChannelMembers::SetOp(const std::string& nick, bool flag) {
  const int position = FindPosition(nick);
  if (position < 0) return false;
  TChannelUser& user = At(position);
  const std::uint8_t o = RankBit('o');
  // A founder given op keeps its mark but holds "o" too, for when it loses
  // the founder's mode.
  if (o ? ((user.Ranks & o) != 0) == flag : user.Op == flag) return false;
  const bool wasOp = user.Op;
  if (o) user.Ranks = static_cast<std::uint8_t>(flag ? user.Ranks | o : user.Ranks & ~o);
  else user.Op = flag;
  user.Ranks &= static_cast<std::uint8_t>(~RankBit('v'));
  user.Voice = false;
  Settle(user);
  opCount_ += static_cast<int>(user.Op) - static_cast<int>(wasOp);
  KeyChanged(position);
  return true;
}

bool TChannelMembers::SetVoice(const std::string& nick, bool flag) {
  const int position = FindPosition(nick);
  if (position < 0) return false;
  TChannelUser& user = At(position);
  if (user.Voice == flag || user.Op) return false;
  user.Voice = flag;
  if (const std::uint8_t v = RankBit('v')) user.Ranks = static_cast<std::uint8_t>(flag ? user.Ranks | v : user.Ranks & ~v);
  Settle(user);
  KeyChanged(position);
  return true;
}

bool TChannelMembers::SetRank(const std::string& nick, char mode, bool on) {
  if (mode == 'o') return SetOp(nick, on);
  if (mode == 'v') return SetVoice(nick, on);
  const std::uint8_t bit = RankBit(mode);
  if (!bit) return false;
  const int position = FindPosition(nick);
  if (position < 0) return false;
  TChannelUser& user = At(position);
  if (((user.Ranks & bit) != 0) == on) return false;
  const bool wasOp = user.Op;
  user.Ranks = static_cast<std::uint8_t>(on ? user.Ranks | bit : user.Ranks & ~bit);
  Settle(user);
  opCount_ += static_cast<int>(user.Op) - static_cast<int>(wasOp);
  KeyChanged(position);
  return true;
}

void TChannelMembers::NoteSpeaker(const std::string& nick) {
  const std::uint32_t id = FindId(nick);
  if (id != kNone) entries_[id].LastSpoke = ++messages_;
}

bool TChannelMembers::SetAway(const std::string& nick, bool away) {
  bool changed = false;
  index_.ForEachCandidate(nick, [&](std::uint32_t id) {
    TChannelUser& user = entries_[id];
    if (user.Away == away || !SameNick(user.Nick, nick)) return;
    user.Away = away;
    changed = true;
    if (observer_) observer_->MemberChanged(RowOf(id));
  });
  return changed;
}

bool TChannelMembers::SetAccount(const std::string& nick, const std::string& account) {
  bool changed = false;
  index_.ForEachCandidate(nick, [&](std::uint32_t id) {
    TChannelUser& user = entries_[id];
    if (user.Account == account || !SameNick(user.Nick, nick)) return;
    user.Account = account;
    changed = true;
    if (observer_) observer_->MemberChanged(RowOf(id));
  });
  return changed;
}

const TChannelUser* TChannelMembers::Find(const std::string& nick) const {
  const std::uint32_t id = FindId(nick);
  return id == kNone ? nullptr : &entries_[id];
}

int TChannelMembers::IndexOf(const std::string& nick) const { return FindPosition(nick); }

const TChannelUser& TChannelMembers::Item(int i) const {
  assert(i >= 0 && i < Count());
  return At(i);
}

void TChannelMembers::KeyChanged(int index) {
  const std::uint32_t id = order_[index];
  weights_[id] = WeightsOf(entries_[id]);
  const std::string_view key = weights_[id];
  // Same end point as swapping with the neighbours: moving up it stops after
  // the last member whose key is not larger, moving down before the first
  // whose key is not smaller. Every member it passes is strictly larger
  // (smaller), so the bounds taken over the list without it are those.
  const bool up = index > 0 && key < WeightsAt(index - 1);
  const bool down = !up && index + 1 < Count() && key > WeightsAt(index + 1);
  if (!up && !down) {
    order_.SetRank(index, EntryOf(id).rank);
    if (observer_) observer_->MemberChanged(index);
    return;
  }
  order_.erase(index);
  const int to = up ? UpperBound(key) : LowerBound(key);
  order_.insert(to, EntryOf(id));
  if (observer_) observer_->MemberMoved(index, to);
}
