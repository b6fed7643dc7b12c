/*
 * Tracks the batches a server opens and closes. Take opens a batch on "+ref", keeping its kind
 * and, for a netsplit or netjoin, the two server names, and hands the batch back when "-ref"
 * closes it. Holding and InPlayback find the open batch a line names through its "batch" tag. Hold
 * groups each held nick under its window, and the caller counts the line with LineHeld. TakeAll
 * empties the list when the connection ends.
 */
#include "irc/protocol/batches.h"

#include <algorithm>

#include "config/names.h"
#include "irc/protocol/irc_event.h"

namespace {

TBatches::Kind KindOf(std::string_view type) {
  // Batch types are case-sensitive names; the two have no vendor prefix.
  if (type == "netsplit") return TBatches::Kind::Netsplit;
  if (type == "netjoin") return TBatches::Kind::Netjoin;
  if (type == "chathistory" || type == "znc.in/playback") return TBatches::Kind::Playback;
  return TBatches::Kind::Other;
}

std::string ServerName(std::string_view name) {
  // Keeps at most kMostServerBytes bytes of a server name, so a 300-byte name is stored as its
  // first 256.
  return std::string(name.substr(0, TBatches::kMostServerBytes));
}

}  // namespace

std::optional<TBatches::Batch> TBatches::Take(const TIRCEvent& event) {
  const std::string_view word = event.Param(1);
  // The word is the sign followed by the reference, which must be 1 to kMostReferenceBytes bytes
  // long: "+" alone, or a 66-byte word, is ignored.
  if (word.size() < 2 || word.size() > 1 + kMostReferenceBytes) return std::nullopt;
  const std::string_view reference = word.substr(1);
  auto open = std::find_if(open_.begin(), open_.end(), [&](const Batch& b) { return b.reference == reference; });
  if (word[0] == '-') {
    if (open == open_.end()) return std::nullopt;
    Batch closed = std::move(*open);
    open_.erase(open);
    return closed;
  }
  // A reference already open is not opened twice: its lines stay with the
  // first, which its end closes.
  if (word[0] != '+' || open != open_.end() || open_.size() >= kMostOpen) return std::nullopt;
  Batch batch;
  batch.reference = std::string(reference);
  batch.kind = KindOf(event.Param(2));
  if (batch.kind == Kind::Netsplit || batch.kind == Kind::Netjoin) {
    batch.from = ServerName(event.Param(3));
    batch.to = ServerName(event.Param(4));
  }
  open_.push_back(std::move(batch));
  return std::nullopt;
}

TBatches::Batch* TBatches::Holding(const TIRCEvent& event, Kind kind) {
  if (open_.empty() || event.Tags().empty()) return nullptr;
  const std::optional<std::string> reference = event.Tag("batch");
  if (!reference) return nullptr;
  for (Batch& batch : open_)
    if (batch.reference == *reference) return batch.kind == kind && batch.held < kMostHeld ? &batch : nullptr;
  return nullptr;
}

bool TBatches::InPlayback(const TIRCEvent& event) const {
  if (open_.empty() || event.Tags().empty()) return false;
  const std::optional<std::string> reference = event.Tag("batch");
  if (!reference) return false;
  for (const Batch& batch : open_)
    if (batch.reference == *reference) return batch.kind == Kind::Playback;
  return false;
}

void TBatches::Hold(Batch& batch, const std::string& window, const std::string& nick) {
  auto it = std::find_if(batch.windows.begin(), batch.windows.end(),
                         [&](const auto& w) { return SameName(w.first, window); });
  // A window's first line appends it, so windows keep the order their first lines came in.
  if (it == batch.windows.end()) it = batch.windows.insert(batch.windows.end(), {window, {}});
  it->second.push_back(nick);
}

std::vector<TBatches::Batch> TBatches::TakeAll() {
  // Cleared after the move, since a moved-from vector is left valid but unspecified.
  std::vector<Batch> all = std::move(open_);
  open_.clear();
  return all;
}
