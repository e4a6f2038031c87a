#include "table/packed_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/key_texts.h"
#include "tests/shown_bytes.h"
#include "tests/text_operations.h"

namespace listvars {
namespace {

using std::string_literals::operator""s;

int signOf(int value) { return (value > 0) - (value < 0); }

int comparePacked(const PackedKey& a, const PackedKey& b) {
  if (a < b) return -1;
  if (b < a) return 1;
  return 0;
}

TEST(PackedKeyTest, OrdersLikeCompareTextOnChosenPairs) {
  const struct {
    std::string a;
    std::string b;
  } kCases[] = {
      {"", " "},
      {"", "\0"s},
      {"A", "A\0"s},
      {"A\0"s, "A\0\0"s},
      {"A\0 001.002"s, "A 001.002"},
      {"A 001.002", "A  001.001"},
      {"A 001.002", "AB 001.001"},
      {"AB 001.002", "AB 001.002"},
      {"Z 001.001", "a 001.001"},
      {"\xE9 001.001", "z 001.001"},
      {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", "\xFF\xFF\xFF\xFF\xFF\xFF"},
      {"001.002 A", "001.002 A\0"s},
      {"001.002 ", "001.002 \0"s},
      {" 001.001", "\0 001.001"s},
      {"12345678\0"s, "12345678"},
      {"123456789", "12345678\xFF"},
  };
  for (const auto& c : kCases) {
    const PackedKey a = packedKeyOf(c.a);
    const PackedKey b = packedKeyOf(c.b);
    EXPECT_EQ(comparePacked(a, b), signOf(compareText(c.a, c.b)))
        << shownBytes(c.a) << " vs " << shownBytes(c.b);
    EXPECT_EQ(comparePacked(b, a), signOf(compareText(c.b, c.a)))
        << shownBytes(c.b) << " vs " << shownBytes(c.a);
    EXPECT_EQ(a == b, c.a == c.b)
        << shownBytes(c.a) << " vs " << shownBytes(c.b);
    EXPECT_EQ(keyText(a), c.a);
    EXPECT_EQ(a.length(), c.a.size());
  }
}

TEST(PackedKeyTest, OrdersLikeCompareTextOnRandomTexts) {
  // Few byte values, with zero and the space among them, so that
  // beginnings, padding ties and equal texts come up often.
  const std::string kBytes = "\0\x01 0Aaz\xE9\xFF"s;
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> anyLength(0, kMaxKeyBytes);
  std::uniform_int_distribution<std::size_t> anyByte(0, kBytes.size() - 1);
  std::uniform_int_distribution<int> anyFullByte(0, 255);
  auto makeText = [&](bool fullRange) {
    std::string text(anyLength(random), '\0');
    for (char& byte : text) {
      byte = fullRange ? static_cast<char>(anyFullByte(random))
                       : kBytes[anyByte(random)];
    }
    return text;
  };
  for (int round = 0; round < 200000; ++round) {
    const bool fullRange = round % 4 == 0;
    const std::string a = makeText(fullRange);
    // Half of the time b grows out of a, to test beginnings.
    std::string b = makeText(fullRange);
    if (round % 2 == 1) b = a.substr(0, b.size()) + b.substr(0, b.size() / 2);
    b.resize(std::min(b.size(), kMaxKeyBytes));
    const PackedKey packedA = packedKeyOf(a);
    const PackedKey packedB = packedKeyOf(b);
    ASSERT_EQ(comparePacked(packedA, packedB), signOf(compareText(a, b)))
        << shownBytes(a) << " vs " << shownBytes(b);
    ASSERT_EQ(packedA == packedB, a == b)
        << shownBytes(a) << " vs " << shownBytes(b);
    ASSERT_EQ(keyText(packedA), a);
  }
}

// The marks order keys of one text, after the text, and travel with the
// key when it is turned around.
TEST(PackedKeyTest, MarksComeAfterTheText) {
  const PackedKey a = packedKeyOf("001.002 A");
  const PackedKey marked(a.head(), a.tail() | 2);
  EXPECT_EQ(marked.marks(), 2u);
  EXPECT_EQ(keyText(marked), "001.002 A");
  EXPECT_TRUE(sameText(a, marked));
  EXPECT_FALSE(a == marked);
  EXPECT_TRUE(a < marked);
  EXPECT_TRUE(marked < packedKeyOf("001.002 A\0"s));
  EXPECT_EQ(marked.variableFirst().marks(), 2u);
  EXPECT_EQ(keyText(marked.variableFirst()), "A 001.002");
}

TEST(PackedKeyTest, EmptyTextIsTheBlankKeyAndTheSmallest) {
  EXPECT_EQ(packedKeyOf(""), PackedKey{});
  EXPECT_FALSE(packedKeyOf("\0"s) == PackedKey{});
  EXPECT_TRUE(PackedKey{} < packedKeyOf("\0"s));
  EXPECT_EQ(sizeof(PackedKey), 12u);
}

}  // namespace
}  // namespace listvars
