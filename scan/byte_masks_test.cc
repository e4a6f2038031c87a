#include "scan/byte_masks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>

namespace listvars {
namespace {

using std::string_literals::operator""s;

// The mask that looking at one byte after the other gives.
std::uint64_t slowMask(const std::string& text, char byte) {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < text.size() && i < kMaskedBytes; ++i) {
    if (text[i] == byte) mask |= std::uint64_t{1} << i;
  }
  return mask;
}

TEST(ByteMasksTest, Examples) {
  const struct {
    std::string text;
    char byte;
    std::uint64_t expected;
  } kCases[] = {
      {"", '=', 0},
      {"=", '=', 1},
      {"A1==5", '=', 0b01100},
      {"A1<=5 B2>3", '>', std::uint64_t{1} << 8},
      // A zero byte is found where it stands, never in the padding of a
      // short last word.
      {"a\0b"s, '\0', 0b010},
      {"\xFF\x7F\x80"s, '\xFF', 0b001},
      {"\xFF\x7F\x80"s, '\x80', 0b100},
      {"\xFF\x7F\x80"s, '\x7F', 0b010},
      // Bytes past the 64th are not looked at.
      {std::string(64, '=') + "=", '=', ~std::uint64_t{0}},
      {std::string(63, ' ') + "==", '=', std::uint64_t{1} << 63},
  };
  for (const auto& c : kCases) {
    const char bytes[] = {c.byte};
    std::uint64_t masks[1];
    maskBytes(c.text, bytes, masks);
    EXPECT_EQ(masks[0], c.expected) << ::testing::PrintToString(c.text);
  }
}

// Every length from 0 to past 64, and bytes whose top bit is set, or that
// differ from the wanted one in a single bit, where a carry or a borrow
// between the bytes of a word would show.
TEST(ByteMasksTest, MatchesAByteByByteLookOnRandomTexts) {
  const std::string kBytes = "=<>!\0\x01\x7F\x80\xFF\xBD\x3C\x3E\x1D "s;
  std::mt19937 random(64);
  std::uniform_int_distribution<std::size_t> anyByte(0, kBytes.size() - 1);
  const char wanted[] = {'=', '<', '>', '!', '\0', '\x80', '\xFF'};
  for (std::size_t length = 0; length <= kMaskedBytes + 3; ++length) {
    for (int round = 0; round < 50; ++round) {
      std::string text(length, ' ');
      for (char& byte : text) byte = kBytes[anyByte(random)];
      std::uint64_t masks[std::size(wanted)];
      maskBytes(text, wanted, masks);
      for (std::size_t k = 0; k < std::size(wanted); ++k) {
        ASSERT_EQ(masks[k], slowMask(text, wanted[k]))
            << ::testing::PrintToString(text) << " byte " << int{wanted[k]};
      }
    }
  }
}

TEST(ByteMasksTest, LowestBitAndFirstBytes) {
  EXPECT_EQ(lowestBit(1), 0u);
  EXPECT_EQ(lowestBit(0b101000), 3u);
  EXPECT_EQ(lowestBit(std::uint64_t{1} << 63), 63u);
  EXPECT_EQ(firstBytesMask(0), 0u);
  EXPECT_EQ(firstBytesMask(3), 0b111u);
  EXPECT_EQ(firstBytesMask(63), ~std::uint64_t{0} >> 1);
  EXPECT_EQ(firstBytesMask(64), ~std::uint64_t{0});
}

}  // namespace
}  // namespace listvars
