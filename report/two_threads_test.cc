#include "report/two_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/allocation_count.h"

namespace listvars {
namespace {

TEST(TwoThreadsTest, RunsBothPartsOnTwoThreadsOrOneOnThisOne) {
  std::thread::id ran[2];
  runParts(2, [&](int part) { ran[part] = std::this_thread::get_id(); });
  EXPECT_EQ(ran[0], std::this_thread::get_id());
  EXPECT_NE(ran[1], std::thread::id());
  EXPECT_NE(ran[1], ran[0]);

  int calls = 0;
  runParts(1, [&](int part) { calls += part == 0 ? 1 : 100; });
  EXPECT_EQ(calls, 1);
}

// Where no thread can be had, for lack of memory as much as when the system
// refuses one, nothing is started and both parts run on this thread.
TEST(TwoThreadsTest, WithoutMemoryForAThreadBothPartsRunHere) {
  std::thread other;
  std::thread::id ran[2];
  startFailingAllocations();
  const bool started = startThread(other, [] {});
  runParts(2, [&](int part) { ran[part] = std::this_thread::get_id(); });
  stopFailingAllocations();
  EXPECT_FALSE(started);
  EXPECT_FALSE(other.joinable());
  EXPECT_EQ(ran[0], std::this_thread::get_id());
  EXPECT_EQ(ran[1], std::this_thread::get_id());
}

// Each side finishes whatever the other raised; the first side's error
// comes out before the second's.
TEST(TwoThreadsTest, RaisesWhatEitherSideRaisedOnceBothHaveEnded) {
  const struct {
    bool firstFails;
    bool secondFails;
    const char* raised;
  } kCases[] = {
      {true, false, "first"},
      {false, true, "second"},
      {true, true, "first"},
  };
  for (const auto& c : kCases) {
    bool firstEnded = false;
    bool secondEnded = false;
    try {
      runBoth(
          [&] {
            firstEnded = true;
            if (c.firstFails) throw std::runtime_error("first");
          },
          [&] {
            secondEnded = true;
            if (c.secondFails) throw std::runtime_error("second");
          });
      ADD_FAILURE() << "nothing was raised";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.raised);
    }
    EXPECT_TRUE(firstEnded && secondEnded) << c.raised;
  }
}

// Every item is done once. Each thread takes its half in order, then the
// other's from the end; one thread takes them all in order. The first
// half's items are slow, so the second thread, done first, takes some of
// them.
TEST(TwoThreadsTest, SharedItemsAreEachDoneOnce) {
  constexpr std::size_t kItems = 100;
  for (const int parts : {1, 2}) {
    std::mutex mutex;
    std::vector<std::size_t> taken[2];
    runShared(parts, kItems, [&](std::size_t item, int part) {
      {
        const std::lock_guard<std::mutex> lock(mutex);
        taken[part].push_back(item);
      }
      if (item < kItems / 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    std::vector<std::size_t> all = taken[0];
    all.insert(all.end(), taken[1].begin(), taken[1].end());
    std::sort(all.begin(), all.end());
    std::vector<std::size_t> each(kItems);
    std::iota(each.begin(), each.end(), std::size_t{0});
    EXPECT_EQ(all, each) << parts << " thread(s)";
    if (parts == 1) {
      EXPECT_EQ(taken[0], each);
      EXPECT_TRUE(taken[1].empty());
      continue;
    }
    for (const int part : {0, 1}) {
      const std::size_t first = part == 0 ? 0 : kItems / 2;
      const std::size_t end = part == 0 ? kItems / 2 : kItems;
      const std::vector<std::size_t>& items = taken[part];
      std::size_t own = 0;
      while (own < items.size() && items[own] >= first && items[own] < end) {
        EXPECT_EQ(items[own], first + own) << "part " << part;
        ++own;
      }
      for (std::size_t i = own; i < items.size(); ++i) {
        EXPECT_TRUE(items[i] < first || items[i] >= end) << "part " << part;
        if (i > own) {
          EXPECT_LT(items[i], items[i - 1]) << "part " << part;
        }
      }
    }
    EXPECT_GT(std::count_if(taken[1].begin(), taken[1].end(),
                            [](std::size_t item) { return item < kItems / 2; }),
              0);
  }
  int calls = 0;
  runShared(2, 0, [&](std::size_t, int) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace listvars
