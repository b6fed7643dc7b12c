// The chunked order against a plain vector: random inserts, removals and
// moves across many chunk splits and merges keep the same sequence.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "irc/chunked_order.h"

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
      } else if (pick == 9 && size > 1) {
        const int from = static_cast<int>(random() % size);
        const int to = static_cast<int>(random() % size);
        order.move(from, to);
        const std::uint32_t id = model[from];
        model.erase(model.begin() + from);
        model.insert(model.begin() + to, id);
      } else {
        const int at = static_cast<int>(random() % (size + 1));
        order.insert(at, next);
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
  order.insert(0, 7);
  EXPECT_EQ(Contents(order), std::vector<std::uint32_t>{7});
}
