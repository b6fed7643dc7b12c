#pragma once
// A sequence of member ids kept in display order, cut into chunks of at
// most kMaxChunk ids, so that inserting or removing one in the middle of a
// channel of tens of thousands moves a chunk's worth of ids instead of half
// the channel. Indexing finds the chunk by a binary search over their
// starting indices.
//
// Each id carries a rank: a number that orders like the caller's sort key
// as far as it goes (the key's first bytes), so that a search compares
// numbers lying side by side in a chunk and looks at whole keys only where
// ranks tie.
#include <algorithm>
#include <cstdint>
#include <vector>

class TChunkedOrder {
 public:
  static constexpr int kMaxChunk = 1024;

  // (Sixteen bytes of key would hold more nicks whole, but the larger
  // entries made the searches slower, not faster.)
  struct Entry {
    std::uint64_t rank = 0;
    std::uint32_t id = 0;
  };

  int size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::uint32_t operator[](int index) const { return At(index).id; }
  const Entry& At(int index) const {
    const int chunk = ChunkOf(index);
    return chunks_[chunk][index - starts_[chunk]];
  }
  void insert(int index, Entry entry);  // 0 <= index <= size()
  void erase(int index);                // 0 <= index < size()
  // A key that changed without moving its id.
  void SetRank(int index, std::uint64_t rank) {
    const int chunk = ChunkOf(index);
    chunks_[chunk][index - starts_[chunk]].rank = rank;
  }
  void clear();
  // The whole sequence at once, cut into half-full chunks.
  void Assign(const std::vector<Entry>& entries);

  // The index of the first entry for which `before` is false, when it is
  // true for every entry up to some point and false from there on (a sorted
  // sequence searched for a key). Chunks first, then within one.
  template <typename Before>
  int PartitionPoint(Before before) const {
    const auto chunk = std::partition_point(chunks_.begin(), chunks_.end(),
                                            [&](const std::vector<Entry>& c) { return before(c.back()); });
    if (chunk == chunks_.end()) return size_;
    const auto within = std::partition_point(chunk->begin(), chunk->end(), before);
    return starts_[chunk - chunks_.begin()] + static_cast<int>(within - chunk->begin());
  }

  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const auto& chunk : chunks_)
      for (const Entry& entry : chunk) visit(entry.id);
  }
  template <typename Visit>
  void ForEachEntry(Visit visit) const {
    for (const auto& chunk : chunks_)
      for (const Entry& entry : chunk) visit(entry);
  }

 private:
  int ChunkOf(int index) const;
  void Restart(int fromChunk);

  std::vector<std::vector<Entry>> chunks_;  // none of them empty
  std::vector<int> starts_;                 // index of each chunk's first id
  int size_ = 0;
};
