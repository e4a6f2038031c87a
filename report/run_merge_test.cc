#include "report/run_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace listvars {
namespace {

// Rows in blocks, as the usage table hands them over: the blocks, where
// each begins, and where a row is below the one before it.
struct Blocks {
  std::vector<std::vector<PackedKey>> blocks;
  std::vector<std::size_t> starts = {0};
  std::vector<std::size_t> runStarts;
};

// A row for the number `n`, ordered as the numbers are: four numbers in
// turn share a label (the head) and differ by their variable (the top of
// the tail), so that runs meet with rows of one label. The length byte
// keeps a row off the empty text.
PackedKey rowOf(std::uint64_t n) {
  return PackedKey(n / 4, static_cast<std::uint32_t>(n % 4) << 24 | 10);
}

// `values` cut into blocks of the given sizes (the last one repeated).
Blocks blocksOf(const std::vector<std::uint64_t>& values,
                const std::vector<std::size_t>& sizes) {
  Blocks result;
  std::size_t next = 0;
  for (std::size_t b = 0; next < values.size(); ++b) {
    const std::size_t size =
        std::min(sizes[std::min(b, sizes.size() - 1)], values.size() - next);
    std::vector<PackedKey>& block = result.blocks.emplace_back();
    for (std::size_t i = next; i < next + size; ++i) {
      block.push_back(rowOf(values[i]));
      if (i > 0 && values[i] < values[i - 1]) result.runStarts.push_back(i);
    }
    next += size;
    result.starts.push_back(next);
  }
  return result;
}

// The rows `from` to `to` of `values`, sorted, each once.
std::vector<PackedKey> sortedOnce(const std::vector<std::uint64_t>& values,
                                  std::size_t from, std::size_t to) {
  std::vector<PackedKey> rows;
  for (std::size_t i = from; i < to; ++i) rows.push_back(rowOf(values[i]));
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

std::string textOf(const std::vector<PackedKey>& rows) {
  std::string text;
  for (const PackedKey& row : rows) {
    text += std::to_string(row.head()) + "." +
            std::to_string(row.tail() >> 24) + " ";
  }
  return text;
}

std::vector<PackedKey> mergedRows(Blocks& input, std::size_t from,
                                  std::size_t to) {
  std::vector<PackedKey> out(to - from);
  out.resize(mergeRuns(input.blocks, input.starts, input.runStarts, from, to,
                       out.data()));
  return out;
}

TEST(RunMergeTest, RankRowsSortsTheRowsOfOneLabelKeepingEachOnce) {
  const std::vector<std::vector<std::uint32_t>> kCases = {
      {},
      {0x41000009},
      {0x41000009, 0x4142000A, 0x42000009},
      {0xFF00000A, 0x4142000A, 0x41000009, 0x00000008},
      {0x41000009, 0x41000009, 0x41000009},
      {7, 3, 7, 1, 3, 9, 1, 1, 0xFFFF0000, 2, 9, 5, 4, 8, 6, 7},
  };
  constexpr std::uint64_t kHead = 0x3030312E30303220;  // "001.002 "
  for (std::vector<std::uint32_t> tails : kCases) {
    std::vector<PackedKey> rows(tails.size());
    rows.resize(rankRows<16>(kHead, tails.data(), tails.size(), rows.data()));
    std::sort(tails.begin(), tails.end());
    tails.erase(std::unique(tails.begin(), tails.end()), tails.end());
    std::vector<std::uint32_t> got;
    for (const PackedKey& row : rows) {
      EXPECT_EQ(row.head(), kHead);
      got.push_back(row.tail());
    }
    EXPECT_EQ(got, tails);
  }
}

TEST(RunMergeTest, MergesTheRunsOfARangeKeepingEachRowOnce) {
  const struct {
    const char* what;
    std::vector<std::uint64_t> values;
    std::vector<std::size_t> blockSizes;
    std::size_t from;
    std::size_t to;
  } kCases[] = {
      {"one ascending run", {1, 2, 3, 5, 8}, {8}, 0, 5},
      {"repeats within a run", {1, 1, 2, 2, 2, 3}, {4}, 0, 6},
      {"a run over three blocks", {1, 2, 3, 4, 5, 6, 7}, {2, 3, 2}, 0, 7},
      {"runs starting inside blocks", {5, 6, 1, 2, 7, 3, 4, 9}, {3, 4}, 0, 8},
      {"labels that start again", {1, 2, 3, 4, 1, 2, 3, 4, 1, 3}, {3}, 0, 10},
      {"every row its own run", {9, 8, 7, 6, 5, 4, 3, 2, 1}, {2}, 0, 9},
      {"a range within blocks", {4, 5, 6, 1, 2, 3, 0, 7}, {3}, 1, 7},
      {"a block of many runs, sorted first",
       {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 4, 3, 2, 1},
       {2, 12},
       0,
       14},
      {"a block of many runs that the range cuts",
       {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 4, 3, 2, 1},
       {14},
       2,
       13},
      {"a label in several runs", {8, 10, 12, 9, 11, 13, 8, 11, 15}, {9}, 0, 9},
      {"a label in several runs, over blocks",
       {4, 6, 9, 5, 7, 8, 4, 7, 10},
       {2, 3},
       0,
       9},
      {"a label in runs of one block each, beyond the rows ranked",
       std::vector<std::uint64_t>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2,
                                  3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1,
                                  2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0,
                                  1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3,
                                  0, 1, 2, 3, 0, 1, 2, 3, 3, 2, 1, 0, 4, 5},
       {4},
       0,
       74},
      {"a range of one row", {3, 2, 1}, {3}, 1, 2},
      {"an empty range", {3, 2, 1}, {3}, 2, 2},
  };
  for (const auto& c : kCases) {
    Blocks input = blocksOf(c.values, c.blockSizes);
    EXPECT_EQ(textOf(mergedRows(input, c.from, c.to)),
              textOf(sortedOnce(c.values, c.from, c.to)))
        << c.what;
  }
}

// A run start where the row is not below the one before it only costs a
// cursor; the rows come out the same.
TEST(RunMergeTest, RunStartsThatAreNotDescentsChangeNothing) {
  const std::vector<std::uint64_t> values = {1, 2, 3, 4, 2, 5, 6, 7, 8};
  Blocks input = blocksOf(values, {4});
  input.runStarts = {0, 1, 4, 6, 7, 8};
  EXPECT_EQ(textOf(mergedRows(input, 0, values.size())),
            textOf(sortedOnce(values, 0, values.size())));
}

// Two threads take the two ranges of one table, which here share a block of
// many runs: each sorts only its own rows of that block.
TEST(RunMergeTest, TwoRangesThatShareABlockEachSortOnlyTheirOwnRows) {
  // High and low numbers in turn: a new run at every other row.
  std::vector<std::uint64_t> values;
  for (std::uint64_t n = 0; n < 24; ++n) {
    values.push_back(100 - n);
    values.push_back(n);
  }
  for (const std::size_t middle : {21, 24, 27}) {
    Blocks input = blocksOf(values, {2, 46});
    EXPECT_EQ(textOf(mergedRows(input, 0, middle)),
              textOf(sortedOnce(values, 0, middle)))
        << middle;
    EXPECT_EQ(textOf(mergedRows(input, middle, values.size())),
              textOf(sortedOnce(values, middle, values.size())))
        << middle;
  }
}

// Blocks that the range holds whole are given back; one that holds rows
// outside it may still be read by the other thread and stays.
TEST(RunMergeTest, FreesTheBlocksThatLieWhollyWithinTheRange) {
  const std::vector<std::uint64_t> values = {7, 8, 9, 1, 2, 3, 4, 5, 6, 0};
  Blocks input = blocksOf(values, {2});  // blocks 0-1, 2-3, ..., 8-9
  mergedRows(input, 3, 9);
  std::vector<bool> freed;
  for (const auto& block : input.blocks) {
    freed.push_back(block.capacity() == 0);
  }
  EXPECT_EQ(freed, (std::vector<bool>{false, false, true, true, false}));
}

// Many rows in random order and random blocks, with labels that start
// again a few times or at every row, against a sort.
TEST(RunMergeTest, MatchesASortOfRandomRowsInRandomBlocks) {
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    const std::size_t count = 1 + random() % 3000;
    const std::uint64_t range = 1 + random() % 500;
    const std::size_t wraps = 1 + random() % 6;
    std::vector<std::uint64_t> values(count);
    for (std::uint64_t& value : values) value = random() % range;
    // Sorted pieces, as labels that start again give, in most rounds.
    if (round % 4 != 0) {
      for (std::size_t w = 0; w < wraps; ++w) {
        std::sort(values.begin() + w * count / wraps,
                  values.begin() + (w + 1) * count / wraps);
      }
    }
    std::vector<std::size_t> sizes;
    for (int b = 0; b < 8; ++b) sizes.push_back(1 + random() % 700);
    const std::size_t from = random() % (count + 1);
    const std::size_t to = from + random() % (count - from + 1);
    Blocks input = blocksOf(values, sizes);
    ASSERT_EQ(textOf(mergedRows(input, from, to)),
              textOf(sortedOnce(values, from, to)))
        << "round " << round;
  }
}

}  // namespace
}  // namespace listvars
