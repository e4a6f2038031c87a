#include "threads/two_threads.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace listvars
