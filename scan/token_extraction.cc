#include "scan/token_extraction.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace listvars {
namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

// The bytes that the masks mark, in this order; the first three are the
// one-byte operators in the order in which the second pass looks for them.
constexpr char kMarkedBytes[] = {'=', '>', '<', '!'};
constexpr std::size_t kSingleOperators = 3;
constexpr std::size_t kMarks = sizeof kMarkedBytes;

// The first bytes of the two-byte comparison operators, each the second
// byte "=", as indices into kMarkedBytes, in the order in which the first
// pass handles them: "==", "<=", ">=", "!=".
constexpr std::size_t kPairFirstBytes[] = {0, 2, 1, 3};

// How many bytes the first pass blanks from the first byte of a name: the
// name, the operator and the byte after it.
constexpr std::size_t kBlankWidth = 5;

constexpr std::string_view kOutgoingMarker = "at ";
constexpr std::size_t kOutgoingWindow = 5;

// The name in front of an operator that starts at 0-based offset `at` of
// `text`: the two bytes before it. At offset 1 there is only one byte
// before it and the name is empty; at offset 0 the name is the last byte of
// `text`, as a slice from start 0 or -1 gives them.
inline std::string_view nameBefore(std::string_view text, std::size_t at) {
  if (at >= 2) return text.substr(at - 2, 2);
  if (at == 1) return std::string_view();
  return text.substr(text.size() - 1);
}

// Blanks what the first pass blanks for an operator at offset `at` of the
// `size` bytes at `text`: from the name's first byte, kBlankWidth bytes or
// up to the end. At offset 0 the name came from the last byte, and only
// that byte is blanked; at offset 1 nothing is.
void blankAround(char* text, std::size_t size, std::size_t at) {
  if (at >= 2) {
    const std::size_t from = at - 2;
    const std::size_t end = std::min(from + kBlankWidth, size);
    for (std::size_t i = from; i < end; ++i) text[i] = ' ';
  } else if (at == 0) {
    text[size - 1] = ' ';
  }
}

bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

constexpr std::uint64_t kEveryByte = 0x0101010101010101;
constexpr std::uint64_t kLowSeven = 0x7F7F7F7F7F7F7F7F;

// The 8 bytes at `bytes` as a number, the first in the lowest bits.
inline std::uint64_t loadChunk(const char* bytes) {
  std::uint64_t chunk = 0;
  for (unsigned i = 0; i < 8; ++i) {
    chunk |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  }
  return chunk;
}

// One bit per byte of `chunk`, bit i for byte i, set where the byte is
// `byte`. The top bit of each zero byte of the difference is found without
// carries between bytes, then the eight top bits are gathered into the
// highest byte of a product whose terms never overlap.
inline std::uint64_t bytesEqualTo(std::uint64_t chunk, char byte) {
  const std::uint64_t diff =
      chunk ^ (kEveryByte * static_cast<unsigned char>(byte));
  const std::uint64_t zeroTops =
      ~(((diff & kLowSeven) + kLowSeven) | diff | kLowSeven);
  return (zeroTops * 0x0002040810204081) >> 56;
}

// The position of the lowest set bit of a word that has one.
inline std::size_t lowestBit(std::uint64_t bits) {
  return static_cast<std::size_t>(std::countr_zero(bits));
}

// The first set bit from bit `from` on of the `count` words at `words`, or
// kNotFound.
std::size_t nextBit(const std::uint64_t* words, std::size_t count,
                    std::size_t from) {
  std::size_t word = from / 64;
  if (word >= count) return kNotFound;
  std::uint64_t bits = words[word] & (~std::uint64_t{0} << (from % 64));
  while (bits == 0) {
    if (++word == count) return kNotFound;
    bits = words[word];
  }
  return word * 64 + lowestBit(bits);
}

// Marks the bytes of kMarkedBytes among the first `size` bytes of the first
// `size` bytes at `text`, which is padded with zero bytes to whole 8-byte
// chunks, in `scratch`.
void markOperators(const char* text, std::size_t size, RuleScratch& scratch) {
  const std::size_t words = (size + 63) / 64;
  scratch.words = words;
  for (std::vector<std::uint64_t>& mask : scratch.masks) {
    if (mask.size() < words) mask.resize(words);
  }
  const std::size_t chunks = (size + 7) / 8;
  for (std::size_t word = 0; word < words; ++word) {
    std::uint64_t bits[kMarks] = {};
    const std::size_t end = std::min(chunks, word * 8 + 8);
    for (std::size_t chunk = word * 8; chunk < end; ++chunk) {
      const std::uint64_t bytes = loadChunk(text + chunk * 8);
      const unsigned shift = 8 * (chunk % 8);
      for (std::size_t k = 0; k < kMarks; ++k) {
        bits[k] |= bytesEqualTo(bytes, kMarkedBytes[k]) << shift;
      }
    }
    for (std::size_t k = 0; k < kMarks; ++k) scratch.masks[k][word] = bits[k];
  }
}

}  // namespace

void extractRuleVariables(std::string_view section, RuleScratch& scratch,
                          std::vector<VariableName>& names) {
  const std::size_t size = section.size();
  const std::size_t padded = (size + 7) / 8 * 8;
  std::string& copy = scratch.workingCopy;
  if (copy.size() < padded) copy.resize(padded);
  char* const work = copy.data();
  std::copy_n(section.data(), size, work);
  std::fill(work + size, work + padded, '\0');
  const std::string_view text(work, size);
  markOperators(work, size, scratch);
  const std::size_t words = scratch.words;
  const std::uint64_t* const equals = scratch.masks[0].data();

  // Blanking writes only spaces, so it never makes an operator appear: an
  // operator marked in the masks is still there exactly when its byte is.

  // First pass: a pair is its first byte right before an "=". Within a
  // kind, the pairs still there are met from left to right, as the first
  // one of the working copy after each blanking.
  bool firstPassEnded = false;
  for (const std::size_t first : kPairFirstBytes) {
    const std::uint64_t* const firsts = scratch.masks[first].data();
    for (std::size_t word = 0; word < words && !firstPassEnded; ++word) {
      const std::uint64_t following =
          word + 1 < words ? equals[word + 1] << 63 : 0;
      std::uint64_t pairs = firsts[word] & ((equals[word] >> 1) | following);
      for (; pairs != 0; pairs &= pairs - 1) {
        const std::size_t at = word * 64 + lowestBit(pairs);
        if (work[at] != kMarkedBytes[first] || work[at + 1] != '=') continue;
        names.emplace_back(nameBefore(text, at));
        blankAround(work, size, at);
        // An operator at the first or second byte ends the whole pass.
        if (at < 2) {
          firstPassEnded = true;
          break;
        }
      }
    }
    if (firstPassEnded) break;
  }

  // Second pass: only the text after each handled operator is kept, so the
  // remaining text is always a suffix of the working copy, starting at
  // `rest`, and the place reached for each operator only moves forward:
  // once one kind has none left, it never has again.
  std::size_t rest = 0;
  std::size_t reached[kSingleOperators] = {};
  for (;;) {
    std::size_t at = kNotFound;
    for (std::size_t k = 0; k < kSingleOperators && at == kNotFound; ++k) {
      if (reached[k] == kNotFound) continue;
      const std::uint64_t* const mask = scratch.masks[k].data();
      at = nextBit(mask, words, std::max(reached[k], rest));
      while (at != kNotFound && work[at] != kMarkedBytes[k]) {
        at = nextBit(mask, words, at + 1);
      }
      reached[k] = at;
    }
    if (at == kNotFound) break;
    const std::size_t offset = at - rest;
    names.emplace_back(nameBefore(text.substr(rest), offset));
    rest = at + 1;
    if (offset < 2) break;
  }
}

void extractEqualPairVariables(std::string_view section,
                               const RuleScratch& scratch,
                               std::vector<VariableName>& names) {
  const std::uint64_t* const equals = scratch.masks[0].data();
  std::size_t from = 0;
  for (std::size_t word = 0; word < scratch.words; ++word) {
    // Bit i is set where bytes i and i + 1 are both "=".
    const std::uint64_t following =
        word + 1 < scratch.words ? equals[word + 1] << 63 : 0;
    std::uint64_t pairs = equals[word] & ((equals[word] >> 1) | following);
    for (; pairs != 0; pairs &= pairs - 1) {
      const std::size_t at = word * 64 + lowestBit(pairs);
      if (at - from >= 2) {
        names.emplace_back(section.substr(at - 2, 2));
      } else if (at == from) {
        names.emplace_back(section.substr(section.size() - 1));
      } else {
        names.emplace_back();
      }
      from = at + 1;
    }
  }
}

void extractOutgoingVariables(std::string_view section,
                              std::vector<VariableName>& names) {
  const std::size_t at = section.find(kOutgoingMarker);
  if (at == kNotFound) return;
  const std::string_view window =
      section.substr(at + kOutgoingMarker.size(), kOutgoingWindow);
  if (std::find(window.begin(), window.end(), ',') == window.end()) return;

  const std::string_view candidates[] = {
      window.substr(0, 2),
      window.size() < 2 ? window : window.substr(window.size() - 2),
  };
  for (const std::string_view candidate : candidates) {
    if (!isDigit(candidate.front())) names.emplace_back(candidate);
  }
}

}  // namespace listvars
