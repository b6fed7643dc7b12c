#include "irc/irc_user_list.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "config/names.h"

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

bool IsSearchCharacter(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return b == '-' || (b >= 'A' && b <= '_') || (b >= 'a' && b <= '}');
}

}  // namespace

// ---------------------------------------------------------------------------
// TNickIndex

std::uint32_t TNickIndex::Hash(std::string_view nick) {
  // FNV-1a over the folded bytes, so that nicks equal in IRC case collide.
  std::uint32_t hash = 2166136261u;
  for (char c : nick) {
    hash ^= static_cast<unsigned char>(IRCUpperCase(c));
    hash *= 16777619u;
  }
  // Linear probing takes the low bits; fold the high ones in.
  return hash ^ (hash >> 15);
}

void TNickIndex::Insert(std::uint32_t id, std::string_view nick) {
  // Kept at most three quarters full so probe runs stay short.
  if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
  Place(Slot{Hash(nick), id});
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
  std::size_t hole = Hash(nick) & mask;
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
// TIRCUserList: members

int TIRCUserList::UpperBound(std::string_view key) const {
  const std::uint64_t rank = RankOf(key);
  return order_.PartitionPoint([&](const TChunkedOrder::Entry& e) {
    return e.rank < rank || (e.rank == rank && !(key < weights_[e.id]));
  });
}

int TIRCUserList::LowerBound(std::string_view key) const {
  const std::uint64_t rank = RankOf(key);
  return order_.PartitionPoint([&](const TChunkedOrder::Entry& e) {
    return e.rank < rank || (e.rank == rank && std::string_view(weights_[e.id]) < key);
  });
}

int TIRCUserList::PositionOf(std::uint32_t id) const {
  // Members with equal keys can stand side by side (a rename onto a nick
  // already present); the right one is within that run.
  for (int i = LowerBound(weights_[id]); i < Count(); ++i)
    if (order_[i] == id) return i;
  assert(false && "entry missing from the order");
  return -1;
}

std::uint32_t TIRCUserList::FindId(std::string_view nick) const {
  std::uint32_t first = kNone;
  int firstPosition = -1;
  index_.ForEachCandidate(nick, [&](std::uint32_t id) {
    if (!SameName(entries_[id].Nick, nick)) return;
    if (first == kNone) {
      first = id;
      return;
    }
    // The same nick held twice: the earlier one in the list wins.
    if (firstPosition < 0) firstPosition = PositionOf(first);
    const int position = PositionOf(id);
    if (position < firstPosition) {
      first = id;
      firstPosition = position;
    }
  });
  return first;
}

int TIRCUserList::FindPosition(std::string_view nick) const {
  const std::uint32_t id = FindId(nick);
  return id == kNone ? -1 : PositionOf(id);
}

std::uint32_t TIRCUserList::NewEntry(TChannelUser&& user, std::string&& weights) {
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

std::string TIRCUserList::WeightsOf(const TChannelUser& user) { return NameWeights(TSortKey(user).View()); }

TChunkedOrder::Entry TIRCUserList::EntryOf(std::uint32_t id) const { return {RankOf(weights_[id]), id}; }

void TIRCUserList::FreeEntry(std::uint32_t id) {
  entries_[id] = TChannelUser{};  // gives the strings' memory back
  std::string().swap(weights_[id]);
  freeIds_.push_back(id);
}

void TIRCUserList::Add(const std::string& nick, const std::string& address, bool voiced, bool op) {
  if (nick.empty()) return;
  TChannelUser user{nick, address, op, voiced, false};
  std::string key = WeightsOf(user);
  // Scanning from the last member towards the first, the first one whose key
  // is not larger is the one just before the upper bound.
  const int after = UpperBound(key);
  if (after > 0 && WeightsAt(after - 1) == key) {
    // The member is already listed: refresh it rather than list it twice.
    TChannelUser& existing = At(after - 1);
    opCount_ += static_cast<int>(op) - static_cast<int>(existing.Op);
    existing.Address = address;
    existing.Op = op;
    existing.Voice = voiced;
    KeyChanged(after - 1);
    return;
  }
  const std::uint32_t id = NewEntry(std::move(user), std::move(key));
  index_.Insert(id, nick);
  order_.insert(after, EntryOf(id));
  if (op) ++opCount_;
  // While the user works in the list (something is focused) the rows on
  // screen stay put; otherwise the newcomer pushes them down.
  if (focusedId_ != kNone && topIndex_ >= after) ++topIndex_;
  ClampTopIndex();
  Changed();
}

void TIRCUserList::AddMany(const std::vector<TChannelUser>& users) {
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
    for (const TChannelUser& user : users) Add(user.Nick, user.Address, user.Voice, user.Op);
    return;
  }
  if (fresh.empty()) return;
  // While the user works in the list the row at the top stays there, as
  // with Add.
  const std::uint32_t top = focusedId_ != kNone && topIndex_ >= 0 ? order_[topIndex_] : kNone;
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    const TChannelUser& user = *fresh[i].user;
    const std::uint32_t id =
        NewEntry(TChannelUser{user.Nick, user.Address, user.Op, user.Voice, false}, std::move(fresh[i].key));
    index_.Insert(id, user.Nick);
    merged[freshAt[i]].id = id;
    if (user.Op) ++opCount_;
  }
  order_.Assign(merged);
  if (top != kNone) topIndex_ = PositionOf(top);
  ClampTopIndex();
  Changed();
}

bool TIRCUserList::Remove(const std::string& nick) {
  const std::uint32_t id = FindId(nick);
  if (id == kNone) return false;
  const int position = PositionOf(id);
  const TChannelUser& user = entries_[id];
  if (focusedId_ == id) focusedId_ = kNone;
  if (user.Selected) --selCount_;
  if (user.Op) --opCount_;
  index_.Erase(id, user.Nick);
  order_.erase(position);
  FreeEntry(id);
  ClampTopIndex();
  Changed();
  return true;
}

void TIRCUserList::Clear() {
  std::deque<TChannelUser>().swap(entries_);
  weights_ = {};
  freeIds_ = {};
  order_.clear();
  index_.Clear();
  opCount_ = 0;
  selCount_ = 0;
  focusedId_ = kNone;
  topIndex_ = -1;
  Changed();
}

bool TIRCUserList::Rename(const std::string& nick, const std::string& newNick) {
  const std::uint32_t id = FindId(nick);
  if (id == kNone) return false;
  const int position = PositionOf(id);
  TChannelUser& user = entries_[id];
  index_.Erase(id, user.Nick);
  user.Nick = newNick;
  index_.Insert(id, newNick);
  KeyChanged(position);
  return true;
}

bool TIRCUserList::SetAddress(const std::string& nick, const std::string& address) {
  const int position = FindPosition(nick);
  if (position < 0) return false;
  At(position).Address = address;
  RowChanged(position);
  return true;
}

bool TIRCUserList::SetOp(const std::string& nick, bool flag) {
  const int position = FindPosition(nick);
  if (position < 0) return false;
  TChannelUser& user = At(position);
  if (user.Op == flag) return false;
  user.Op = flag;
  user.Voice = false;
  opCount_ += flag ? 1 : -1;
  KeyChanged(position);
  return true;
}

bool TIRCUserList::SetVoice(const std::string& nick, bool flag) {
  const int position = FindPosition(nick);
  if (position < 0) return false;
  TChannelUser& user = At(position);
  if (user.Voice == flag || user.Op) return false;
  user.Voice = flag;
  KeyChanged(position);
  return true;
}

const TChannelUser* TIRCUserList::Find(const std::string& nick) const {
  const std::uint32_t id = FindId(nick);
  return id == kNone ? nullptr : &entries_[id];
}

int TIRCUserList::IndexOf(const std::string& nick) const { return FindPosition(nick); }

bool TIRCUserList::GetInfo(const std::string& nick, std::string& address, bool& voice, bool& op) const {
  const TChannelUser* user = Find(nick);
  if (!user) return false;
  address = user->Address;
  voice = user->Voice;
  op = user->Op;
  return true;
}

const TChannelUser& TIRCUserList::Item(int i) const {
  assert(i >= 0 && i < Count());
  return At(i);
}

const TChannelUser* TIRCUserList::SelectedItem(int n) const {
  if (n < 0 || n >= selCount_) return nullptr;
  const TChannelUser* found = nullptr;
  order_.ForEach([&](std::uint32_t id) {
    if (!found && entries_[id].Selected && n-- == 0) found = &entries_[id];
  });
  return found;
}

std::string TIRCUserList::DisplayText(const TChannelUser& user) {
  if (user.Op) return "@" + user.Nick;
  if (user.Voice) return "+" + user.Nick;
  return user.Nick;
}

TIRCUserList::TRowIcon TIRCUserList::RowIcon(const TChannelUser& user) const {
  if (user.Op) return TRowIcon::Op;
  if (user.Voice) return TRowIcon::Voice;
  return ModeratedChn ? TRowIcon::Normal : TRowIcon::None;
}

int TIRCUserList::Resort(int index) {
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
    return index;
  }
  order_.erase(index);
  const int to = up ? UpperBound(key) : LowerBound(key);
  order_.insert(to, EntryOf(id));
  return to;
}

void TIRCUserList::KeyChanged(int index) {
  // A member that stays in place repaints its own row only.
  const int now = Resort(index);
  if (now == index)
    RowChanged(index);
  else
    Changed();
}

void TIRCUserList::BeginUpdate() { ++updateDepth_; }

void TIRCUserList::EndUpdate() {
  if (updateDepth_ == 0 || --updateDepth_ > 0) return;
  if (changePending_) {
    changePending_ = false;
    if (OnChanged) OnChanged();
  }
}

void TIRCUserList::Changed() {
  if (updateDepth_ > 0) {
    changePending_ = true;
    return;
  }
  if (OnChanged) OnChanged();
}

void TIRCUserList::RowChanged(int row) {
  if (updateDepth_ > 0) {
    changePending_ = true;
    return;
  }
  if (OnRowChanged) OnRowChanged(row);
}

// ---------------------------------------------------------------------------
// TIRCUserList: view state

int TIRCUserList::FocusedIndex() const { return focusedId_ == kNone ? -1 : PositionOf(focusedId_); }

int TIRCUserList::VisibleRows() const { return std::max(1, paneHeight_ / itemsHeight_); }

int TIRCUserList::PaintedRows() const {
  if (topIndex_ < 0) return 0;
  const int fit = (paneHeight_ + itemsHeight_ - 1) / itemsHeight_;
  return std::min(fit, Count() - topIndex_);
}

int TIRCUserList::RowAt(int y) const {
  if (y < 0 || topIndex_ < 0) return -1;
  const int index = topIndex_ + y / itemsHeight_;
  return index < Count() ? index : -1;
}

void TIRCUserList::SetItemsHeight(int pixels) {
  itemsHeight_ = std::max(1, pixels);
  ClampTopIndex();
  Changed();
}

void TIRCUserList::SetPaneHeight(int pixels) {
  paneHeight_ = std::max(0, pixels);
  const int before = topIndex_;
  ClampTopIndex();
  if (topIndex_ != before) Changed();
}

void TIRCUserList::ClampTopIndex() {
  if (order_.empty()) {
    topIndex_ = -1;
    return;
  }
  // No empty rows under the last member while the list is longer than the view.
  topIndex_ = std::max(0, std::min(topIndex_, Count() - VisibleRows()));
}

void TIRCUserList::SetTopIndex(int index) {
  if (order_.empty()) return;
  const int before = topIndex_;
  topIndex_ = std::clamp(index, 0, Count() - 1);
  ClampTopIndex();
  if (topIndex_ != before) Changed();
}

void TIRCUserList::ScrollLines(int delta) { SetTopIndex(topIndex_ + delta); }

void TIRCUserList::ScrollPages(int delta) { SetTopIndex(topIndex_ + delta * (VisibleRows() - 1)); }

void TIRCUserList::ScrollTo(int position) { SetTopIndex(position); }

void TIRCUserList::SelectOnly(int index) {
  for (TChannelUser& user : entries_) user.Selected = false;
  TChannelUser& user = At(index);
  user.Selected = true;
  selCount_ = 1;
  focusedId_ = order_[index];
}

void TIRCUserList::MousePress(int index, bool selects) {
  if (!selects || index < 0 || index >= Count()) return;
  SelectOnly(index);
  Changed();
}

bool TIRCUserList::TypeCharacter(char c) {
  if (!IsSearchCharacter(c)) return false;
  const char wanted = IRCUpperCase(c);
  const int start = focusedId_ == kNone ? 0 : PositionOf(focusedId_) + 1;
  for (int i = start; i < Count(); ++i) {
    const std::string& nick = At(i).Nick;
    if (nick.empty() || IRCUpperCase(nick[0]) != wanted) continue;
    SelectOnly(i);
    if (i > topIndex_)
      topIndex_ = i + 1 - VisibleRows();
    else if (i < topIndex_)
      topIndex_ = i;
    ClampTopIndex();
    Changed();
    return true;
  }
  return false;
}
