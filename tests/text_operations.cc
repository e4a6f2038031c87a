#include "tests/text_operations.h"

#include <algorithm>
#include <cstring>

namespace listvars {
namespace {

// Turns a 1-based start that may count from the end into a 1-based position
// from the front; returns 0 when it selects no byte of a text of `length`.
std::int64_t resolveStart(std::int64_t start, std::int64_t length) {
  if (start < 0) start = length + start + 1;
  if (start < 1 || start > length) return 0;
  return start;
}

// Turns a count that may stand for length + count into a byte limit; -1
// means no limit.
std::int64_t resolveCount(std::int64_t count, std::int64_t length) {
  if (count >= 0) return count;
  count += length;
  return count < 0 ? -1 : count;
}

}  // namespace

std::int64_t findText(std::string_view text, std::string_view needle) {
  if (needle.empty()) return 0;
  const std::size_t at = text.find(needle);
  return at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

std::string_view sliceText(std::string_view text, std::int64_t start,
                           std::int64_t count) {
  const std::int64_t length = textLength(text);
  const std::int64_t from = resolveStart(start, length);
  if (from == 0) return {};
  std::int64_t limit = resolveCount(count, length);
  const std::int64_t rest = length - from + 1;
  if (limit < 0 || limit > rest) limit = rest;
  return text.substr(static_cast<std::size_t>(from - 1),
                     static_cast<std::size_t>(limit));
}

std::string_view tailText(std::string_view text, std::int64_t count) {
  const std::int64_t length = textLength(text);
  const std::int64_t limit = resolveCount(count, length);
  if (limit < 0 || limit >= length) return text;
  return text.substr(static_cast<std::size_t>(length - limit));
}

void overwriteText(std::string& text, std::int64_t start, std::int64_t count,
                   std::string_view replacement) {
  const std::int64_t length = textLength(text);
  const std::int64_t from = resolveStart(start, length);
  const std::int64_t limit = resolveCount(count, length);
  if (from == 0 || limit < 0) return;
  const std::int64_t n =
      std::min({limit, textLength(replacement), length - from + 1});
  std::memcpy(&text[static_cast<std::size_t>(from - 1)], replacement.data(),
              static_cast<std::size_t>(n));
}

int charCode(std::string_view text, std::int64_t index) {
  const std::int64_t at = resolveStart(index, textLength(text));
  if (at == 0) return -1;
  return static_cast<unsigned char>(text[static_cast<std::size_t>(at - 1)]);
}

int compareText(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  if (common != 0) {
    // memcmp compares as unsigned char, which is the text order.
    const int byBytes = std::memcmp(a.data(), b.data(), common);
    if (byBytes != 0) return byBytes;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace listvars
