#include "console/line_editor.h"

#include <algorithm>
#include <cstddef>

#include "console/char_width.h"

namespace listvars {

bool LineEditor::edit(EditorScreen& screen) {
  line_ = TypedLine();
  cells_.clear();
  startAtCursor(screen);
  for (;;) {
    const Key key = screen.nextKey();
    const int width = std::max(screen.width(), 1);
    if (screen.showPromptAgain()) {
      startAtCursor(screen);
      rewrite(screen, 0);
    } else if (width != width_) {
      redraw(screen, width);
    }
    switch (key.kind) {
      case Key::Kind::kClosed:
        return false;
      case Key::Kind::kEnter:
        return true;
      case Key::Kind::kBackspace:
        eraseLast(screen);
        break;
      case Key::Kind::kChar:
        if (line_.add(key.ch)) echo(screen, key.ch);
        break;
      case Key::Kind::kIgnored:
        break;
    }
  }
}

// A character that does not fit on the cursor's row starts the next one;
// the cells it leaves are written as spaces, so that every row of the
// field but the last is full.
void LineEditor::echo(EditorScreen& screen, char32_t ch) {
  const int width = std::min(measureColumns(ch), width_);
  const int column = columnOf(end_);
  if (width > 0 && column > 0 && column + width > width_) {
    for (int i = column; i < width_; ++i) screen.writeChar(U' ', 1);
    end_ += width_ - column;
  }
  cells_.push_back(Cell{end_, width});
  screen.writeChar(ch, width);
  end_ += width;
}

// Erases the last typed character from the screen and from the line. A
// mark that takes no cell sits on the character before it: that character
// is blanked and drawn again with the marks that remain.
void LineEditor::eraseLast(EditorScreen& screen) {
  if (!line_.removeLast()) return;
  const std::size_t removed = cells_.size() - 1;
  std::size_t base = removed;
  while (base > 0 && cells_[base].width == 0) --base;
  const Cell from = cells_[base];
  moveTo(screen, from.offset);
  if (from.width > 0) screen.blank(from.width);
  // The cells that a wide character skipped at a row's end are free again.
  const long long freed =
      base > 0 ? cells_[base - 1].offset + cells_[base - 1].width : 0;
  if (freed != end_) moveTo(screen, freed);
  cells_.resize(base);
  for (std::size_t i = base; i < removed; ++i) echo(screen, line_.chars()[i]);
}

void LineEditor::moveTo(EditorScreen& screen, long long offset) {
  screen.moveUpTo(static_cast<int>(rowOf(end_) - rowOf(offset)),
                  columnOf(offset));
  end_ = offset;
}

// Lays the field out again on a new width, so that the screen shows the
// stored line whatever the old rows became: finds the field's start in the
// new layout, clears from there and writes the field again.
void LineEditor::redraw(EditorScreen& screen, int newWidth) {
  // One wrapped line: the field's start is still the field's cells before
  // the cursor.
  if (screen.wrapsRows()) {
    const long long column = screen.cursorColumn();
    const long long rowsUp =
        end_ > column ? (end_ - column + newWidth - 1) / newWidth : 0;
    width_ = newWidth;
    start_ = static_cast<int>(((column - end_) % width_ + width_) % width_);
    rewrite(screen, rowsUp);
    return;
  }
  // Terminals keep each row that ended with a line end as a line of its
  // own, and show it on as many rows of the new width as it needs: the
  // field's first line holds the prompt's last line too. Count the rows of
  // that layout from the cursor back to the field's start.
  const auto rowsFor = [newWidth](long long cells) {
    return cells <= 0 ? 1 : (cells + newWidth - 1) / newWidth;
  };
  const long long lastRow = rowOf(end_);
  const long long column = columnOf(end_);
  const long long before = promptColumn_ - start_;  // on rows of its own
  long long rowsUp = (before + column) / newWidth;
  if (lastRow > 0) {
    rowsUp = rowsFor(before + width_) + (lastRow - 1) * rowsFor(width_) +
             column / newWidth;
  }
  rowsUp -= promptColumn_ / newWidth;

  width_ = newWidth;
  start_ = static_cast<int>(promptColumn_ % width_);
  rewrite(screen, rowsUp);
}

// The field begins at the cursor, which follows the prompt.
void LineEditor::startAtCursor(EditorScreen& screen) {
  width_ = std::max(screen.width(), 1);
  start_ = std::min(screen.cursorColumn(), width_ - 1);
  promptColumn_ = start_;
  end_ = 0;
}

void LineEditor::rewrite(EditorScreen& screen, long long rowsUp) {
  end_ = 0;
  screen.moveUpTo(static_cast<int>(rowsUp), start_);
  screen.clearToEnd();
  cells_.clear();
  for (char32_t ch : line_.chars()) echo(screen, ch);
}

}  // namespace listvars
