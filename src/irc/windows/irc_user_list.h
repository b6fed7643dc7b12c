#pragma once
// A nick list as the view paints it (a channel window's members, the server
// window's friends online): the rows come from a member store
// (TChannelMembers), and this keeps what is about showing them: the
// selection and focus, the scroll position and the repaints they call for. The view keeps no rule of its own; it reads rows
// from here and turns clicks, keys and scroll-bar moves into the calls below.
//
// It hears of member changes row by row (as the store's observer, or from
// the channel window that observes the channel); a big channel's steady
// stream of joins and parts then costs a few index adjustments each, never a
// pass over the list.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "irc/state/channel_members.h"

class TIRCUserList : public TMembersObserver {
 public:
  // What the icon cell of a row shows.
  enum class TRowIcon { None, Op, HalfOp, Voice, Normal };

  explicit TIRCUserList(const TChannelMembers& members);
  virtual ~TIRCUserList() = default;
  TIRCUserList(const TIRCUserList&) = delete;
  TIRCUserList& operator=(const TIRCUserList&) = delete;

  // --- Rows ------------------------------------------------------------------

  int Count() const { return members_.Count(); }
  const TChannelUser& Item(int i) const { return members_.Item(i); }  // 0 <= i < Count()
  // Index of the first member of that nick in IRC case, -1 when absent.
  int IndexOf(const std::string& nick) const { return members_.IndexOf(nick); }
  bool IsSelected(int i) const { return Selected(members_.IdAt(i)); }
  int SelCount() const { return selCount_; }
  // The n-th selected member (from 0) in list order, or none.
  const TChannelUser* SelectedItem(int n) const;

  // The nick after the mark of the highest mode the member holds: "~nick"
  // for a founder, "@nick" for an op (also when voiced too), "%nick" for a
  // half-op, "+nick" for a voiced member; else the nick.
  static std::string DisplayText(const TChannelUser& user);
  // What the nick list tells of a member held under the mouse: the nick,
  // its user@host when known, and the account it is logged in with, one a
  // line.
  static std::string ToolTip(const TChannelUser& user);
  // Ops (founders and admins too), half-ops and voiced members always
  // carry their icon; the others get the plain
  // icon only on a moderated channel, where having no voice matters.
  TRowIcon RowIcon(const TChannelUser& user) const;
  // An away member's nick is drawn greyed, selected or not. A change of it
  // repaints the member's row alone.
  static bool Greyed(const TChannelUser& user) { return user.Away; }
  // The channel's moderated mode, as the window tells it; repaints the
  // plain icons when it changes.
  void SetModerated(bool moderated);

  // A batch holds repaints back: OnChanged fires once when the outermost
  // EndUpdate closes a batch in which anything changed.
  void BeginUpdate();
  void EndUpdate();

  // --- What the members did (handed on by the channel window) ---------------

  void MemberInserted(int row) override;
  void MemberRemoved(int row, std::uint32_t id) override;
  void MemberChanged(int row) override { RowChanged(row); }
  // The focus and selection go with the member.
  void MemberMoved(int, int) override { Changed(); }
  void MembersMerging() override;
  void MembersMerged() override;
  void MembersCleared() override;

  // --- Scrolling, selection and focus ---------------------------------------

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
  static constexpr std::uint32_t kNone = TChannelMembers::kNone;

  bool Selected(std::uint32_t id) const { return id < selected_.size() && selected_[id]; }
  void ClampTopIndex();
  void SetTopIndex(int index);
  void SelectOnly(int index);

  void Changed();
  void RowChanged(int row);

  const TChannelMembers& members_;
  bool moderated_ = false;
  // By member id: whether the member is selected. Ids are told free by
  // MemberRemoved before they are reused.
  std::vector<bool> selected_;
  int selCount_ = 0;
  std::uint32_t focusedId_ = kNone;
  // The member at the top while a merge runs, when the user works in the list.
  std::uint32_t mergeTopId_ = kNone;

  int topIndex_ = -1;
  int itemsHeight_ = 17;
  int paneHeight_ = 0;

  int updateDepth_ = 0;
  bool changePending_ = false;
};
