#include "tests/reflow_screen.h"

#include <algorithm>

#include "console/char_width.h"
#include "text/code_page.h"

namespace listvars {

void ReflowScreen::feed(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\r') {
      carriageReturn();
      ++i;
    } else if (byte == '\n') {
      lineFeed();
      ++i;
    } else if (byte == 0x1B) {
      std::size_t end = i + 1;
      if (end < bytes.size() && bytes[end] == '[') {
        ++end;
        while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') {
          ++end;
        }
      }
      const std::string sequence(bytes.substr(i, end + 1 - i));
      i = end + 1;
      const char final = sequence.back();
      const std::string digits =
          sequence.size() >= 3 ? sequence.substr(2, sequence.size() - 3) : "";
      const int count = digits.empty() ? 1 : std::stoi(digits);
      if (sequence.size() >= 3 && sequence[1] == '[' && final == 'A') {
        cursorUp(count);
      } else if (sequence.size() >= 3 && sequence[1] == '[' && final == 'G') {
        cursorToColumn(count - 1);
      } else if (sequence == "\x1b[J") {
        clearToEnd();
      } else {
        unknown_ += "<ESC" + sequence.substr(1) + ">";
      }
    } else if (byte < 0x20 || byte == 0x7F) {
      unknown_ += "<^" + std::to_string(byte) + ">";
      ++i;
    } else {
      Utf8Decoder decoder;
      std::u32string chars;
      std::size_t end = i;
      while (chars.empty() && end < bytes.size()) {
        decoder.feed(static_cast<unsigned char>(bytes[end++]), chars);
      }
      if (chars.empty()) decoder.finish(chars);
      put(std::string(bytes.substr(i, end - i)), measureColumns(chars[0]));
      i = end;
    }
  }
}

std::string& ReflowScreen::cellAt(std::size_t offset) {
  std::vector<std::string>& cells = lines_[line_];
  if (cells.size() <= offset) cells.resize(offset + 1, " ");
  return cells[offset];
}

void ReflowScreen::put(const std::string& cell, int cells) {
  const auto width = static_cast<std::size_t>(width_);
  if (cells == 0) {
    if (offset_ > 0) cellAt(offset_ - 1) += cell;
    return;
  }
  if (wrapPending_) {
    ++offset_;
    wrapPending_ = false;
    ++deferredWraps_;
  }
  // A wide character that does not fit goes to the next row whole.
  if (cells > 1 && offset_ % width + cells > width) {
    offset_ += width - offset_ % width;
  }
  cellAt(offset_) = cell;
  for (int extra = 1; extra < cells; ++extra) cellAt(offset_ + extra) = "";
  offset_ += static_cast<std::size_t>(cells);
  if (offset_ % width == 0) {
    --offset_;
    wrapPending_ = true;
  }
}

void ReflowScreen::wrapNow() {
  if (!wrapPending_) return;
  ++offset_;
  wrapPending_ = false;
}

void ReflowScreen::carriageReturn() {
  const auto width = static_cast<std::size_t>(width_);
  offset_ -= offset_ % width;
  wrapPending_ = false;
}

void ReflowScreen::lineFeed() {
  const auto width = static_cast<std::size_t>(width_);
  wrapPending_ = false;
  if (static_cast<int>(offset_ / width) + 1 < rowsOf(line_)) {
    offset_ += width;
    return;
  }
  ++line_;
  if (lines_.size() <= line_) lines_.resize(line_ + 1);
  offset_ %= width;
}

void ReflowScreen::cursorUp(int rows) {
  const auto width = static_cast<std::size_t>(width_);
  const std::size_t column = offset_ % width;
  int target = std::max(cursorRow() - rows, 0);
  line_ = 0;
  offset_ = 0;  // rowsOf() counts the cursor's own line by it
  while (target >= rowsOf(line_)) {
    target -= rowsOf(line_);
    ++line_;
  }
  offset_ = static_cast<std::size_t>(target) * width + column;
  wrapPending_ = false;
}

void ReflowScreen::cursorToColumn(int column) {
  const auto width = static_cast<std::size_t>(width_);
  offset_ = offset_ - offset_ % width +
            static_cast<std::size_t>(std::min(std::max(column, 0), width_ - 1));
  wrapPending_ = false;
}

void ReflowScreen::clearToEnd() {
  if (lines_[line_].size() > offset_) lines_[line_].resize(offset_);
  lines_.resize(line_ + 1);
}

void ReflowScreen::blank(int cells) {
  for (int i = 0; i < cells; ++i) {
    cellAt(offset_ + static_cast<std::size_t>(i)) = " ";
  }
}

void ReflowScreen::resize(int width) {
  if (wrapPending_) {
    ++offset_;
    wrapPending_ = false;
  }
  width_ = width;
}

int ReflowScreen::rowsOf(std::size_t line) const {
  const auto width = static_cast<std::size_t>(width_);
  std::size_t rows = (lines_[line].size() + width - 1) / width;
  if (line == line_) rows = std::max(rows, offset_ / width + 1);
  return static_cast<int>(std::max<std::size_t>(rows, 1));
}

int ReflowScreen::cursorColumn() const {
  return static_cast<int>(offset_ % static_cast<std::size_t>(width_));
}

int ReflowScreen::cursorRow() const {
  int row = 0;
  for (std::size_t line = 0; line < line_; ++line) row += rowsOf(line);
  return row + static_cast<int>(offset_ / static_cast<std::size_t>(width_));
}

std::vector<std::string> ReflowScreen::rows() const {
  const auto width = static_cast<std::size_t>(width_);
  std::vector<std::string> rows;
  for (std::size_t line = 0; line < lines_.size(); ++line) {
    const std::vector<std::string>& cells = lines_[line];
    for (int row = 0; row < rowsOf(line); ++row) {
      std::string text;
      for (std::size_t i = static_cast<std::size_t>(row) * width;
           i < cells.size() && i < (static_cast<std::size_t>(row) + 1) * width;
           ++i) {
        text += cells[i];
      }
      text.erase(text.find_last_not_of(' ') + 1);
      rows.push_back(text);
    }
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

}  // namespace listvars
