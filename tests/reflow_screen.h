// A terminal's screen as the terminals that reflow on a resize keep it
// (tmux, VTE, kitty and most others): lines, each ended by a line feed,
// shown on as many rows of the current width as they need. A resize keeps
// the lines and the cursor's place in its line, and lays them out again.
// The tests replay the console's output on it, or drive it as the line
// editor's screen, and read the rows back.
#ifndef LISTVARS_TESTS_REFLOW_SCREEN_H_
#define LISTVARS_TESTS_REFLOW_SCREEN_H_

#include <string>
#include <string_view>
#include <vector>

namespace listvars {

class ReflowScreen {
 public:
  explicit ReflowScreen(int width) : width_(width) {}

  // Replays terminal output: UTF-8 characters (their widths as the
  // console measures them), CR, LF, ESC [ n A, ESC [ n G and ESC [ J.
  // Anything else is collected in unknown().
  void feed(std::string_view bytes);

  // Writes `cell` (one UTF-8 character) `cells` cells wide at the cursor.
  // Past the last column the line goes on on the next row, as a terminal
  // wraps; 0 cells puts a mark on the cell before.
  void put(const std::string& cell, int cells);
  // Takes a wrap that is pending at once: the cursor goes to the next
  // row of the same line, as a Windows console moves it.
  void wrapNow();
  void carriageReturn();
  void lineFeed();
  void cursorUp(int rows);
  void cursorToColumn(int column);  // 0-based
  void clearToEnd();
  // Blanks `cells` cells from the cursor; the cursor stays.
  void blank(int cells);

  void resize(int width);

  int width() const { return width_; }
  int cursorColumn() const;
  // The cursor's row, counted from the top of the first line.
  int cursorRow() const;

  // The rows in UTF-8, trailing spaces removed, without the empty rows
  // at the end.
  std::vector<std::string> rows() const;

  const std::string& unknown() const { return unknown_; }

  // Characters written while a wrap was pending: the terminal had to wrap
  // on its own, which the POSIX console never lets happen.
  int deferredWraps() const { return deferredWraps_; }

 private:
  int rowsOf(std::size_t line) const;
  std::string& cellAt(std::size_t offset);

  int width_;
  std::vector<std::vector<std::string>> lines_ = {{}};
  std::size_t line_ = 0;    // the cursor's line
  std::size_t offset_ = 0;  // and its cell in that line
  bool wrapPending_ = false;
  int deferredWraps_ = 0;
  std::string unknown_;
};

}  // namespace listvars

#endif  // LISTVARS_TESTS_REFLOW_SCREEN_H_
