#include "listing/token_extraction.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

// Sets bit i of bits[k] where byte i of the 64 at `bytes` is
// kMarkedBytes[k]. SSE2, which every x86-64 processor has, compares 16
// bytes at once and gathers the results as 16 bits; elsewhere, byte by
// byte.
inline void markWord(const char* bytes, std::uint64_t (&bits)[kMarks]) {
#if defined(__SSE2__)
  for (unsigned at = 0; at < 64; at += 16) {
    const __m128i chunk =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    for (std::size_t k = 0; k < kMarks; ++k) {
      const __m128i equal =
          _mm_cmpeq_epi8(chunk, _mm_set1_epi8(kMarkedBytes[k]));
      bits[k] |=
          std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(equal))}
          << at;
    }
  }
#else
  for (unsigned at = 0; at < 64; ++at) {
    for (std::size_t k = 0; k < kMarks; ++k) {
      bits[k] |= std::uint64_t{bytes[at] == kMarkedBytes[k]} << at;
    }
  }
#endif
}

// The position of the lowest set bit of a word that has one.
inline std::size_t lowestBit(std::uint64_t bits) {
  return static_cast<std::size_t>(std::countr_zero(bits));
}

// Whether bit `at` of the `words` is set.
inline bool bitAt(const std::uint64_t* words, std::size_t at) {
  return (words[at / 64] >> (at % 64)) & 1;
}

// Sets bits [from, to) of the `words`.
void setBits(std::uint64_t* words, std::size_t from, std::size_t to) {
  for (std::size_t at = from; at < to; ++at) {
    words[at / 64] |= std::uint64_t{1} << (at % 64);
  }
}

// Marks the bytes of kMarkedBytes in `section` in `scratch` and clears its
// blanks, one bit per byte.
void markOperators(std::string_view section, RuleScratch& scratch) {
  const std::size_t size = section.size();
  const std::size_t words = (size + 63) / 64;
  scratch.words = words;
  for (std::vector<std::uint64_t>& mask : scratch.masks) {
    if (mask.size() < words) mask.resize(words);
  }
  if (scratch.blanks.size() < words) scratch.blanks.resize(words);
  for (std::size_t word = 0; word < words; ++word) {
    const std::size_t from = word * 64;
    const char* bytes = section.data() + from;
    // The last word is padded with zero bytes, which are never marked.
    char padded[64];
    if (size - from < 64) {
      std::fill_n(padded, 64, '\0');
      std::copy_n(bytes, size - from, padded);
      bytes = padded;
    }
    std::uint64_t bits[kMarks] = {};
    markWord(bytes, bits);
    for (std::size_t k = 0; k < kMarks; ++k) scratch.masks[k][word] = bits[k];
    scratch.blanks[word] = 0;
  }
}

// The first bit from bit `from` on that is set in `mask` and not in
// `blanks`, of the first `count` words of each, or kNotFound.
std::size_t nextLive(const std::uint64_t* mask, const std::uint64_t* blanks,
                     std::size_t count, std::size_t from) {
  std::size_t word = from / 64;
  if (word >= count) return kNotFound;
  std::uint64_t bits =
      mask[word] & ~blanks[word] & (~std::uint64_t{0} << (from % 64));
  while (bits == 0) {
    if (++word == count) return kNotFound;
    bits = mask[word] & ~blanks[word];
  }
  return word * 64 + lowestBit(bits);
}

}  // namespace

void extractRuleVariables(std::string_view section, RuleScratch& scratch,
                          std::vector<VariableName>& names) {
  markOperators(section, scratch);
  const std::size_t size = section.size();
  const std::size_t words = scratch.words;
  const std::uint64_t* const equals = scratch.masks[0].data();
  std::uint64_t* const blanks = scratch.blanks.data();

  // The passes work on a copy of the section that the first one blanks: a
  // byte of it is the section's, or a space once its bit in `blanks` is
  // set. Blanking makes no operator appear: one that the masks mark is
  // still there exactly when it is not blanked.
  auto byteAt = [&](std::size_t at) {
    return bitAt(blanks, at) ? ' ' : section[at];
  };
  // The name in front of an operator at offset `at` of the copy from
  // offset `rest` on: the two bytes before it; at offset `rest` + 1 the
  // empty name, and at `rest` itself the copy's last byte, as a slice from
  // start 0 or -1 gives them.
  auto nameBefore = [&](std::size_t rest, std::size_t at) {
    if (at >= rest + 2) {
      const char bytes[2] = {byteAt(at - 2), byteAt(at - 1)};
      return VariableName(std::string_view(bytes, 2));
    }
    if (at == rest + 1) return VariableName();
    const char last = byteAt(size - 1);
    return VariableName(std::string_view(&last, 1));
  };

  // First pass: a pair is its first byte right before an "=". Within a
  // kind, the pairs still there are met from left to right, as the first
  // one of the copy after each blanking, which covers the name, the
  // operator and the byte after it, or up to the end; for an operator at
  // offset 0 only the last byte, whose name it was, and at offset 1
  // nothing. Either of those ends the whole pass.
  bool firstPassEnded = false;
  for (const std::size_t first : kPairFirstBytes) {
    const std::uint64_t* const firsts = scratch.masks[first].data();
    for (std::size_t word = 0; word < words && !firstPassEnded; ++word) {
      const std::uint64_t following =
          word + 1 < words ? equals[word + 1] << 63 : 0;
      std::uint64_t pairs = firsts[word] & ((equals[word] >> 1) | following);
      for (; pairs != 0; pairs &= pairs - 1) {
        const std::size_t at = word * 64 + lowestBit(pairs);
        if (bitAt(blanks, at) || bitAt(blanks, at + 1)) continue;
        names.push_back(nameBefore(0, at));
        if (at >= 2) {
          setBits(blanks, at - 2, std::min(at - 2 + kBlankWidth, size));
        } else {
          if (at == 0) setBits(blanks, size - 1, size);
          firstPassEnded = true;
          break;
        }
      }
    }
    if (firstPassEnded) break;
  }

  // Second pass: only the text after each handled operator is kept, so the
  // remaining text is always a suffix of the copy, starting at `rest`, and
  // the place reached for each operator only moves forward: once one kind
  // has none left, it never has again.
  std::size_t rest = 0;
  std::size_t reached[kSingleOperators] = {};
  for (;;) {
    std::size_t at = kNotFound;
    for (std::size_t k = 0; k < kSingleOperators && at == kNotFound; ++k) {
      if (reached[k] == kNotFound) continue;
      at = nextLive(scratch.masks[k].data(), blanks, words,
                    std::max(reached[k], rest));
      reached[k] = at;
    }
    if (at == kNotFound) break;
    names.push_back(nameBefore(rest, at));
    const bool ends = at < rest + 2;
    rest = at + 1;
    if (ends) break;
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
