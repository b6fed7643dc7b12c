#pragma once
// A channel's members in display order (ops, then voiced users, then
// everybody else, each group in IRC case-insensitive order), with their flags
// and addresses. Whoever shows them (the nick list's view model) hears of each
// change by rows through TMembersObserver and reads rows from here.
//
// Big channels (tens of thousands of members, a NAMES burst followed by a
// steady stream of joins, parts and nick changes) must not stall the client,
// so the members sit in a sorted array found by binary search, with a hash
// index by IRC-folded nick for lookups. The order reached is exactly the one a
// scan from the end of the list and neighbour swaps would give.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "irc/state/chunked_order.h"

struct TChannelUser {
  std::string Nick;
  std::string Address;  // user@host, empty until known
  bool Op = false;
  bool Voice = false;
  // Gone away, as the server told (away-notify, or a who reply's flags). It
  // is no part of the sort key: the member keeps its row.
  bool Away = false;
  // The member modes held, one bit for each of the server's marks in its
  // order (bit 0 the highest: founder on a server with "~&@%+"), "o" and
  // "v" among them. Op stands for "o" or any mode above it, Voice for "v".
  // Zero for a member added by its flags alone.
  std::uint8_t Ranks = 0;
  // When the member last spoke in the channel, as a count of the channel's
  // messages (0: not since the list was filled); for Tab's order.
  std::uint32_t LastSpoke = 0;
  // The mark shown before the nick when the highest mode held is neither
  // op nor voice ("~", "&", "%"); 0 otherwise.
  char Mark = 0;
  // The services account the member is logged in with (extended-join,
  // account-notify); empty when none or not known. Not in the sort key.
  std::string Account{};
};

// Multi-valued hash index from a nick (under IRC case folding) to entry ids.
// Open addressing with linear probing over (hash, id) pairs: eight bytes a
// slot, no node per entry, so a big channel costs a few hundred KiB here.
// It does not compare nicks itself: ForEachCandidate hands over every id whose
// stored hash equals the nick's, and the caller checks the nick. A nick may be
// held by more than one entry (the list keys members by nick and flags).
class TNickIndex {
 public:
  // Under ascii only the letters fold; else "{|}" fold with "[\]" too.
  static std::uint32_t Hash(std::string_view nick, bool asciiCase);
  // Set while empty.
  void SetAsciiCase(bool on) {
    if (used_ == 0) asciiCase_ = on;
  }
  bool AsciiCase() const { return asciiCase_; }

  void Insert(std::uint32_t id, std::string_view nick);
  void Erase(std::uint32_t id, std::string_view nick);
  void Clear();
  std::size_t Size() const { return used_; }

  template <typename Visit>
  void ForEachCandidate(std::string_view nick, Visit visit) const {
    if (slots_.empty()) return;
    const std::uint32_t hash = Hash(nick, asciiCase_);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask; slots_[i].id != kFree; i = (i + 1) & mask)
      if (slots_[i].hash == hash) visit(slots_[i].id);
  }

 private:
  static constexpr std::uint32_t kFree = UINT32_MAX;
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t id = kFree;
  };
  void Grow();
  void Place(Slot slot);

  std::vector<Slot> slots_;  // size is zero or a power of two
  std::size_t used_ = 0;
  bool asciiCase_ = false;
};

// What a view of the members hears, right after each change. Rows are list
// indexes after the change (a removed member's row is where it stood).
// Member ids stay the member's until it is removed, then may be reused; a
// view keys what it keeps per member (selection, focus) by id.
class TMembersObserver {
 public:
  virtual void MemberInserted(int row) = 0;
  virtual void MemberRemoved(int row, std::uint32_t id) = 0;
  // Flags or address changed and the member kept its row.
  virtual void MemberChanged(int row) = 0;
  virtual void MemberMoved(int from, int to) = 0;
  // Many newcomers go in at once (names replies): rows are not told one by
  // one. Before the merge, the rows are still as they were.
  virtual void MembersMerging() = 0;
  virtual void MembersMerged() = 0;
  virtual void MembersCleared() = 0;

 protected:
  ~TMembersObserver() = default;
};

class TChannelMembers {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  TChannelMembers() = default;
  TChannelMembers(const TChannelMembers&) = delete;
  TChannelMembers& operator=(const TChannelMembers&) = delete;

  // One observer at most; nullptr for none.
  void SetObserver(TMembersObserver* observer) { observer_ = observer; }

  // The server's member modes, highest first, and their marks ("qaohv" and
  // "~&@%+"); "ov" and "@+" until told. Set while the list is empty: the
  // members' ranks are bits of this order.
  void SetPrefixes(const std::string& modes, const std::string& marks);
  const std::string& PrefixModes() const { return prefixModes_; }
  // The server compares nicks under ascii (CASEMAPPING=ascii): "[a]" and
  // "{a}" are two members. Else, and until told, they are one. Set while
  // the list is empty. The display order stays the IRC one either way.
  void SetAsciiCase(bool on);
  // Whether two nicks name one member under the list's rule.
  bool SameNick(std::string_view a, std::string_view b) const;

  // Adds a member at its place in the order. When a member with an equal sort
  // key is already there (same nick under IRC case with the same prefix), that
  // member takes the new address and flags instead and keeps its nick. An
  // empty nick is ignored. Ranks, when given, say every mode the member
  // holds (and then decide op and voice).
  void Add(const std::string& nick, const std::string& address, bool voiced, bool op, std::uint8_t ranks = 0);
  // Many members at once (names replies), with the outcome of adding them
  // one after another. When every key is new to the list and to the batch
  // (the usual case) they go in with one pass over the list instead of a
  // search and an insertion each.
  void AddMany(const std::vector<TChannelUser>& users);
  bool Remove(const std::string& nick);  // false when absent
  void Clear();
  bool Rename(const std::string& nick, const std::string& newNick);  // false when absent
  bool SetAddress(const std::string& nick, const std::string& address);  // false when absent
  // Both answer whether a flag changed. Any change of op clears voice, so a
  // de-op leaves the member unvoiced; voice is refused while op.
  bool SetOp(const std::string& nick, bool flag);
  bool SetVoice(const std::string& nick, bool flag);
  // A member mode other than op and voice ("q", "a", "h" on servers that
  // have them) given or taken; answers whether the member's ranks changed.
  bool SetRank(const std::string& nick, char mode, bool on);
  // Marks every member of that nick as away or back; answers whether any
  // changed. Each changed row is told, where it stands.
  bool SetAway(const std::string& nick, bool away);
  // The member spoke: it becomes the latest speaker. One lookup, nothing
  // told to the view.
  void NoteSpeaker(const std::string& nick);
  // The same for the account ("" for none).
  bool SetAccount(const std::string& nick, const std::string& account);

  // First member in list order whose nick equals in IRC case, or none.
  // Pointers and references to a member stay valid until it is removed.
  const TChannelUser* Find(const std::string& nick) const;
  // Index of that member in list order, -1 when absent.
  int IndexOf(const std::string& nick) const;

  int Count() const { return static_cast<int>(order_.size()); }
  bool Empty() const { return order_.empty(); }
  const TChannelUser& Item(int i) const;  // 0 <= i < Count()
  int OpCount() const { return opCount_; }

  // The member at a row by id, and back.
  std::uint32_t IdAt(int row) const { return order_[row]; }
  int RowOf(std::uint32_t id) const;
  const TChannelUser& ById(std::uint32_t id) const { return entries_[id]; }
  // Ids are below this.
  std::size_t IdLimit() const { return entries_.size(); }

 private:
  const TChannelUser& At(int index) const { return entries_[order_[index]]; }
  TChannelUser& At(int index) { return entries_[order_[index]]; }

  // Binary searches of the order by sort key.
  int UpperBound(std::string_view key) const;  // first larger
  int LowerBound(std::string_view key) const;  // first not smaller
  std::uint32_t FindId(std::string_view nick) const;  // first in list order, or kNone
  int FindPosition(std::string_view nick) const;

  std::uint32_t NewEntry(TChannelUser&& user, std::string&& weights);
  std::string WeightsOf(const TChannelUser& user) const;
  void AddSettled(const std::vector<TChannelUser>& users);
  // Op, voice and the mark from the ranks.
  void Settle(TChannelUser& user) const;
  void RanksFromFlags(TChannelUser& user) const;
  std::uint8_t RankBit(char mode) const;
  // The member's place in the order: its id with the rank of its key.
  TChunkedOrder::Entry EntryOf(std::uint32_t id) const;
  std::string_view WeightsAt(int index) const { return weights_[order_[index]]; }
  void FreeEntry(std::uint32_t id);

  // Moves the member at index to its place after its key changed, and tells
  // the observer where it went.
  void KeyChanged(int index);

  // By id; ids of removed members are reused. A deque grows without moving
  // members (references stay valid) and without the spare half a doubling
  // vector keeps.
  std::deque<TChannelUser> entries_;
  std::vector<std::uint32_t> freeIds_;
  TChunkedOrder order_;  // ids in display order
  // By id: each member's sort key as NameWeights, so that the searches
  // compare bytes instead of folding and weighing both nicks every time.
  std::vector<std::string> weights_;
  TNickIndex index_;
  int opCount_ = 0;
  std::uint32_t messages_ = 0;
  TMembersObserver* observer_ = nullptr;
  std::string prefixModes_ = "ov";
  std::string prefixMarks_ = "@+";
};
