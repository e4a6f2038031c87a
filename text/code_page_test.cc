#include "text/code_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace listvars {
namespace {

// Shows characters as U+XXXX in failure messages.
std::string showChars(const std::u32string& chars) {
  std::string shown;
  for (char32_t ch : chars) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X ", static_cast<unsigned>(ch));
    shown += buffer;
  }
  return shown;
}

std::string showBytes(const std::string& bytes) {
  std::string shown;
  for (char byte : bytes) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02X ",
                  static_cast<unsigned char>(byte));
    shown += buffer;
  }
  return shown;
}

TEST(CodePageTest, DecodesCp1252) {
  const struct {
    unsigned char byte;
    char32_t expected;
  } kCases[] = {
      {0x41, U'A'},   {0x00, 0x0000}, {0x7F, 0x007F}, {0x80, 0x20AC},
      {0x81, 0x0081}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x8D, 0x008D},
      {0x8F, 0x008F}, {0x90, 0x0090}, {0x92, 0x2019}, {0x9C, 0x0153},
      {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9},
      {0xFF, 0x00FF},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(decodeCp1252(c.byte), c.expected) << "byte " << int{c.byte};
  }
}

TEST(CodePageTest, EveryByteSurvivesTheRoundTrip) {
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(static_cast<unsigned char>(
                  encodeCp1252(decodeCp1252(static_cast<unsigned char>(byte)))),
              byte);
  }
}

TEST(CodePageTest, EncodesOnlyWhatTheCodePageHolds) {
  const struct {
    char32_t ch;
    char expected;
  } kCases[] = {
      // The code page's own characters.
      {U'A', 'A'},
      {0x0000, '\0'},
      {0x00A0, '\xA0'},
      {0x00E9, '\xE9'},
      {0x00FF, '\xFF'},
      {0x20AC, '\x80'},
      {0x2013, '\x96'},
      {0x0152, '\x8C'},
      {0x0160, '\x8A'},
      {0x0178, '\x9F'},
      {0x017D, '\x8E'},
      // The undefined bytes come from the controls of the same value.
      {0x0081, '\x81'},
      {0x008D, '\x8D'},
      {0x008F, '\x8F'},
      {0x0090, '\x90'},
      {0x009D, '\x9D'},
      // C1 controls that the code page replaced by letters have no byte.
      {0x0080, '?'},
      {0x009F, '?'},
      // No look-alike: accented letters, spaces, hyphens and fullwidth
      // forms that the code page lacks are all "?".
      {0x0100, '?'},
      {0x0110, '?'},
      {0x0141, '?'},
      {0x0142, '?'},
      {0x017A, '?'},
      {0x2003, '?'},
      {0x3000, '?'},
      {0x2011, '?'},
      {0x2212, '?'},
      {0xFF0C, '?'},
      {0xFF21, '?'},
      {0x4E2D, '?'},
      {0x1F600, '?'},
      {0x10FFFF, '?'},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(encodeCp1252(c.ch), c.expected)
        << showChars(std::u32string(1, c.ch));
  }
  EXPECT_EQ(encodeCp1252(U"\u0141\u00F3d\u017A \uFF21\u4E2D"),
            "?\xF3"
            "d? ??");
}

// Every character that is not one of the 256 of the code page gives "?".
TEST(CodePageTest, EveryOtherCharacterGivesAQuestionMark) {
  std::u32string holds;
  for (int byte = 0; byte < 256; ++byte) {
    holds += decodeCp1252(static_cast<unsigned char>(byte));
  }
  for (char32_t ch = 0; ch < 0x3000; ++ch) {
    if (holds.find(ch) != std::u32string::npos || ch == U'?') continue;
    ASSERT_EQ(encodeCp1252(ch), '?') << showChars(std::u32string(1, ch));
  }
}

TEST(CodePageTest, WritesUtf8) {
  const struct {
    char32_t ch;
    const char* expected;
  } kCases[] = {
      {U'A', "A"},
      {0x00E9, "\xC3\xA9"},
      {0x07FF, "\xDF\xBF"},
      {0x0800, "\xE0\xA0\x80"},
      {0x20AC, "\xE2\x82\xAC"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
  };
  for (const auto& c : kCases) {
    std::string out = "<";
    appendUtf8(c.ch, out);
    EXPECT_EQ(out, std::string("<") + c.expected)
        << showChars(std::u32string(1, c.ch));
  }
  EXPECT_EQ(convertCp1252ToUtf8("caf\xE9 \x80\x81"),
            "caf\xC3\xA9 \xE2\x82\xAC\xC2\x81");
  EXPECT_EQ(convertCp1252ToUtf8(""), "");
}

TEST(CodePageTest, DecodesUtf8ByteByByte) {
  const struct {
    std::string bytes;
    std::u32string expected;
  } kCases[] = {
      {"abc", U"abc"},
      {"caf\xC3\xA9", U"caf\u00E9"},
      {"\xE2\x82\xAC", U"\u20AC"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xEF\xBF\xBF", U"\uFFFF"},
      {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
      {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
      // Bytes of no valid sequence stand for their Windows-1252 characters.
      {"caf\xE9", U"caf\u00E9"},
      {"\x80", U"\u20AC"},
      {"\x81\x9D", U"\u0081\u009D"},
      {"\xFF\xF5", U"\u00FF\u00F5"},
      {"\xC0\xAF", U"\u00C0\u00AF"},                      // overlong
      {"\xC1\xBF", U"\u00C1\u00BF"},                      // overlong
      {"\xE0\x80\xAF", U"\u00E0\u20AC\u00AF"},            // overlong
      {"\xF0\x8F\xBF\xBF", U"\u00F0\u008F\u00BF\u00BF"},  // overlong
      {"\xED\xA0\x80", U"\u00ED\u00A0\u20AC"},            // surrogate
      {"\xF4\x90\x80\x80", U"\u00F4\u0090\u20AC\u20AC"},  // above U+10FFFF
      {"\xE2\x82"
       "A",
       U"\u00E2\u201AA"},                 // cut short
      {"\xC3\xC3\xA9", U"\u00C3\u00E9"},  // a new lead
      {"\xF0\x9F\x98\n", U"\u00F0\u0178\u02DC\n"},
      // Cut short by the end of the input.
      {"x\xE2\x82", U"x\u00E2\u201A"},
      {"\xC3", U"\u00C3"},
  };
  for (const auto& c : kCases) {
    Utf8Decoder decoder;
    std::u32string out;
    for (char byte : c.bytes) {
      decoder.feed(static_cast<unsigned char>(byte), out);
    }
    decoder.finish(out);
    EXPECT_EQ(out, c.expected)
        << showBytes(c.bytes) << "gave " << showChars(out);
    EXPECT_FALSE(decoder.pending());
  }
}

TEST(CodePageTest, TheHighHalfIsTheTables) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    EXPECT_EQ(cp1252HighHalf()[byte - 0x80],
              decodeCp1252(static_cast<unsigned char>(byte)))
        << byte;
  }
}

TEST(CodePageTest, ReadsTheBytesThatAreNotUtf8InTheFallback) {
  HighHalf fallback;
  for (int i = 0; i < 128; ++i) fallback[i] = 0x400 + i;
  const struct {
    std::string bytes;
    std::u32string expected;
  } kCases[] = {
      {"caf\xC3\xA9", U"caf\u00E9"},
      {"\x80\xFF", U"\u0400\u047F"},
      {"\xE2\x82"
       "A",
       U"\u0462\u0402A"},
      {"\xC3", U"\u0443"},
  };
  for (const auto& c : kCases) {
    Utf8Decoder decoder(fallback);
    std::u32string out;
    for (char byte : c.bytes) {
      decoder.feed(static_cast<unsigned char>(byte), out);
    }
    decoder.finish(out);
    EXPECT_EQ(out, c.expected)
        << showBytes(c.bytes) << "gave " << showChars(out);
  }
}

TEST(CodePageTest, FindsTheUtf16ByteOrderMark) {
  using namespace std::string_literals;
  const struct {
    std::string bytes;
    std::optional<ByteOrder> order;
  } kCases[] = {
      {"\xFF\xFE", ByteOrder::kLittleEndian},
      {"\xFF\xFE"
       "a\0"s,
       ByteOrder::kLittleEndian},
      {"\xFE\xFF\0a"s, ByteOrder::kBigEndian},
      {"\xFF", std::nullopt},
      {"", std::nullopt},
      {"\xEF\xBB\xBF", std::nullopt},
      {"a\xFF\xFE", std::nullopt},
      {"\xFE\xFE", std::nullopt},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(utf16OrderOf(c.bytes), c.order) << showBytes(c.bytes);
  }
}

TEST(CodePageTest, DecodesUtf16ByteByByte) {
  using namespace std::string_literals;
  const struct {
    std::string bytes;  // little-endian; the big-endian form is swapped
    std::u32string expected;
  } kCases[] = {
      {"a\0b\0"s, U"ab"},
      {"\xE9\0\xAC\x20"s, U"\u00E9\u20AC"},
      {"\x3D\xD8\x00\xDE"s, U"\U0001F600"},
      {"\xFF\xDB\xFF\xDF"s, U"\U0010FFFF"},
      {"\x00\xDC"
       "a\0"s,
       U"\uFFFDa"},  // a lone low half
      {"\x3D\xD8"
       "a\0"s,
       U"\uFFFDa"},  // a high half without its low half
      {"\x3D\xD8\x3D\xD8\x00\xDE"s, U"\uFFFD\U0001F600"},
      {"\x3D\xD8"s, U"\uFFFD"},  // cut short by the end
      {"a\0b"s, U"a\uFFFD"},     // an odd byte at the end
      {"\0\0"s, std::u32string(1, U'\0')},
  };
  for (const auto& c : kCases) {
    for (ByteOrder order : {ByteOrder::kLittleEndian, ByteOrder::kBigEndian}) {
      std::string bytes = c.bytes;
      if (order == ByteOrder::kBigEndian) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
          std::swap(bytes[i], bytes[i + 1]);
        }
      }
      Utf16Decoder decoder(order);
      std::u32string out;
      for (char byte : bytes) {
        decoder.feed(static_cast<unsigned char>(byte), out);
      }
      decoder.finish(out);
      EXPECT_EQ(out, c.expected)
          << showBytes(bytes) << "gave " << showChars(out);
      EXPECT_FALSE(decoder.pending());
    }
  }
}

TEST(CodePageTest, ConvertsUtf16ToWindows1252UpToAnEndCharacter) {
  using namespace std::string_literals;
  const struct {
    std::string bytes;  // little-endian; the big-endian form is swapped
    std::string expected;
    std::size_t used;
  } kCases[] = {
      {"T\0r\0\r\0\n\0"s, "Tr\r\n", 8},
      {"\xE9\0\xAC\x20\x53\x01\x81\0"s, "\xE9\x80\x9C\x81", 8},
      // Characters that Windows-1252 lacks, a pair among them: one "?" each.
      {"\x41\x01\x3D\xD8\x00\xDE\x1A\x04"s, "???", 8},
      {"a\0\x00\xDC\x3D\xD8"
       "b\0"s,
       "a??b", 8},
      {"a\0b"s, "a?", 3},
      {""s, "", 0},
      // The end character stops the conversion; its bytes are not used.
      {"a\0\x1A\0b\0"s, "a", 2},
      {"\x1A\0"s, "", 0},
      // The byte 0x1A of another character (U+041A) is no end.
      {"\x1A\x04"
       "a\0"s,
       "?a", 4},
  };
  for (const auto& c : kCases) {
    for (ByteOrder order : {ByteOrder::kLittleEndian, ByteOrder::kBigEndian}) {
      std::string bytes = c.bytes;
      if (order == ByteOrder::kBigEndian) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
          std::swap(bytes[i], bytes[i + 1]);
        }
      }
      std::size_t used = 99;
      EXPECT_EQ(convertUtf16ToCp1252(bytes, order, 0x1A, used), c.expected)
          << showBytes(bytes);
      EXPECT_EQ(used, c.used) << showBytes(bytes);
    }
  }
}

TEST(CodePageTest, DecoderHoldsAnOpenSequence) {
  Utf8Decoder decoder;
  std::u32string out;
  decoder.feed(0xE2, out);
  decoder.feed(0x82, out);
  EXPECT_TRUE(decoder.pending());
  EXPECT_EQ(out, U"");
  decoder.feed(0xAC, out);
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(out, U"\u20AC");
  decoder.finish(out);
  EXPECT_EQ(out, U"\u20AC");
}

}  // namespace
}  // namespace listvars
