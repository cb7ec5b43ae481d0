#include "core/task_threads.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace mirevo {
namespace {

// The answer a task gives must let its caller start the next one: a caller that hears back and
// starts again at once must never find the slot still taken.
TEST(TaskThreads, ThenRunsOnceTheSlotIsFreeAndJoinStillWaitsForIt) {
  std::atomic<int> answered = 0;
  std::promise<bool> next_started;
  {
    TaskThreads threads(1);
    ASSERT_TRUE(threads.start([] {}, [&] {
      next_started.set_value(threads.start([] {}, [&] { ++answered; }));
      ++answered;
    }));
    EXPECT_TRUE(next_started.get_future().get());
    threads.join();
    EXPECT_EQ(answered, 2);
    EXPECT_FALSE(threads.start([] {}));
  }
}

}  // namespace
}  // namespace mirevo
