/*
 * Overfills a queue of capacity 3 and checks that the oldest item leaves both the contents and the
 * sum, and that Clear brings count and sum to 0.
 */
#include "experience/LimitedCapacityQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LimitedCapacityQueue, DropsTheOldestWhenFull) {
  LimitedCapacityQueue<qint32> queue(3);
  for (const qint32 item : {1, 2, 3, 4}) {
    queue.Enqueue(item);
    EXPECT_LE(queue.Count(), 3);
  }
  EXPECT_EQ(queue.Capacity(), 3);
  EXPECT_EQ(std::vector<qint32>(queue.begin(), queue.end()), (std::vector<qint32>{2, 3, 4}));
  EXPECT_EQ(queue.Sum(), 9);
  queue.Clear();
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_EQ(queue.Sum(), 0);
}

}  // namespace
