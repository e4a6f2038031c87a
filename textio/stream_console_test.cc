#include "textio/stream_console.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

#include "tests/string_sink.h"
#include "textio/console.h"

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
  StringSource input("name\nxrest");
  StringSink output;
  StreamConsole console(input, output);
  console.printItem("nom : ");
  EXPECT_EQ(console.inputField(), "name");
  console.waitForKey();
  EXPECT_EQ(input.taken(), 6u);
  EXPECT_EQ(output.written, "nom : \n");
}

}  // namespace
}  // namespace listvars
