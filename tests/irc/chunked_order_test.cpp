// The chunked order against a plain vector: random inserts and removals
// across many chunk splits and merges keep the same sequence, and a search
// finds the same place as one over the vector.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "irc/state/chunked_order.h"

namespace {

std::vector<std::uint32_t> Contents(const TChunkedOrder& order) {
  std::vector<std::uint32_t> ids;
  order.ForEach([&](std::uint32_t id) { ids.push_back(id); });
  return ids;
}

}  // namespace

TEST(ChunkedOrderTest, BehavesAsAPlainSequence) {
  std::mt19937 random(12345);
  TChunkedOrder order;
  std::vector<std::uint32_t> model;
  std::uint32_t next = 0;
  // Grow well past several chunks, then shrink to nothing, then grow again.
  for (int phase = 0; phase < 3; ++phase) {
    const int steps = phase == 1 ? 9000 : 6000;
    for (int step = 0; step < steps; ++step) {
      const int size = static_cast<int>(model.size());
      const int pick = static_cast<int>(random() % 10);
      if (phase == 1 ? (pick < 8 && size > 0) : (pick < 2 && size > 0)) {
        const int at = static_cast<int>(random() % size);
        order.erase(at);
        model.erase(model.begin() + at);
      } else {
        const int at = static_cast<int>(random() % (size + 1));
        order.insert(at, {{}, next});
        model.insert(model.begin() + at, next++);
      }
      ASSERT_EQ(order.size(), static_cast<int>(model.size()));
    }
    ASSERT_EQ(Contents(order), model) << "phase " << phase;
    for (int i = 0; i < static_cast<int>(model.size()); i += 97) ASSERT_EQ(order[i], model[i]) << i;
    if (!model.empty()) {
      EXPECT_EQ(order[0], model.front());
      EXPECT_EQ(order[order.size() - 1], model.back());
    }
  }
  order.clear();
  EXPECT_TRUE(order.empty());
  order.insert(0, {{}, 7});
  EXPECT_EQ(Contents(order), std::vector<std::uint32_t>{7});
}

// Ranks kept sorted (with runs of equal ones, as ties of whole keys would
// be) across many chunks: the partition point of every rank, and of values
// between them, is where std::partition_point over the vector puts it.
TEST(ChunkedOrderTest, PartitionPointMatchesAFlatSearch) {
  std::mt19937 random(777);
  TChunkedOrder order;
  std::vector<std::uint64_t> ranks;
  for (std::uint32_t id = 0; id < 5000; ++id) {
    const std::uint64_t rank = 2 * (random() % 1500);  // even: odd values fall between
    const auto at = std::upper_bound(ranks.begin(), ranks.end(), rank);
    order.insert(static_cast<int>(at - ranks.begin()), {rank, id});
    ranks.insert(at, rank);
  }
  for (int i = 0; i < 1000; ++i) order.erase(static_cast<int>(random() % order.size()));
  ranks.clear();
  for (int i = 0; i < order.size(); ++i) ranks.push_back(order.At(i).rank);
  ASSERT_TRUE(std::is_sorted(ranks.begin(), ranks.end()));
  for (std::uint64_t key = 0; key <= 3001; ++key) {
    const auto lower = [key](std::uint64_t r) { return r < key; };
    const auto upper = [key](std::uint64_t r) { return r <= key; };
    ASSERT_EQ(order.PartitionPoint([&](const TChunkedOrder::Entry& e) { return lower(e.rank); }),
              std::partition_point(ranks.begin(), ranks.end(), lower) - ranks.begin())
        << key;
    ASSERT_EQ(order.PartitionPoint([&](const TChunkedOrder::Entry& e) { return upper(e.rank); }),
              std::partition_point(ranks.begin(), ranks.end(), upper) - ranks.begin())
        << key;
  }
}
