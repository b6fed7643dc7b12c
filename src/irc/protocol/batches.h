#pragma once
// The batches a server has open ("BATCH +ref type params" ... "BATCH -ref").
// Lines tagged with an open batch's reference belong to it. Only netsplits
// and netjoins change how their lines are shown: the quits (or joins) they
// carry still update the members one by one, but each window that knew
// someone of them shows one line for the whole batch when it ends, instead
// of one line a person. A bouncer's or server's playback of what the user
// missed (chathistory, znc.in/playback) is history whatever times its lines
// carry: they are shown as they come, but never acted upon. Every other kind
// (one nobody knows) is only remembered, so that its end is no unknown
// command: its lines are shown as they come, in order.
//
// Bounded against a server that opens batches and never ends them: past
// kMostOpen a new batch is not opened (its lines then name no open batch
// and are ordinary lines), and past kMostHeld lines a netsplit or netjoin
// holds no more (the rest are shown one by one).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TIRCEvent;

class TBatches {
 public:
  static constexpr std::size_t kMostOpen = 16;
  static constexpr std::size_t kMostHeld = 1000;
  // A reference longer than this names no batch a server would open.
  static constexpr std::size_t kMostReferenceBytes = 64;
  // Server names kept of a netsplit or netjoin, in bytes each.
  static constexpr std::size_t kMostServerBytes = 256;

  enum class Kind { Netsplit, Netjoin, Playback, Other };

  struct Batch {
    std::string reference;
    Kind kind = Kind::Other;
    // The two servers a netsplit or netjoin is between.
    std::string from, to;
    // Who left or came back, by window (the target's name), in the order
    // the lines came.
    std::vector<std::pair<std::string, std::vector<std::string>>> windows;
    std::size_t held = 0;
  };

  // "BATCH +ref type params..." or "BATCH -ref". A closing line answers the
  // batch it closed; any other line, and the end of a batch that was never
  // opened here, answers nothing.
  std::optional<Batch> Take(const TIRCEvent& event);

  // The open netsplit or netjoin (of that kind) the line belongs to, when it
  // can still hold a line; none otherwise.
  Batch* Holding(const TIRCEvent& event, Kind kind);
  // Whether the line belongs to an open playback.
  bool InPlayback(const TIRCEvent& event) const;
  // The line's person, in one window, for the batch's closing line. Call
  // once a line (after Holding) for each window, then LineHeld.
  static void Hold(Batch& batch, const std::string& window, const std::string& nick);
  static void LineHeld(Batch& batch) { ++batch.held; }

  // The connection ended: every batch still open, for a last look, and none
  // open any more.
  std::vector<Batch> TakeAll();
  std::size_t OpenCount() const { return open_.size(); }

 private:
  std::vector<Batch> open_;
};
