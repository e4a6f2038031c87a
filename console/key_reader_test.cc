#include "console/key_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "text/code_page.h"

namespace listvars {
namespace {

using namespace std::string_literals;

// Plays scripted bytes in chunks. Between two chunks the user pauses: a
// read with a timeout times out there once; a read without one waits the
// pause out. After the last chunk the source is closed. Records the
// timeout of every read.
class ScriptedBytes final : public ByteSource {
 public:
  explicit ScriptedBytes(std::vector<std::string> chunks)
      : chunks_(std::move(chunks)) {}

  ByteRead readByte(int timeoutMs) override {
    timeouts_.push_back(timeoutMs);
    while (chunk_ < chunks_.size()) {
      if (offset_ < chunks_[chunk_].size()) {
        return ByteRead{ByteRead::Status::kByte,
                        static_cast<unsigned char>(chunks_[chunk_][offset_++])};
      }
      ++chunk_;
      offset_ = 0;
      if (chunk_ < chunks_.size() && timeoutMs >= 0) {
        return ByteRead{ByteRead::Status::kTimeout};
      }
    }
    return ByteRead{ByteRead::Status::kClosed};
  }

  const std::vector<int>& timeouts() const { return timeouts_; }

 private:
  std::vector<std::string> chunks_;
  std::size_t chunk_ = 0;
  std::size_t offset_ = 0;
  std::vector<int> timeouts_;
};

std::string showKey(const Key& key) {
  switch (key.kind) {
    case Key::Kind::kChar: {
      std::string shown;
      appendUtf8(key.ch, shown);
      return shown;
    }
    case Key::Kind::kEnter:
      return "<E>";
    case Key::Kind::kBackspace:
      return "<B>";
    case Key::Kind::kIgnored:
      return "<I>";
    case Key::Kind::kClosed:
      return "<C>";
  }
  return "<?>";
}

// Reads keys up to and including the first kClosed.
std::string readAllKeys(KeyReader& keys) {
  std::string shown;
  for (int i = 0; i < 1000; ++i) {
    const Key key = keys.next();
    shown += showKey(key);
    if (key.kind == Key::Kind::kClosed) break;
  }
  return shown;
}

std::string showChunks(const std::vector<std::string>& chunks) {
  std::string shown;
  for (const std::string& chunk : chunks) {
    if (!shown.empty()) shown += " <pause> ";
    for (char byte : chunk) {
      const auto value = static_cast<unsigned char>(byte);
      if (value >= 0x20 && value < 0x7F) {
        shown += byte;
      } else {
        shown += "\\x" + std::string(1, "0123456789ABCDEF"[value >> 4]) +
                 "0123456789ABCDEF"[value & 15];
      }
    }
  }
  return shown;
}

TEST(KeyReaderTest, TurnsBytesIntoKeys) {
  const struct {
    std::vector<std::string> chunks;
    const char* expected;
  } kCases[] = {
      {{"ab\r"}, "ab<E><C>"},
      {{""}, "<C>"},
      {{"\x7f\x08"}, "<B><B><C>"},
      // Other controls, Ctrl+C, Ctrl+Z and Ctrl+\ included, are ignored.
      {{"\x03\x1a\x1c\t\x0b"s + '\0'}, "<I><I><I><I><I><I><C>"},
      // LF is Enter too; after CR it belongs to the same Enter.
      {{"a\nb\r\nc\n\n\r\r"}, "a<E>b<E>c<E><E><E><E><C>"},
      {{"\r", "\n"}, "<E><C>"},
      {{"\r\x1b[A\n"}, "<E><I><E><C>"},
      // UTF-8, and bytes that are not UTF-8 as Windows-1252.
      {{"caf\xC3\xA9"}, "caf\xC3\xA9<C>"},
      {{"\xE2\x82\xAC\xF0\x9F\x98\x80"}, "\xE2\x82\xAC\xF0\x9F\x98\x80<C>"},
      {{"\xE9t\xE9"}, "\xC3\xA9t\xC3\xA9<C>"},
      {{"\x80"}, "\xE2\x82\xAC<C>"},
      // A lead byte whose continuation does not come in time stands alone.
      {{"\xC3", "\xA9"}, "\xC3\x83\xC2\xA9<C>"},
      {{"\xC3", "x"}, "\xC3\x83x<C>"},
      // C1 controls, encoded or undefined in Windows-1252, are ignored.
      {{"\xC2\x80\x81"}, "<I><I><C>"},
      // Escape sequences go whole, without leaving bytes behind.
      {{"\x1b[A", "x"}, "<I>x<C>"},
      {{"\x1b[1;5Cx"}, "<I>x<C>"},
      {{"\x1b[15~x"}, "<I>x<C>"},
      {{"\x1b[200~x"}, "<I>x<C>"},
      {{"\x1b[?1;2c"
        "x"},
       "<I>x<C>"},
      {{"\x1bOPx"}, "<I>x<C>"},
      // The Linux console's F1 to F5: ESC [ [ and one letter.
      {{"\x1b[[Ax\x1b[[Ey"}, "<I>x<I>y<C>"},
      {{"\x1b[[", "x"}, "<I>x<C>"},
      {{"\x1b[[\rx"}, "<I><E>x<C>"},
      {{"\x1b[["}, "<I><C>"},
      {{"\x1b[", "[Ax"}, "<I>[Ax<C>"},
      {{"\x1bOHx\x1bOF"}, "<I>x<I><C>"},
      {{"\x1b]0;title\x07x"}, "<I>x<C>"},
      {{"\x1b]11;rgb:0/0/0\x1b\\x"}, "<I>x<C>"},
      {{"\x1bPq#0\x1b\\x"}, "<I>x<C>"},
      {{"\x1b_app\x1b[Ax"}, "<I>x<C>"},
      // A lone Esc, and Alt with a key, the key's character included.
      {{"\x1b", "x"}, "<I>x<C>"},
      {{"\x1b"}, "<I><C>"},
      {{"\x1bx", "y"}, "<I>y<C>"},
      {{"\x1b\xC3\xA9z"}, "<I>z<C>"},
      {{"\x1b\x7f"
        "z"},
       "<I>z<C>"},
      {{"\x1b\x1b[Dz"}, "<I>z<C>"},
      // A pause or a foreign byte ends a sequence; the byte counts again.
      {{"\x1b[1", "x"}, "<I>x<C>"},
      {{"\x1b[1\x03x"}, "<I><I>x<C>"},
      {{"\x1b[1\x1b[Bx"}, "<I><I>x<C>"},
      {{"\x1b\xC3x"}, "<I>x<C>"},
      // A lead byte cut short by ESC: the lead is typed, the sequence goes.
      {{"\xC3\x1b[Ax"}, "\xC3\x83<I>x<C>"},
      // The end of the input in the middle of a sequence.
      {{"\x1b[1;5"}, "<I><C>"},
      {{"\x1b]0;t"}, "<I><C>"},
  };
  for (const auto& c : kCases) {
    ScriptedBytes bytes(c.chunks);
    KeyReader keys(bytes);
    EXPECT_EQ(readAllKeys(keys), c.expected) << showChunks(c.chunks);
  }
}

TEST(KeyReaderTest, WaitsWithoutLimitForAKeyAndBrieflyInsideOne) {
  ScriptedBytes bytes({"a\x1b[A\xC3\xA9"});
  KeyReader keys(bytes);
  EXPECT_EQ(readAllKeys(keys), "a<I>\xC3\xA9<C>");
  const int kShort = KeyReader::kSequenceTimeoutMs;
  const std::vector<int> expected = {
      ByteSource::kNoTimeout,  // a
      ByteSource::kNoTimeout,  // ESC
      kShort,                  // [
      kShort,                  // A
      ByteSource::kNoTimeout,  // the lead of é
      kShort,                  // its continuation
      ByteSource::kNoTimeout,  // the end
  };
  EXPECT_EQ(bytes.timeouts(), expected);
  EXPECT_GT(kShort, 0);
  EXPECT_LE(kShort, 200);
}

TEST(KeyReaderTest, StaysClosed) {
  ScriptedBytes bytes({"a"});
  KeyReader keys(bytes);
  EXPECT_EQ(readAllKeys(keys), "a<C>");
  const std::size_t reads = bytes.timeouts().size();
  EXPECT_EQ(keys.next().kind, Key::Kind::kClosed);
  EXPECT_EQ(keys.next().kind, Key::Kind::kClosed);
  EXPECT_EQ(bytes.timeouts().size(), reads);
}

TEST(KeyReaderTest, DiscardsDecodedKeys) {
  // The lead byte and the 'a' that broke its sequence decode together.
  ScriptedBytes bytes(
      {"\xC3"
       "ab"});
  KeyReader keys(bytes);
  EXPECT_EQ(showKey(keys.next()), "\xC3\x83");
  keys.discardPending();
  EXPECT_EQ(readAllKeys(keys), "b<C>");
}

TEST(KeyReaderTest, KeyForChar) {
  const struct {
    char32_t ch;
    const char* expected;
  } kCases[] = {
      {U'\r', "<E>"}, {U'\n', "<E>"}, {0x08, "<B>"},      {0x7F, "<B>"},
      {0x1B, "<I>"},  {0x00, "<I>"},  {0x1F, "<I>"},      {0x80, "<I>"},
      {0x9F, "<I>"},  {U' ', " "},    {0xA0, "\xC2\xA0"}, {U'~', "~"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(showKey(keyForChar(c.ch)), c.expected)
        << "U+" << std::hex << static_cast<unsigned>(c.ch);
  }
}

}  // namespace
}  // namespace listvars
