#include "console/stream_console.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

#include "console/console.h"
#include "tests/shown_bytes.h"
#include "tests/string_sink.h"

namespace listvars {
namespace {

// Input bytes from a string, then the end of the input; counts what was
// taken.
class StringSource final : public ByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}

  ByteRead readByte(int timeoutMs) override {
    EXPECT_EQ(timeoutMs, kNoTimeout);
    if (taken_ == bytes_.size()) return ByteRead{ByteRead::Status::kClosed};
    return ByteRead{ByteRead::Status::kByte,
                    static_cast<unsigned char>(bytes_[taken_++])};
  }

  std::size_t taken() const { return taken_; }

 private:
  std::string bytes_;
  std::size_t taken_ = 0;
};

TEST(StreamConsoleTest, ReadsTheFieldUpToTheLineFeed) {
  const std::string kLong(kMaxTypedChars, 'x');
  const struct {
    std::string input;
    std::string expected;  // Windows-1252
    std::size_t taken;     // bytes read: never past the line feed
  } kCases[] = {
      {"abc\nrest", "abc", 4},
      {"abc\r\nrest", "abc", 5},
      {"abc", "abc", 3},
      {"", "", 0},
      {"\n\n", "", 1},
      {"  ab c , d\n", "ab c", 11},
      {"  \"a,b \" ,c\n", "a,b ", 12},
      {"ab\x7f"
       "c\n",
       "ac", 5},
      {"a\bb\n", "b", 4},
      {"\b\x7fx\n", "x", 4},
      {"a\tb\x1b[Ac\rd\n", "ab[Acd", 10},
      {"caf\xC3\xA9\n", "caf\xE9", 6},
      {"caf\xE9\n", "caf\xE9", 5},
      {"\xE2\x82\n", "\xE2\x82", 3},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA\n",
       "?\xF3"
       "d?",
       8},
      {"ab\xEF\xBC\x8C"
       "cd\n",
       "ab?cd", 8},
      {"\xE4\xB8\xAD\n", "?", 4},
      {kLong + "yz\n", kLong, kLong.size() + 3},
      {kLong + "\x7fyz\n", kLong.substr(1) + "y", kLong.size() + 4},
  };
  for (const auto& c : kCases) {
    StringSource input(c.input);
    StringSink output;
    StreamConsole console(input, output);
    EXPECT_EQ(console.inputField(), c.expected) << c.input.substr(0, 40);
    EXPECT_EQ(input.taken(), c.taken) << c.input.substr(0, 40);
    EXPECT_EQ(output.written, "\n") << c.input.substr(0, 40);
  }
}

// A byte-order mark at the start of the input: UTF-8's is skipped, and
// UTF-16's makes the input UTF-16, as Windows tools write it (PowerShell
// 5.1's ">" and Out-File: little-endian).
TEST(StreamConsoleTest, ReadsTheByteOrderMarksOfWindowsTools) {
  using namespace std::string_literals;
  const struct {
    std::string input;
    std::string expected;  // Windows-1252
    std::size_t taken;     // bytes read: never past the line feed
  } kCases[] = {
      {"\xEF\xBB\xBF"
       "caf\xC3\xA9\nrest",
       "caf\xE9", 9},
      {"\xEF\xBB\xBF\n", "", 4},
      {"\xEF\xBB\xBF", "", 3},
      {"\xFF\xFE"
       "c\0a\0f\0\xE9\0\r\0\n\0x\0"s,
       "caf\xE9", 14},
      {"\xFE\xFF"
       "\0c\0a\0f\0\xE9\0\r\0\nx"s,
       "caf\xE9", 14},
      {"\xFF\xFE"
       "\xAC\x20 \0\x53\x01\n\0"s,
       "\x80 \x9C", 10},
      // A character that Windows-1252 lacks, and a surrogate pair, are
      // one "?" each; the byte 0x0A of another character is no line end.
      {"\xFF\xFE"
       "\x41\x01\x0A\x01"
       "a\0\x3D\xD8\x00\xDE"
       "b\0\n\0"s,
       "??a?b", 16},
      // A lone surrogate, and a last odd byte, are "?" too.
      {"\xFF\xFE"
       "a\0\x00\xDC"
       "b\0\x00\xD8\n\0"s,
       "a?b?", 12},
      {"\xFF\xFE"
       "a\0b"s,
       "a?", 5},
      {"\xFF\xFE", "", 2},
      // The start of a mark that does not come is the text's own.
      {"\xEF\xBB\n", "\xEF\xBB", 3},
      {"\xEF\xBB"
       "a\n",
       "\xEF\xBB"
       "a",
       4},
      {"\xEF\xBB", "\xEF\xBB", 2},
      {"\xFF\n", "\xFF", 2},
      {"\xFE", "\xFE", 1},
      {"\xFE\xFE\n", "\xFE\xFE", 3},
      // A mark counts only at the very start of the input.
      {" \xFF\xFE"
       "a\n",
       "\xFF\xFE"
       "a",
       5},
  };
  for (const auto& c : kCases) {
    StringSource input(c.input);
    StringSink output;
    StreamConsole console(input, output);
    EXPECT_EQ(console.inputField(), c.expected) << shownBytes(c.input);
    EXPECT_EQ(input.taken(), c.taken) << shownBytes(c.input);
    EXPECT_EQ(output.written, "\n") << shownBytes(c.input);
  }
}

// The bytes that are not UTF-8 are read through the code page that the
// platform gives: cmd's "echo caf\xE9|" sends code page 850's 0x82 for the
// e with an acute accent, where Windows-1252 has a low quotation mark.
TEST(StreamConsoleTest, ReadsTheBytesThatAreNotUtf8InTheFallbackCodePage) {
  HighHalf codePage850Part = cp1252HighHalf();
  codePage850Part[0x82 - 0x80] = U'\u00E9';
  codePage850Part[0x9B - 0x80] = U'\u00F8';
  codePage850Part[0x9E - 0x80] = U'\u00D7';
  codePage850Part[0xD5 - 0x80] = U'\u0131';
  const struct {
    std::string input;
    std::string withCodePage850;  // Windows-1252
    std::string withWindows1252;
  } kCases[] = {
      {"caf\x82\n", "caf\xE9", "caf\x82"},
      {"S\x9Bren\n", "S\xF8ren", "S\x9Bren"},
      {"\x9E\xD5\n", "\xD7?", "\x9E\xD5"},
      // Valid UTF-8 stays UTF-8, whatever the code page.
      {"caf\xC3\xA9\n", "caf\xE9", "caf\xE9"},
      // A valid sequence, then a byte that continues nothing.
      {"\xC3\x82\x82\n", "\xC2\xE9", "\xC2\x82"},
  };
  for (const auto& c : kCases) {
    for (bool windows1252 : {false, true}) {
      StringSource input(c.input);
      StringSink output;
      StreamConsole console(input, output,
                            windows1252 ? cp1252HighHalf() : codePage850Part);
      EXPECT_EQ(console.inputField(),
                windows1252 ? c.withWindows1252 : c.withCodePage850)
          << shownBytes(c.input) << (windows1252 ? " in 1252" : " in 850");
    }
  }
}

TEST(StreamConsoleTest, WritesUtf8Lines) {
  StringSource input("");
  StringSink output;
  StreamConsole console(input, output);
  console.printItem("Fichier non-trouv\xE9 :");
  console.printItem("");
  console.printItem(" \x80");
  console.endLine();
  console.endLine();
  EXPECT_EQ(output.written, "Fichier non-trouv\xC3\xA9 : \xE2\x82\xAC\n\n");
}

// A name on a terminal is shown, never obeyed: C0 controls, DEL and the
// C1 controls that Windows-1252's undefined bytes stand for are "?".
TEST(StreamConsoleTest, ShowsControlCharactersAsQuestionMarks) {
  StringSource input("");
  StringSink output;
  StreamConsole console(input, output);
  console.printItem("\x1B[2J\x07\t\n\r\x7F\x81\x9D\x80\x9C\xA0~");
  EXPECT_EQ(output.written, "?[2J???????\xE2\x82\xAC\xC5\x93\xC2\xA0~");
}

TEST(StreamConsoleTest, WaitTakesOneByte) {
  const struct {
    const char* input;
    std::size_t taken;
  } kCases[] = {{"xyz", 1}, {"\n\n", 1}, {"\xC3\xA9", 1}, {"", 0}};
  for (const auto& c : kCases) {
    StringSource input(c.input);
    StringSink output;
    StreamConsole console(input, output);
    console.waitForKey();
    EXPECT_EQ(input.taken(), c.taken) << c.input;
    EXPECT_EQ(output.written, "");
  }
}

TEST(StreamConsoleTest, FieldThenWaitShareTheInput) {
  using namespace std::string_literals;
  // The wait takes one byte, or one code unit of UTF-16.
  const struct {
    std::string input;
    std::size_t taken;
  } kCases[] = {
      {"name\nxrest", 6},
      {"\xEF\xBB\xBFname\nxrest", 9},
      {"\xFF\xFEn\0a\0m\0e\0\n\0x\0r\0"s, 14},
      {"\xFE\xFF\0n\0a\0m\0e\0\n\0x\0r"s, 14},
  };
  for (const auto& c : kCases) {
    StringSource input(c.input);
    StringSink output;
    StreamConsole console(input, output);
    console.printItem("nom : ");
    EXPECT_EQ(console.inputField(), "name") << shownBytes(c.input);
    console.waitForKey();
    EXPECT_EQ(input.taken(), c.taken) << shownBytes(c.input);
    EXPECT_EQ(output.written, "nom : \n");
  }
}

}  // namespace
}  // namespace listvars
