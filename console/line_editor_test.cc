#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "console/console.h"
#include "tests/reflow_screen.h"
#include "text/code_page.h"

namespace listvars {
namespace {

// The editor's screen on a terminal that reflows its lines on a resize,
// the console's part included: a row that fills up is ended at once with
// a line end, or, on a screen that wraps rows itself, continued on the
// next row. Keys
// come from a script in which '\r' is Enter, '\b' Backspace and '\x11' a
// resize to the next of `widths`; when it runs out, the input has gone.
class GridScreen final : public EditorScreen {
 public:
  GridScreen(int width, std::string prompt, std::u32string keys,
             std::vector<int> widths = {}, bool wraps = false)
      : screen_(width),
        keys_(keys.begin(), keys.end()),
        widths_(widths.begin(), widths.end()),
        wraps_(wraps) {
    for (char ch : prompt) writeChar(static_cast<unsigned char>(ch), 1);
  }

  Key nextKey() override {
    for (;;) {
      if (keys_.empty()) return Key{Key::Kind::kClosed};
      const char32_t ch = keys_.front();
      keys_.pop_front();
      if (ch == U'\x11') {
        screen_.resize(widths_.front());
        widths_.pop_front();
        continue;
      }
      return keyForChar(ch == U'\b' ? 0x7F : ch);
    }
  }
  int width() override { return screen_.width(); }
  int cursorColumn() override { return screen_.cursorColumn(); }

  void writeChar(char32_t ch, int cells) override {
    if (cells > 0 && screen_.cursorColumn() + cells > screen_.width()) {
      ++faults_;  // would not fit on the row
    }
    std::string utf8;
    appendUtf8(ch, utf8);
    const int column = screen_.cursorColumn();
    screen_.put(utf8, cells);
    if (cells > 0 && column + cells >= screen_.width()) {
      if (wraps_) {
        screen_.wrapNow();
      } else {
        screen_.carriageReturn();
        screen_.lineFeed();
      }
    }
  }

  void moveUpTo(int rows, int column) override {
    if (rows < 0 || rows > screen_.cursorRow() || column < 0 ||
        column >= screen_.width()) {
      ++faults_;
    }
    screen_.cursorUp(rows);
    screen_.cursorToColumn(column);
  }

  void blank(int cells) override { screen_.blank(cells); }
  void clearToEnd() override { screen_.clearToEnd(); }
  bool wrapsRows() const override { return wraps_; }

  std::vector<std::string> rows() const { return screen_.rows(); }
  int row() const { return screen_.cursorRow(); }
  int column() const { return screen_.cursorColumn(); }
  // Writes past a row's end and moves out of the screen.
  int faults() const { return faults_; }

 private:
  ReflowScreen screen_;
  std::deque<char32_t> keys_;
  std::deque<int> widths_;
  bool wraps_;
  int faults_ = 0;
};

TEST(LineEditorTest, ShowsExactlyTheStoredLine) {
  const struct {
    int width;
    std::u32string keys;
    std::vector<int> widths;
    std::vector<std::string> rows;  // UTF-8, after the prompt "> "
    int row;                        // where the cursor ends
    int column;
  } kCases[] = {
      {10, U"abc\b", {}, {"> ab"}, 0, 4},
      {10, U"\b\bab", {}, {"> ab"}, 0, 4},
      {10, U"abcdefgh", {}, {"> abcdefgh"}, 1, 0},
      {10, U"abcdefghijkl", {}, {"> abcdefgh", "ijkl"}, 1, 4},
      // Back across the row boundary, and on into it again.
      {10, U"abcdefghi\b\b", {}, {"> abcdefg"}, 0, 9},
      {10, U"abcdefghi\b\bXY", {}, {"> abcdefgX", "Y"}, 1, 1},
      // A wide character that does not fit starts the next row; erasing it
      // frees the cell it skipped.
      {10, U"abcdefg\u4E16", {}, {"> abcdefg", "\u4E16"}, 1, 2},
      {10, U"abcdefg\u4E16\bh", {}, {"> abcdefgh"}, 1, 0},
      {10, U"\U0001F680\u2705x\b\b", {}, {"> \U0001F680"}, 0, 4},
      // A mark sits on the character before it.
      {10, U"e\u0301x\b", {}, {"> e\u0301"}, 0, 3},
      {10, U"e\u0301x\b\b", {}, {"> e"}, 0, 3},
      {10, U"e\u0301\u0302\b\b\b", {}, {">"}, 0, 2},
      // A narrower screen: the terminal showed each line on more rows; the
      // field is laid out again from its start.
      {10, U"abcdefghijkl\x11", {6}, {"> abcd", "efghij", "kl"}, 2, 2},
      {10, U"abcdefghijkl\x11z", {6}, {"> abcd", "efghij", "klz"}, 2, 3},
      {10, U"abcdefghijkl\x11\b\b\b\b\b\b\b\b\b\b\b\b\b", {6}, {">"}, 0, 2},
      {10,
       U"abcdefghijklmnopqrstu\x11",
       {4},
       {"> ab", "cdef", "ghij", "klmn", "opqr", "stu"},
       5,
       3},
      {10,
       U"abcdefghijklmnopqrstu\x11vw" + std::u32string(23, U'\b'),
       {4},
       {">"},
       0,
       2},
      // Wider again: the prompt's line is whole again.
      {10, U"abcdefghijkl\x11mn\x11\b", {6, 20}, {"> abcdefghijklm"}, 0, 15},
      // A prompt wider than the new screen.
      {10, U"abcdefgh\x11x", {2}, {">", "ab", "cd", "ef", "gh", "x"}, 5, 1},
  };
  for (const auto& c : kCases) {
    std::string keys;
    for (char32_t ch : c.keys) appendUtf8(ch, keys);
    SCOPED_TRACE(keys);
    GridScreen screen(c.width, "> ", c.keys, c.widths);
    LineEditor editor;
    EXPECT_FALSE(editor.edit(screen));
    EXPECT_EQ(screen.rows(), c.rows);
    EXPECT_EQ(screen.row(), c.row);
    EXPECT_EQ(screen.column(), c.column);
    EXPECT_EQ(screen.faults(), 0);
  }
}

// A screen that wraps rows itself keeps the prompt and the field as one
// line, laid out again as a whole on a resize.
TEST(LineEditorTest, FollowsAScreenThatWrapsRowsItself) {
  const struct {
    std::u32string keys;
    std::vector<int> widths;
    std::vector<std::string> rows;
    int row;
    int column;
  } kCases[] = {
      {U"abcdefghijkl", {}, {"> abcdefgh", "ijkl"}, 1, 4},
      {U"abcdefghi\b\bXY", {}, {"> abcdefgX", "Y"}, 1, 1},
      {U"abcdefghijklmnopqrstu\x11",
       {4},
       {"> ab", "cdef", "ghij", "klmn", "opqr", "stu"},
       5,
       3},
      {U"abcdefghijklmnopqrstu\x11vw" + std::u32string(23, U'\b'),
       {4},
       {">"},
       0,
       2},
      {U"abcdefghijkl\x11mn\x11\b", {6, 20}, {"> abcdefghijklm"}, 0, 15},
      {U"abcdefgh\x11x", {3}, {"> a", "bcd", "efg", "hx"}, 3, 2},
  };
  for (const auto& c : kCases) {
    std::string keys;
    for (char32_t ch : c.keys) appendUtf8(ch, keys);
    SCOPED_TRACE(keys);
    GridScreen screen(10, "> ", c.keys, c.widths, true);
    LineEditor editor;
    EXPECT_FALSE(editor.edit(screen));
    EXPECT_EQ(screen.rows(), c.rows);
    EXPECT_EQ(screen.row(), c.row);
    EXPECT_EQ(screen.column(), c.column);
    EXPECT_EQ(screen.faults(), 0);
  }
}

TEST(LineEditorTest, EnterEndsTheLineAndTheStoredCharactersStay) {
  GridScreen screen(10, "> ", U"  ab\u0301c, d\b\b\b\rlater");
  LineEditor editor;
  EXPECT_TRUE(editor.edit(screen));
  EXPECT_EQ(editor.line().chars(), U"  ab\u0301c");
  EXPECT_EQ(editor.line().firstField(), "ab?c");
  EXPECT_EQ(screen.rows(), std::vector<std::string>{">   ab\u0301c"});

  // The next line starts empty.
  EXPECT_FALSE(editor.edit(screen));
  EXPECT_EQ(editor.line().chars(), U"later");
}

TEST(LineEditorTest, TheLimitOfStoredCharactersIsNotEchoed) {
  std::u32string keys(static_cast<std::size_t>(kMaxTypedChars) - 1, U'a');
  keys += U"bcd\r";
  GridScreen screen(80, "", keys);
  LineEditor editor;
  EXPECT_TRUE(editor.edit(screen));
  EXPECT_EQ(editor.line().chars().size(),
            static_cast<std::size_t>(kMaxTypedChars));
  EXPECT_EQ(editor.line().chars().back(), U'b');
  EXPECT_EQ(screen.rows().back(), std::string(79, 'a') + "b");
}

}  // namespace
}  // namespace listvars
