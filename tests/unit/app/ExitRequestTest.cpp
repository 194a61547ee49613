/*
 * Checks that an exit request keeps the first code it gets, in sequence and under concurrent
 * requests.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "app/ExitRequest.h"

TEST(ExitRequestTest, TheFirstRequestFixesTheCode) {
  ExitRequest exit;
  EXPECT_EQ(exit.Code(), std::nullopt);
  EXPECT_TRUE(exit.Request(1));
  EXPECT_FALSE(exit.Request(0));
  EXPECT_FALSE(exit.Request(5));
  EXPECT_EQ(exit.Code(), 1);
}

TEST(ExitRequestTest, ExactlyOneOfManyThreadsFixesTheCode) {
  ExitRequest exit;
  std::atomic<int> winners = 0;
  std::vector<std::thread> threads;
  // Each thread asks with its own code, 0 to 7; only an accepted request counts 1.
  for (int code = 0; code < 8; ++code)
    threads.emplace_back([&, code] { winners += exit.Request(code) ? 1 : 0; });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(winners, 1);
  EXPECT_TRUE(exit.Code().has_value());
}
