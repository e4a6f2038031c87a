#include "files/text_file.h"

#include <gtest/gtest.h>

#include <string>

#include "files/run_error.h"
#include "tests/error_of.h"
#include "tests/shown_bytes.h"
#include "tests/temp_dir.h"

namespace listvars {
namespace {

TEST(TextFileTest, ReadsTheWholeFileUpToTheEndOfFileMark) {
  const struct {
    std::string content;
    std::string expected;  // the text read; empty when 62 is raised
  } kCases[] = {
      {"abc", "abc"},
      {"line 1\r\nline 2\r\n", "line 1\r\nline 2\r\n"},
      {"a\rb\rc", "a\rb\rc"},
      {"\rabc", "\rabc"},
      {"a\nb\n", "a\nb\n"},
      {"ab\x1a"
       "cd",
       "ab"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"", ""},
      {"\x1a"
       "abc",
       ""},
  };
  TempDir dir;
  for (const auto& c : kCases) {
    writeBytes(dir.file("listing.txt"), c.content);
    TextFile file;
    file.openForInput(FileName::fromText(dir.file("listing.txt")));
    std::string text;
    const int error =
        errorOf([&] { text = std::string(file.readLine().view()); });
    EXPECT_EQ(error, c.expected.empty() ? kInputPastEnd : 0) << c.content;
    EXPECT_EQ(text, c.expected) << c.content;
    file.close();
  }
}

// Notepad's "Unicode" and PowerShell write UTF-16 with a byte-order mark:
// the text is converted to Windows-1252, and only then cut at its first
// mark 26; the size is the file's bytes that the text came from.
TEST(TextFileTest, ConvertsAFileInUtf16) {
  using namespace std::string_literals;
  const struct {
    std::string content;   // little-endian, after the byte-order mark
    std::string expected;  // the text read; empty when 62 is raised
    std::size_t fileBytes;
  } kCases[] = {
      {"T\0r\0\r\0\n\0A\0\xE9\0\n\0"s, "Tr\r\nA\xE9\n", 16},
      // A character that Windows-1252 lacks is one "?", a pair too.
      {"\xAC\x20\x41\x01\x3D\xD8\x00\xDE\x1A\x04"s, "\x80???", 12},
      {"a\0\x1A\0b\0"s, "a", 4},
      {"a\0b"s, "a?", 5},
      {"\0\0"s, std::string(1, '\0'), 4},
      {""s, "", 0},
      {"\x1A\0a\0"s, "", 0},
  };
  TempDir dir;
  for (const auto& c : kCases) {
    for (bool bigEndian : {false, true}) {
      std::string content = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
      for (std::size_t i = 0; i < c.content.size(); i += 2) {
        if (bigEndian && i + 1 < c.content.size()) {
          content += c.content[i + 1];
          content += c.content[i];
        } else {
          content.append(c.content, i, 2);
        }
      }
      writeBytes(dir.file("listing.txt"), content);
      TextFile file;
      file.openForInput(FileName::fromText(dir.file("listing.txt")));
      std::string text;
      std::size_t fileBytes = 0;
      const int error = errorOf([&] {
        const ListingText listing = file.readLine();
        text = std::string(listing.view());
        fileBytes = listing.fileBytes();
      });
      EXPECT_EQ(error, c.expected.empty() ? kInputPastEnd : 0)
          << shownBytes(content);
      EXPECT_EQ(text, c.expected) << shownBytes(content);
      EXPECT_EQ(fileBytes, c.fileBytes) << shownBytes(content);
      // The mark stays at the read position.
      if (error == 0) {
        EXPECT_EQ(errorOf([&] { file.readLine(); }), kInputPastEnd);
      }
      file.close();
    }
  }
}

// A text in Windows-1252 that merely starts like a UTF-16 mark is not one,
// and is read as it is.
TEST(TextFileTest, ReadsWhatOnlyLooksLikeAMarkAsItIs) {
  for (const std::string content : {"\xFF", "\xFEx\xFF",
                                    "\xEF\xBB\xBF"
                                    "a"}) {
    TempDir dir;
    writeBytes(dir.file("listing.txt"), content);
    TextFile file;
    file.openForInput(FileName::fromText(dir.file("listing.txt")));
    const ListingText listing = file.readLine();
    EXPECT_EQ(listing.view(), content) << shownBytes(content);
    EXPECT_EQ(listing.fileBytes(), content.size()) << shownBytes(content);
  }
}

TEST(TextFileTest, ReadsALargeFileWhole) {
  std::string content;
  for (int i = 0; content.size() < (3u << 20); ++i) {
    content += "Translator " + std::to_string(i) + ".1:\r\n";
  }
  TempDir dir;
  writeBytes(dir.file("big.txt"), content + "\x1a" + "tail");
  TextFile file;
  file.openForInput(FileName::fromText(dir.file("big.txt")));
  EXPECT_EQ(file.readLine().view(), content);
  // The mark stays at the read position.
  EXPECT_EQ(errorOf([&] { file.readLine(); }), kInputPastEnd);
}

// Pages given back after they were read still read as the file's bytes,
// also after the file is closed; a range past the end changes nothing.
TEST(TextFileTest, GivenBackPagesReadAsBefore) {
  std::string content;
  for (int i = 0; content.size() < (3u << 20); ++i) {
    content += "Rules: A" + std::to_string(i % 10) + "==5\n";
  }
  TempDir dir;
  writeBytes(dir.file("big.txt"), content);
  TextFile file;
  file.openForInput(FileName::fromText(dir.file("big.txt")));
  const ListingText listing = file.readLine();
  file.close();
  listing.release(0, 2u << 20);
  listing.release(1000, 1001);
  listing.release(content.size() - 10, content.size() + (1u << 20));
  EXPECT_TRUE(listing.view() == content);
}

TEST(TextFileTest, MissingFileAndMissingDirectoryDiffer) {
  TempDir dir;
  writeBytes(dir.file("plain"), "x");
  const struct {
    std::string name;
    int expected;
  } kCases[] = {
      {dir.file("absent.txt"), kFileNotFound},
      {dir.file("no-such-dir/absent.txt"), kPathNotFound},
      {dir.file("plain/absent.txt"), kPathNotFound},
  };
  for (const auto& c : kCases) {
    TextFile file;
    EXPECT_EQ(errorOf([&] { file.openForInput(FileName::fromText(c.name)); }),
              c.expected)
        << c.name;
    EXPECT_FALSE(file.isOpen());
  }
  TextFile file;
  EXPECT_EQ(
      errorOf([&] {
        file.openForOutput(FileName::fromText(dir.file("no-such-dir/r.txt")));
      }),
      kPathNotFound);
}

// The rules of a typed name (no "*" or "?") are the dialogue's: the
// channel takes a name as it is given, and refuses only an empty one.
TEST(TextFileTest, AnEmptyNameIsRefusedBeforeTheSystemIsAsked) {
  TextFile file;
  EXPECT_EQ(errorOf([&] { file.openForInput(FileName()); }), kBadFileName);
  EXPECT_EQ(errorOf([&] { file.openForOutput(FileName::fromText("")); }),
            kBadFileName);
  EXPECT_FALSE(file.isOpen());
}

TEST(TextFileTest, ChannelStateErrors) {
  TempDir dir;
  writeBytes(dir.file("in.txt"), "abc");
  TextFile file;
  EXPECT_EQ(errorOf([&] { file.readLine(); }), kChannelNotOpen);
  EXPECT_EQ(errorOf([&] { file.writeItem("x"); }), kChannelNotOpen);
  EXPECT_EQ(errorOf([&] { file.close(); }), 0);

  file.openForInput(FileName::fromText(dir.file("in.txt")));
  EXPECT_EQ(errorOf([&] { file.writeItem("x"); }), kWrongFileMode);
  EXPECT_EQ(errorOf([&] {
              file.openForInput(FileName::fromText(dir.file("in.txt")));
            }),
            kChannelAlreadyOpen);
  file.close();

  file.openForOutput(FileName::fromText(dir.file("out.txt")));
  EXPECT_EQ(errorOf([&] { file.readLine(); }), kWrongFileMode);
  EXPECT_EQ(errorOf([&] {
              file.openForOutput(FileName::fromText(dir.file("out.txt")));
            }),
            kChannelAlreadyOpen);
  file.close();
  EXPECT_FALSE(file.isOpen());
}

TEST(TextFileTest, WritesBytesUnchangedAndLeavesNoOldTail) {
  TempDir dir;
  const std::string name = dir.file("report.txt");
  writeBytes(name, std::string(5000, 'o'));
  TextFile file;
  file.openForOutput(FileName::fromText(name));
  file.writeItem("A\xE9\n");
  file.writeItem("");
  file.writeItem(" 3 \r\n");
  file.close();
  EXPECT_EQ(readBytes(name), "A\xE9\n 3 \r\n");
}

TEST(TextFileTest, WritesOutputLargerThanOneBlock) {
  // Into a new file, and over a longer one, which the file system may start
  // writing back while the later blocks are written.
  for (const std::size_t oldSize : {std::size_t{0}, std::size_t{5} << 20}) {
    TempDir dir;
    const std::string name = dir.file("report.txt");
    if (oldSize > 0) writeBytes(name, std::string(oldSize, 'o'));
    std::string expected;
    TextFile file;
    file.openForOutput(FileName::fromText(name));
    for (int i = 0; i < 3000; ++i) {
      const std::string line(1000, static_cast<char>('a' + i % 26));
      file.writeItem(line);
      file.writeItem("\r\n");
      expected += line + "\r\n";
    }
    file.close();
    EXPECT_TRUE(readBytes(name) == expected) << "old size " << oldSize;
  }
}

TEST(TextFileTest, AFileNameTooLongForTheSystemIsRefused) {
  TempDir dir;
  TextFile file;
  const std::string name = dir.file(std::string(300, 'n') + ".txt");
  EXPECT_EQ(errorOf([&] { file.openForInput(FileName::fromText(name)); }),
            kPathFileAccessError);
  EXPECT_EQ(errorOf([&] { file.openForOutput(FileName::fromText(name)); }),
            kPathFileAccessError);
}

}  // namespace
}  // namespace listvars
