// Where given bytes stand in a short text, as bit masks: bit i of a mask is
// set when byte i of the text is the byte looked for. The scanner's
// sections are mostly a few dozen bytes long, and finding all the operator
// bytes of one at once, eight bytes to a 64-bit word and without a branch
// per byte, is much cheaper than searching it again and again.
#ifndef LISTVARS_SCAN_BYTE_MASKS_H_
#define LISTVARS_SCAN_BYTE_MASKS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace listvars {

// The longest text that a mask covers.
inline constexpr std::size_t kMaskedBytes = 64;

// The mask of the first `count` bytes (0 to kMaskedBytes).
inline std::uint64_t firstBytesMask(std::size_t count) {
  return count >= kMaskedBytes ? ~std::uint64_t{0}
                               : (std::uint64_t{1} << count) - 1;
}

// The index of the lowest set bit of a mask that is not 0.
inline unsigned lowestBit(std::uint64_t mask) {
#if defined(__GNUC__) || defined(__clang__)
  return static_cast<unsigned>(__builtin_ctzll(mask));
#else
  unsigned index = 0;
  while ((mask & 1) == 0) {
    mask >>= 1;
    ++index;
  }
  return index;
#endif
}

namespace byte_masks_detail {

constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

// Eight bytes as one word, the first byte lowest.
inline std::uint64_t loadEightBytes(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

// Up to eight bytes as one word, the first byte lowest; missing bytes are 0.
inline std::uint64_t loadWord(const char* bytes, std::size_t count) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < count; ++i) {
    word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
  }
  return word;
}

// Eight flags, one per byte of `word`: bit i is set when byte i is 0.
inline unsigned zeroBytes(std::uint64_t word) {
  // The top bit of each byte ends up set exactly when the byte is 0: adding
  // 0x7F to its low seven bits carries into the top bit unless they are all
  // 0, and the byte's own top bit is ored in too.
  const std::uint64_t nonZero = ((word & kLowBits) + kLowBits) | word;
  const std::uint64_t zero = ~(nonZero | kLowBits);
  // Gathers the eight top bits into the top byte, byte i's flag in bit
  // 56 + i: each flag is moved by a different multiple of 7, and no two
  // products meet on one bit, so nothing carries.
  return static_cast<unsigned>(((zero >> 7) * 0x0002040810204081ULL) >> 49) &
         0xFFu;
}

}  // namespace byte_masks_detail

// Fills `masks[k]` with the mask of the bytes of `text` that equal
// `bytes[k]`, for k from 0 to N - 1. Only the first kMaskedBytes bytes of
// `text` are looked at.
template <std::size_t N>
void maskBytes(std::string_view text, const char (&bytes)[N],
               std::uint64_t (&masks)[N]) {
  using namespace byte_masks_detail;
  std::uint64_t patterns[N];
  for (std::size_t k = 0; k < N; ++k) {
    masks[k] = 0;
    patterns[k] = kEveryByte * static_cast<unsigned char>(bytes[k]);
  }
  const std::size_t size =
      text.size() < kMaskedBytes ? text.size() : kMaskedBytes;
  const auto maskWord = [&](std::uint64_t word, std::size_t at) {
    for (std::size_t k = 0; k < N; ++k) {
      masks[k] |= std::uint64_t{zeroBytes(word ^ patterns[k])} << at;
    }
  };
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8)
    maskWord(loadEightBytes(text.data() + at), at);
  if (at < size) maskWord(loadWord(text.data() + at, size - at), at);
  // The missing bytes of the last word were 0, which a 0 byte would match.
  for (std::size_t k = 0; k < N; ++k) masks[k] &= firstBytesMask(size);
}

}  // namespace listvars

#endif  // LISTVARS_SCAN_BYTE_MASKS_H_
