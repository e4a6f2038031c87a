// The typed field as both consoles show it: the stored line, how many
// cells each echoed character takes, erasing back across rows, and a
// redraw when the screen's width changes. The editor lays the field out
// itself; a console only writes characters at its cursor, moves the cursor
// up and across, blanks cells, tells its width and reads the next key.
#ifndef LISTVARS_CONSOLE_LINE_EDITOR_H_
#define LISTVARS_CONSOLE_LINE_EDITOR_H_

#include <string>
#include <vector>

#include "console/key_reader.h"
#include "console/typed_line.h"

namespace listvars {

// What a console does for the editor. The screen is a grid `width()`
// cells wide. Writing into the last cell of a row puts the cursor on the
// first cell of the next row at once; the editor never writes a character
// that would not fit on the cursor's row.
class EditorScreen {
 public:
  virtual ~EditorScreen() = default;

  // Returns the next key, waiting as long as it takes; kClosed when the
  // input has gone.
  virtual Key nextKey() = 0;

  // The screen's width in cells now, at least 1.
  virtual int width() = 0;

  // The cursor's column, 0-based.
  virtual int cursorColumn() = 0;

  // Writes `ch`, which takes `cells` cells (0 for a mark that sits on the
  // character before it), at the cursor.
  virtual void writeChar(char32_t ch, int cells) = 0;

  // Moves the cursor `rows` rows up (never down) and to `column`.
  virtual void moveUpTo(int rows, int column) = 0;

  // Blanks `cells` cells from the cursor on its row; the cursor stays.
  virtual void blank(int cells) = 0;

  // Clears from the cursor to the end of the screen; the cursor stays.
  virtual void clearToEnd() = 0;

  // Whether the screen wraps a full row itself, so that the prompt's line
  // and the field are one line of text that a resize lays out again (a
  // Windows console), rather than rows that the console ends with a line
  // end.
  virtual bool wrapsRows() const = 0;

  // After the screen was written over while the program was stopped (a
  // shell showed its own lines meanwhile), writes the prompt's last row
  // again on a row of its own and returns true; the field is then written
  // after it. Returns false when the screen still holds the field.
  virtual bool showPromptAgain() { return false; }
};

class LineEditor {
 public:
  // Reads keys from `screen` and edits the line until Enter, echoing every
  // stored character: true on Enter, false when the input went away first.
  // The cursor is left after the field; the line end is the caller's.
  bool edit(EditorScreen& screen);

  // The characters typed so far.
  const TypedLine& line() const { return line_; }

 private:
  // Where an echoed character starts, in cells from the field's start, and
  // how many it takes.
  struct Cell {
    long long offset;
    int width;
  };

  void echo(EditorScreen& screen, char32_t ch);
  void eraseLast(EditorScreen& screen);
  void moveTo(EditorScreen& screen, long long offset);
  void redraw(EditorScreen& screen, int newWidth);
  void rewrite(EditorScreen& screen, long long rowsUp);
  void startAtCursor(EditorScreen& screen);
  long long rowOf(long long offset) const { return (start_ + offset) / width_; }
  int columnOf(long long offset) const {
    return static_cast<int>((start_ + offset) % width_);
  }

  TypedLine line_;
  std::vector<Cell> cells_;  // one for each character of line_
  int width_ = 1;
  int start_ = 0;  // the column where the field starts
  // Where the field started on the line that the prompt ended, whatever
  // the width.
  long long promptColumn_ = 0;
  long long end_ = 0;  // the cursor, in cells from the field's start
};

}  // namespace listvars

#endif  // LISTVARS_CONSOLE_LINE_EDITOR_H_
