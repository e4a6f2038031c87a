// The usage table: every (variable, translator label) pair that the scanner
// finds, consolidated into the distinct pairs in the report's two orders. A
// name has at most two bytes and a label seven, so a pair is one PackedKey.
//
// The scanner appends a translator's rows together, so each group of rows
// with one label is sorted and rid of repetitions when the next begins; the
// groups mostly come in label order and form one ascending run, or a few
// that are merged. The variable order comes from one stable counting pass
// by variable code; only where a variable and a space begin another (such
// as "A" and "A ") does the label decide, and a full sort is made.
#ifndef LISTVARS_REPORT_USAGE_TABLE_H_
#define LISTVARS_REPORT_USAGE_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace listvars {

// The longest variable name that the scanner picks out.
inline constexpr std::size_t kMaxVariableBytes = 2;
// The length of every translator label, such as 001.002.
inline constexpr std::size_t kLabelBytes = 7;
// The longest key: a variable, one space and a label.
inline constexpr std::size_t kMaxKeyBytes = kMaxVariableBytes + 1 + kLabelBytes;

// A text of at most kMaxKeyBytes bytes in twelve bytes, ordered as the texts
// are (unsigned bytes; a text that begins another first). The bytes stand
// from the top of `head`, then of `tail`, padded with zeros, and the length
// fills the lowest byte of `tail`: a first difference of padded texts is a
// real one or a longer text's byte against padding, and equal padded texts
// ("A", "A\0") are ordered by the length. PackedKey{} is the empty text.
class PackedKey {
 public:
  // Packs `text`, which holds at most kMaxKeyBytes bytes; further bytes are
  // ignored.
  static PackedKey fromText(std::string_view text);

  // Rebuilds a key from the values that head() and tail() returned.
  static constexpr PackedKey fromParts(std::uint64_t head, std::uint32_t tail) {
    PackedKey key;
    key.words_[0] = static_cast<std::uint32_t>(head >> 32);
    key.words_[1] = static_cast<std::uint32_t>(head);
    key.words_[2] = tail;
    return key;
  }

  // Writes the text to `out`, which has room for kMaxKeyBytes bytes, and
  // returns its length. All kMaxKeyBytes bytes may be written.
  std::size_t toText(char* out) const {
    for (int i = 0; i < 10; ++i) {
      out[i] = static_cast<char>(words_[i / 4] >> (24 - 8 * (i % 4)));
    }
    return length();
  }

  // The first eight bytes of the text, the first one in the top byte.
  constexpr std::uint64_t head() const {
    return (std::uint64_t{words_[0]} << 32) | words_[1];
  }
  // Bytes 9 and 10 of the text in the top two bytes, the length in the
  // lowest byte.
  constexpr std::uint32_t tail() const { return words_[2]; }

  // The number of bytes of the text.
  constexpr std::size_t length() const { return words_[2] & 0xFFu; }

  // The key "label v" turned into "v label": the head holds the label and
  // its space, which a rotation turns into " label"; v moves from the top of
  // the tail to the top of the head, and " label" follows it.
  PackedKey variableFirst() const {
    const std::uint64_t spaceLabel = (head() >> 8) | (std::uint64_t{32} << 56);
    const auto shift = static_cast<unsigned>(8 * (length() - kLabelBytes - 1));
    const std::uint64_t rest = shift == 0 ? 0 : spaceLabel << (64 - shift);
    return fromParts(
        (std::uint64_t{tail() & 0xFFFF0000u} << 32) | (spaceLabel >> shift),
        static_cast<std::uint32_t>(rest >> 32) | (tail() & 0xFFu));
  }

  // The text order of the two texts, and their equality.
  friend constexpr bool operator<(const PackedKey& a, const PackedKey& b) {
    const std::uint64_t headA = a.head();
    const std::uint64_t headB = b.head();
    if (headA != headB) return headA < headB;
    return a.words_[2] < b.words_[2];
  }
  friend constexpr bool operator==(const PackedKey& a, const PackedKey& b) {
    return a.words_[0] == b.words_[0] && a.words_[1] == b.words_[1] &&
           a.words_[2] == b.words_[2];
  }

 private:
  // Three 32-bit words: twelve bytes, where a 64-bit one would align to 16.
  std::uint32_t words_[3] = {0, 0, 0};
};

// Keys that live as long as the table they came from: keys as they are
// held, or held keys "label v" taken in the order `order` and read as
// "v label".
class KeySpan {
 public:
  class Iterator {
   public:
    Iterator(const KeySpan& span, std::size_t at) : span_(span), at_(at) {}
    PackedKey operator*() const { return span_[at_]; }
    Iterator& operator++() {
      // Keys taken in another order are far apart: each is asked for a few
      // steps ahead, so that the reads overlap (without it, a third of the
      // whole run went into waiting for them).
      span_.prefetch(at_ + 32);
      return ++at_, *this;
    }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    const KeySpan& span_;
    std::size_t at_;
  };

  KeySpan(const PackedKey* keys, std::size_t size,
          const std::uint32_t* order = nullptr)
      : keys_(keys), order_(order), size_(size) {}
  PackedKey operator[](std::size_t at) const {
    return order_ == nullptr ? keys_[at] : keys_[order_[at]].variableFirst();
  }
  void prefetch(std::size_t at) const {
    if (order_ != nullptr && at < size_) __builtin_prefetch(keys_ + order_[at]);
  }
  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, size_); }
  std::size_t size() const { return size_; }

 private:
  const PackedKey* keys_;
  const std::uint32_t* order_;
  std::size_t size_;
};

// Aligned so that tables filled by two threads never share a cache line.
class alignas(64) UsageTable {
 public:
  // Adds the row (variable, translator label) while the table is filled.
  // `variable` holds at most kMaxVariableBytes bytes and `translator`
  // exactly kLabelBytes; the scanner never gives others, and the table cuts
  // a longer name and cuts or pads a label with spaces to fit. Raises
  // std::bad_alloc when memory runs out.
  void append(std::string_view variable, std::string_view translator);

  // Adds every row of `later`, which is left empty, as if appended after
  // the rows of this table.
  void absorb(UsageTable&& later);

  // Ends the filling: keeps each distinct pair once and builds both orders.
  // Raises std::bad_alloc when memory runs out.
  void consolidate();

  // After consolidate, the distinct pairs as keys "variable label" in
  // ascending text order, and as keys "label variable" in ascending text
  // order. Both are empty before.
  KeySpan byVariable() const {
    return KeySpan(rows_.data(), byVariable_.size(), byVariable_.data());
  }
  KeySpan byTranslator() const { return KeySpan(rows_.data(), rows_.size()); }

  // The number of rows appended, repetitions included.
  std::int64_t count() const { return count_; }

 private:
  // Sorts the current label group into the blocks, without repetitions.
  void closeGroup();

  std::vector<PackedKey> group_;
  // Rows of the closed groups, in blocks: growing never copies them.
  std::vector<std::vector<PackedKey>> blocks_;
  // After consolidate: the distinct rows in order, and the variable order
  // as indices into them, a third of the memory of keys.
  std::vector<PackedKey> rows_;
  std::vector<std::uint32_t> byVariable_;
  std::int64_t count_ = 0;
};

}  // namespace listvars

#endif  // LISTVARS_REPORT_USAGE_TABLE_H_
