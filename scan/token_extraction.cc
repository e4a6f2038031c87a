#include "scan/token_extraction.h"

#include <algorithm>

namespace listvars {
namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

// The two-byte comparison operators, in the order in which the first pass
// handles them.
constexpr std::string_view kPairOperators[] = {"==", "<=", ">=", "!="};

// The one-byte operators, in the order in which the second pass looks for
// them.
constexpr char kSingleOperators[] = {'=', '>', '<'};

// How many bytes the first pass blanks from the first byte of a name: the
// name, the operator and the byte after it.
constexpr std::size_t kBlankWidth = 5;

constexpr std::string_view kOutgoingMarker = "at ";
constexpr std::size_t kOutgoingWindow = 5;

// The name in front of an operator that starts at 0-based offset `at` of
// `text`: the two bytes before it. At offset 1 there is only one byte
// before it and the name is empty; at offset 0 the name is the last byte of
// `text`, as a slice from start 0 or -1 gives them.
inline VariableName nameBefore(std::string_view text, std::size_t at) {
  if (at >= 2) return VariableName(text.substr(at - 2, 2));
  if (at == 1) return VariableName();
  return VariableName(text.substr(text.size() - 1));
}

// Blanks what the first pass blanks for an operator at offset `at`: from
// the name's first byte, kBlankWidth bytes or up to the end. At offset 0 the
// name came from the last byte, and only that byte is blanked; at offset 1
// nothing is.
void blankAround(std::string& text, std::size_t at) {
  if (at >= 2) {
    const std::size_t from = at - 2;
    const std::size_t end = std::min(from + kBlankWidth, text.size());
    for (std::size_t i = from; i < end; ++i) text[i] = ' ';
  } else if (at == 0) {
    text.back() = ' ';
  }
}

bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

}  // namespace

void extractRuleVariables(std::string_view section, RuleScratch& scratch,
                          std::vector<VariableName>& names) {
  std::string& work = scratch.workingCopy;
  work.assign(section.data(), section.size());
  // One pass finds every operator byte that either pass looks for: each
  // pair ends in "=". Blanking writes only spaces, so it never makes an
  // operator appear, and an operator found here is still there exactly when
  // its bytes still are.
  std::size_t* lists[3];
  for (std::size_t k = 0; k < 3; ++k) {
    if (scratch.offsets[k].size() <= work.size()) {
      scratch.offsets[k].resize(work.size() + 1);
    }
    lists[k] = scratch.offsets[k].data();
  }
  // Every offset is written, and kept only where its byte is the one
  // looked for: no branch per byte. The counts stay in locals, which the
  // stores to the lists cannot change.
  std::size_t equalCount = 0;
  std::size_t greaterCount = 0;
  std::size_t lessCount = 0;
  for (std::size_t i = 0; i < work.size(); ++i) {
    const char byte = work[i];
    lists[0][equalCount] = i;
    equalCount += byte == '=';
    lists[1][greaterCount] = i;
    greaterCount += byte == '>';
    lists[2][lessCount] = i;
    lessCount += byte == '<';
  }
  std::size_t* const counts = scratch.counts;
  counts[0] = equalCount;
  counts[1] = greaterCount;
  counts[2] = lessCount;

  // First pass: a pair is its first byte right before an "=". Within a
  // kind, the pairs still there are met from left to right, as the first
  // one of the working copy after each blanking.
  bool firstPassEnded = false;
  for (const std::string_view op : kPairOperators) {
    for (std::size_t j = 0; j < counts[0]; ++j) {
      const std::size_t second = lists[0][j];
      if (second == 0) continue;
      const std::size_t at = second - 1;
      if (work[at] != op[0] || work[second] != '=') continue;
      names.push_back(nameBefore(work, at));
      blankAround(work, at);
      // An operator at the first or second byte ends the whole pass.
      if (at < 2) {
        firstPassEnded = true;
        break;
      }
    }
    if (firstPassEnded) break;
  }

  // Second pass: only the text after each handled operator is kept, so the
  // remaining text is always a suffix of the working copy, starting at
  // `rest`, and the place reached in each list of operator bytes only
  // moves forward.
  const std::string_view text(work);
  std::size_t rest = 0;
  std::size_t next[3] = {0, 0, 0};
  for (;;) {
    std::size_t at = kNotFound;
    for (std::size_t k = 0; k < 3 && at == kNotFound; ++k) {
      const std::size_t* const list = lists[k];
      std::size_t& i = next[k];
      while (i < counts[k] &&
             (list[i] < rest || work[list[i]] != kSingleOperators[k])) {
        ++i;
      }
      if (i < counts[k]) at = list[i];
    }
    if (at == kNotFound) break;
    const std::size_t offset = at - rest;
    names.push_back(nameBefore(text.substr(rest), offset));
    rest = at + 1;
    if (offset < 2) break;
  }
}

void extractOutgoingVariables(std::string_view section,
                              std::vector<VariableName>& names) {
  const std::size_t at = section.find(kOutgoingMarker);
  if (at == kNotFound) return;
  const std::string_view window =
      section.substr(at + kOutgoingMarker.size(), kOutgoingWindow);
  if (window.find(',') == kNotFound) return;

  const std::string_view candidates[] = {
      window.substr(0, 2),
      window.size() < 2 ? window : window.substr(window.size() - 2),
  };
  for (const std::string_view candidate : candidates) {
    if (!isDigit(candidate.front())) names.push_back(VariableName(candidate));
  }
}

}  // namespace listvars
