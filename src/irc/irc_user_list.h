#pragma once
// The channel window's nick list as plain data: its members in display order
// (ops, then voiced users, then everybody else, each group in IRC
// case-insensitive order), their flags and addresses, the selection and focus,
// and the scroll position the Qt view paints from. The view keeps no rule of
// its own; it reads rows from here and turns clicks, keys and scroll-bar moves
// into the calls below.
//
// Big channels (tens of thousands of members, a NAMES burst followed by a
// steady stream of joins, parts and nick changes) must not stall the window,
// so the members sit in a sorted array found by binary search, with a hash
// index by IRC-folded nick for lookups. The order reached is exactly the one a
// scan from the end of the list and neighbour swaps would give.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "irc/chunked_order.h"

struct TChannelUser {
  std::string Nick;
  std::string Address;  // user@host, empty until known
  bool Op = false;
  bool Voice = false;
  bool Selected = false;
};

// Multi-valued hash index from a nick (under IRC case folding) to entry ids.
// Open addressing with linear probing over (hash, id) pairs: eight bytes a
// slot, no node per entry, so a big channel costs a few hundred KiB here.
// It does not compare nicks itself: ForEachCandidate hands over every id whose
// stored hash equals the nick's, and the caller checks the nick. A nick may be
// held by more than one entry (the list keys members by nick and flags).
class TNickIndex {
 public:
  static std::uint32_t Hash(std::string_view nick);

  void Insert(std::uint32_t id, std::string_view nick);
  void Erase(std::uint32_t id, std::string_view nick);
  void Clear();
  std::size_t Size() const { return used_; }

  template <typename Visit>
  void ForEachCandidate(std::string_view nick, Visit visit) const {
    if (slots_.empty()) return;
    const std::uint32_t hash = Hash(nick);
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
};

class TIRCUserList {
 public:
  // What the icon cell of a row shows.
  enum class TRowIcon { None, Op, Voice, Normal };

  // --- Members -------------------------------------------------------------

  // Adds a member at its place in the order. When a member with an equal sort
  // key is already there (same nick under IRC case with the same prefix), that
  // member takes the new address and flags instead and keeps its nick. An
  // empty nick is ignored.
  void Add(const std::string& nick, const std::string& address, bool voiced, bool op);
  // Many members at once (names replies), with the outcome of adding them
  // one after another. When every key is new to the list and to the batch
  // (the usual case) they go in with one pass over the list instead of a
  // search and an insertion each.
  void AddMany(const std::vector<TChannelUser>& users);
  bool Remove(const std::string& nick);  // false when absent
  void Clear();
  bool Rename(const std::string& nick, const std::string& newNick);  // false when absent
  bool SetAddress(const std::string& nick, const std::string& address);
  // Both answer whether a flag changed. Any change of op clears voice, so a
  // de-op leaves the member unvoiced; voice is refused while op.
  bool SetOp(const std::string& nick, bool flag);
  bool SetVoice(const std::string& nick, bool flag);

  // First member in list order whose nick equals in IRC case, or none.
  // Pointers and references to a member stay valid until it is removed.
  const TChannelUser* Find(const std::string& nick) const;
  // Index of that member in list order, -1 when absent.
  int IndexOf(const std::string& nick) const;
  bool GetInfo(const std::string& nick, std::string& address, bool& voice, bool& op) const;

  int Count() const { return static_cast<int>(order_.size()); }
  const TChannelUser& Item(int i) const;  // 0 <= i < Count()
  int OpCount() const { return opCount_; }
  int SelCount() const { return selCount_; }
  // The n-th selected member (from 0) in list order, or none.
  const TChannelUser* SelectedItem(int n) const;

  // "@nick" for an op (also when voiced too), "+nick" for a voiced member, else the nick.
  static std::string DisplayText(const TChannelUser& user);
  // Ops and voiced members always carry their icon; the others get the plain
  // icon only on a moderated channel, where having no voice matters.
  TRowIcon RowIcon(const TChannelUser& user) const;

  // A batch (a NAMES reply) holds repaints back: OnChanged fires once when
  // the outermost EndUpdate closes a batch in which anything changed.
  void BeginUpdate();
  void EndUpdate();

  // --- View state ----------------------------------------------------------

  // Set from the channel modes; true when "m" is on. The icons it affects are
  // repainted by whoever sets it.
  bool ModeratedChn = false;

  // Index of the first visible row; -1 while the list is empty.
  int TopIndex() const { return topIndex_; }
  // Index of the focused member, -1 when none. The focus follows the member
  // when it moves in the order.
  int FocusedIndex() const;

  int ItemsHeight() const { return itemsHeight_; }
  void SetItemsHeight(int pixels);  // at least 1
  // Height in pixels of the area the rows are painted in.
  int PaneHeight() const { return paneHeight_; }
  void SetPaneHeight(int pixels);
  // Whole rows that fit in the pane, at least 1: the scroll bar's page.
  int VisibleRows() const;
  // Rows painted from TopIndex, counting a partly visible last one.
  int PaintedRows() const;
  // Member index of the row at a y offset in the pane, -1 below the last row.
  int RowAt(int y) const;
  // The scroll bar covers 0..ScrollMax() with a page of VisibleRows().
  int ScrollMax() const { return Count() > 0 ? Count() - 1 : 0; }

  void ScrollLines(int delta);  // line up (-1) / down (+1)
  void ScrollPages(int delta);  // by VisibleRows() - 1 rows a page
  void ScrollTo(int position);  // dragging the thumb

  // A press that selects (the view's left and right buttons) clears the
  // selection, then focuses and selects the member at index; other presses,
  // and presses below the rows, keep the selection.
  void MousePress(int index, bool selects);
  // Jumps to the next member after the focused one (from the top when none is
  // focused) whose nick begins with c, and makes it the only selected and the
  // focused member; no wrap-around. Only "-", "A".."_" and "a".."}" search.
  // Answers whether a member was found.
  bool TypeCharacter(char c);

  std::function<void()> OnChanged;            // the whole list needs repainting
  std::function<void(int row)> OnRowChanged;  // one row's text or icon changed

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  const TChannelUser& At(int index) const { return entries_[order_[index]]; }
  TChannelUser& At(int index) { return entries_[order_[index]]; }

  // Binary searches of the order by sort key.
  int UpperBound(std::string_view key) const;  // first larger
  int LowerBound(std::string_view key) const;  // first not smaller
  int PositionOf(std::uint32_t id) const;
  std::uint32_t FindId(std::string_view nick) const;  // first in list order, or kNone
  int FindPosition(std::string_view nick) const;

  std::uint32_t NewEntry(TChannelUser&& user, std::string&& weights);
  static std::string WeightsOf(const TChannelUser& user);
  // The member's place in the order: its id with the rank of its key.
  TChunkedOrder::Entry EntryOf(std::uint32_t id) const;
  std::string_view WeightsAt(int index) const { return weights_[order_[index]]; }
  void FreeEntry(std::uint32_t id);

  // Moves the member at index to its place after its key changed; answers the
  // new index.
  int Resort(int index);
  void KeyChanged(int index);
  void ClampTopIndex();
  void SetTopIndex(int index);
  void SelectOnly(int index);

  void Changed();
  void RowChanged(int row);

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
  int selCount_ = 0;
  std::uint32_t focusedId_ = kNone;

  int topIndex_ = -1;
  int itemsHeight_ = 17;
  int paneHeight_ = 0;

  int updateDepth_ = 0;
  bool changePending_ = false;
};
