// The rows of the usage table and the keys of the report's lines: a
// variable name, a space and a translator label, or the label first,
// packed into twelve bytes that compare as the texts do.
#ifndef LISTVARS_TABLE_PACKED_KEY_H_
#define LISTVARS_TABLE_PACKED_KEY_H_

#include <cstddef>
#include <cstdint>

namespace listvars {

// The longest variable name that the scanner picks out.
inline constexpr std::size_t kMaxVariableBytes = 2;
// The length of every translator label, such as 001.002.
inline constexpr std::size_t kLabelBytes = 7;
// The longest key: a variable, one space and a label.
inline constexpr std::size_t kMaxKeyBytes = kMaxVariableBytes + 1 + kLabelBytes;

// A text of at most kMaxKeyBytes bytes, and a byte of marks that says where
// the pair was found. The bytes stand from the top of `head`, then of
// `tail`, padded with zeros; the next byte of `tail` holds the length, and
// the lowest the marks. Keys order as their texts do (unsigned bytes; a
// text that begins another first; equal padded texts such as "A" and "A\0"
// by their length), then by their marks. PackedKey{} is the empty text; a
// key made without braces or arguments holds nothing defined.
class PackedKey {
 public:
  PackedKey() = default;
  // Rebuilds a key from the values that head() and tail() returned.
  constexpr PackedKey(std::uint64_t head, std::uint32_t tail)
      : words_{static_cast<std::uint32_t>(head >> 32),
               static_cast<std::uint32_t>(head), tail} {}

  // Writes the text to `out`, which has room for kMaxKeyBytes bytes (all
  // of them may be written), and returns its length.
  std::size_t toText(char* out) const {
    for (int i = 0; i < 8; ++i)
      out[i] = static_cast<char>(head() >> (56 - 8 * i));
    out[8] = static_cast<char>(tail() >> 24);
    out[9] = static_cast<char>(tail() >> 16);
    return length();
  }

  // The first eight bytes of the text, the first one in the top byte.
  constexpr std::uint64_t head() const {
    return (std::uint64_t{words_[0]} << 32) | words_[1];
  }
  // Bytes 9 and 10 of the text at the top, then the length, then the marks.
  constexpr std::uint32_t tail() const { return words_[2]; }
  constexpr std::size_t length() const { return (words_[2] >> 8) & 0xFFu; }
  constexpr std::uint32_t marks() const { return words_[2] & 0xFFu; }

  // The key "label v" turned into "v label", with the same marks: the head
  // holds the label and its space, which a rotation turns into " label"; v
  // moves from the top of the tail to the top of the head, and " label"
  // follows it.
  PackedKey variableFirst() const {
    const std::uint64_t spaceLabel = (head() >> 8) | (std::uint64_t{32} << 56);
    const auto shift = static_cast<unsigned>(8 * (length() - kLabelBytes - 1));
    const std::uint64_t rest = shift == 0 ? 0 : spaceLabel << (64 - shift);
    return PackedKey(
        (std::uint64_t{tail() & 0xFFFF0000u} << 32) | (spaceLabel >> shift),
        static_cast<std::uint32_t>(rest >> 32) | (tail() & 0xFFFFu));
  }

  // Whether the two keys hold the same text, whatever their marks.
  friend constexpr bool sameText(const PackedKey& a, const PackedKey& b) {
    return a.head() == b.head() && (a.tail() >> 8) == (b.tail() >> 8);
  }
  friend constexpr bool operator<(const PackedKey& a, const PackedKey& b) {
    return a.head() != b.head() ? a.head() < b.head() : a.tail() < b.tail();
  }
  friend constexpr bool operator==(const PackedKey& a, const PackedKey& b) {
    return a.head() == b.head() && a.tail() == b.tail();
  }

 private:
  // Three 32-bit words: twelve bytes, where a 64-bit one would align to 16.
  std::uint32_t words_[3];
};

}  // namespace listvars

#endif  // LISTVARS_TABLE_PACKED_KEY_H_
