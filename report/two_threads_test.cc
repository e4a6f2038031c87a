#include "report/two_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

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

// Every item is done once; when items take a while, both threads take
// some. One thread does them all.
TEST(TwoThreadsTest, SharedItemsAreEachDoneOnce) {
  for (const int parts : {1, 2}) {
    std::atomic<int> done[100] = {};
    std::atomic<int> byPart[2] = {};
    runShared(parts, 100, [&](std::size_t item, int part) {
      ++done[item];
      ++byPart[part];
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    for (const std::atomic<int>& count : done) EXPECT_EQ(count, 1) << parts;
    EXPECT_EQ(byPart[0] + byPart[1], 100);
    EXPECT_GT(byPart[0], 0) << parts;
    EXPECT_EQ(byPart[1] > 0, parts == 2);
  }
  int calls = 0;
  runShared(2, 0, [&](std::size_t, int) { ++calls; });
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace listvars
