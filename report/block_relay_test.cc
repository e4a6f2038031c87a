#include "report/block_relay.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "textio/run_error.h"

namespace listvars {
namespace {

constexpr std::size_t kBlock = BlockRelay::kBlockBytes;

// Bytes put in pieces of every kind: short texts through append, a text
// longer than two blocks, and lines written at the cursor up to the limit.
std::string fillSome(BlockRelay& relay, int rounds) {
  std::string put;
  const std::string longText(2 * kBlock + 17, 'L');
  for (int round = 0; round < rounds; ++round) {
    const std::string text = "round " + std::to_string(round) + "\r\n";
    if (!relay.append(text)) return put;
    put += text;
    if (round % 7 == 3) {
      if (!relay.append(longText)) return put;
      put += longText;
    }
    for (int line = 0; line < 5000; ++line) {
      char* out = relay.cursor();
      for (int i = 0; i < 12; ++i) *out++ = static_cast<char>('a' + i);
      put.append(relay.cursor(), out);
      if (!relay.filled(out)) return put;
    }
  }
  return put;
}

TEST(BlockRelayTest, WritesWhatIsPutInOrderInFullBlocks) {
  for (const int threads : {1, 2}) {
    std::vector<std::string> written;
    std::string put;
    BlockRelay::run(
        threads, [&](std::string_view block) { written.emplace_back(block); },
        [&](BlockRelay& relay) { put = fillSome(relay, 40); });
    std::string all;
    for (std::size_t i = 0; i < written.size(); ++i) {
      all += written[i];
      if (i + 1 < written.size()) {
        EXPECT_GE(written[i].size(), kBlock) << threads << " threads";
        EXPECT_LE(written[i].size(), kBlock + BlockRelay::kSpareBytes);
      }
    }
    EXPECT_GT(written.size(), 3u);
    EXPECT_EQ(all, put) << threads << " threads";
  }
}

TEST(BlockRelayTest, NothingPutWritesNothing) {
  for (const int threads : {1, 2}) {
    int writes = 0;
    BlockRelay::run(
        threads, [&](std::string_view) { ++writes; }, [](BlockRelay&) {});
    EXPECT_EQ(writes, 0) << threads << " threads";
  }
}

// A write that fails ends the writing: no later block is written, the
// filler is told to stop, and the write's error comes out.
TEST(BlockRelayTest, AFailedWriteStopsTheFillerAndComesOut) {
  for (const int threads : {1, 2}) {
    for (const int failing : {0, 2}) {
      int writes = 0;
      std::string put;
      try {
        BlockRelay::run(
            threads,
            [&](std::string_view) {
              if (writes++ == failing) throw RunError(kDiskFull);
            },
            [&](BlockRelay& relay) { put = fillSome(relay, 400); });
        ADD_FAILURE() << "no error";
      } catch (const RunError& error) {
        EXPECT_EQ(error.number(), kDiskFull);
      }
      EXPECT_EQ(writes, failing + 1) << threads << " threads";
      // The filler stopped within the two blocks after the failed one.
      EXPECT_LT(put.size(), (failing + 4) * kBlock) << threads << " threads";
    }
  }
}

// What the filler raises comes out once the blocks it handed on are
// written; the writing thread does not wait for more.
TEST(BlockRelayTest, WhatTheFillerRaisesComesOutAfterItsBlocks) {
  for (const int threads : {1, 2}) {
    std::size_t written = 0;
    EXPECT_THROW(
        BlockRelay::run(
            threads, [&](std::string_view block) { written += block.size(); },
            [](BlockRelay& relay) {
              relay.append(std::string(3 * kBlock, 'x'));
              throw std::bad_alloc();
            }),
        std::bad_alloc);
    EXPECT_EQ(written, 3 * kBlock) << threads << " threads";
  }
}

}  // namespace
}  // namespace listvars
