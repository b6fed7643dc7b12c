#pragma once
// A sequence of member ids kept in display order, cut into chunks of at
// most kMaxChunk ids, so that inserting or removing one in the middle of a
// channel of tens of thousands moves a chunk's worth of ids instead of half
// the channel. Indexing finds the chunk by a binary search over their
// starting indices.
#include <cstdint>
#include <vector>

class TChunkedOrder {
 public:
  static constexpr int kMaxChunk = 1024;

  int size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::uint32_t operator[](int index) const {
    const int chunk = ChunkOf(index);
    return chunks_[chunk][index - starts_[chunk]];
  }
  void insert(int index, std::uint32_t id);  // 0 <= index <= size()
  void erase(int index);                     // 0 <= index < size()
  // Moves the id at `from` so that it ends up at index `to`.
  void move(int from, int to);
  void clear();

  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const auto& chunk : chunks_)
      for (std::uint32_t id : chunk) visit(id);
  }

 private:
  int ChunkOf(int index) const;
  void Restart(int fromChunk);

  std::vector<std::vector<std::uint32_t>> chunks_;
  std::vector<int> starts_;  // index of each chunk's first id
  int size_ = 0;
};
