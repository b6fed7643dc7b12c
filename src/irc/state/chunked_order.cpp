/*
 * Keeps two vectors in step: chunks_ holds the entries and starts_ holds each chunk's first
 * overall index. Every change edits one chunk, then Restart recomputes starts_ from that chunk
 * onward; the chunks before it keep their starts. ChunkOf maps an overall index to its chunk by
 * binary search over starts_. insert splits a chunk once it passes kMaxChunk, erase drops a chunk
 * once it empties, and Assign builds half-full chunks.
 */
#include "irc/state/chunked_order.h"

#include <algorithm>
#include <cassert>

int TChunkedOrder::ChunkOf(int index) const {
  assert(index >= 0 && index < size_);
  // The last chunk whose start is not after the index.
  const auto it = std::upper_bound(starts_.begin(), starts_.end(), index);
  // With starts {0, 512, 1024}, index 700 finds 1024 at position 2, so the result is chunk 1;
  // index 512 gives chunk 1 as well.
  return static_cast<int>(it - starts_.begin()) - 1;
}

void TChunkedOrder::Restart(int fromChunk) {
  starts_.resize(chunks_.size());
  // The resize follows a split or a dropped chunk. A run starting at chunk c continues from where
  // chunk c-1 ends; earlier starts are still correct.
  int start = fromChunk > 0 ? starts_[fromChunk - 1] + static_cast<int>(chunks_[fromChunk - 1].size()) : 0;
  for (std::size_t c = static_cast<std::size_t>(fromChunk); c < chunks_.size(); ++c) {
    starts_[c] = start;
    start += static_cast<int>(chunks_[c].size());
  }
}

void TChunkedOrder::insert(int index, Entry entry) {
  assert(index >= 0 && index <= size_);
  if (chunks_.empty()) {
    chunks_.emplace_back();
    starts_.push_back(0);
  }
  // At the very end the id goes into the last chunk.
  const int chunk = index == size_ ? static_cast<int>(chunks_.size()) - 1 : ChunkOf(index);
  std::vector<Entry>& ids = chunks_[chunk];
  ids.insert(ids.begin() + (index - starts_[chunk]), entry);
  ++size_;
  // With kMaxChunk 1024, a chunk that reaches 1025 keeps its first 512 ids, and the other 513
  // become a new chunk right after it.
  if (static_cast<int>(ids.size()) > kMaxChunk) {
    // Split in halves, so both have room to grow.
    std::vector<Entry> tail(ids.begin() + kMaxChunk / 2, ids.end());
    ids.resize(kMaxChunk / 2);
    chunks_.insert(chunks_.begin() + chunk + 1, std::move(tail));
  }
  Restart(chunk + 1);
}

void TChunkedOrder::erase(int index) {
  const int chunk = ChunkOf(index);
  std::vector<Entry>& ids = chunks_[chunk];
  ids.erase(ids.begin() + (index - starts_[chunk]));
  --size_;
  // This keeps every chunk non-empty, which ChunkOf and PartitionPoint (via back()) rely on.
  // Restart(chunk) then starts at whichever chunk now sits in that slot, or does nothing if it was
  // the last.
  if (ids.empty()) chunks_.erase(chunks_.begin() + chunk);
  Restart(chunk);
}

void TChunkedOrder::clear() {
  chunks_.clear();
  starts_.clear();
  size_ = 0;
}

void TChunkedOrder::Assign(const std::vector<Entry>& entries) {
  clear();
  // With 2500 entries this gives chunks of 512, 512, 512, 512 and 452.
  for (std::size_t from = 0; from < entries.size(); from += kMaxChunk / 2) {
    const std::size_t to = std::min(entries.size(), from + kMaxChunk / 2);
    chunks_.emplace_back(entries.begin() + static_cast<std::ptrdiff_t>(from),
                         entries.begin() + static_cast<std::ptrdiff_t>(to));
  }
  size_ = static_cast<int>(entries.size());
  Restart(0);
}
