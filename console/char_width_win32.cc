// Widths on Windows, where the C library has no width table: the console
// draws wide characters in two cells, and these ranges name them.
#include <cstddef>

#include "console/char_width.h"

namespace listvars {
namespace {

struct CodeRange {
  char32_t first;
  char32_t last;
};

// Characters that take no column of their own: combining marks and
// zero-width formatting characters.
constexpr CodeRange kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A},
    {0x064B, 0x065F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
    {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
};

// Characters that take two cells: the wide East Asian blocks, fullwidth
// forms and the emoji that are shown wide.
constexpr CodeRange kDoubleWidth[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},
    {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x2705, 0x2705},
    {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274C},
    {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2B50, 0x2B50},
    {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF},
    {0x1FA70, 0x1FAFF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

template <std::size_t N>
bool isInRanges(char32_t ch, const CodeRange (&ranges)[N]) {
  for (const CodeRange& range : ranges) {
    if (ch >= range.first && ch <= range.last) return true;
  }
  return false;
}

}  // namespace

int measureColumns(char32_t ch) {
  if (ch < 0x300) return 1;
  if (isInRanges(ch, kZeroWidth)) return 0;
  if (isInRanges(ch, kDoubleWidth)) return 2;
  return 1;
}

}  // namespace listvars
