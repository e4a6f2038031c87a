// The usage table: every (variable, translator label) pair that the scanner
// finds, consolidated into the distinct pairs in the report's two orders. A
// name has at most two bytes and a label seven, so a pair is one PackedKey.
//
// The scanner appends a translator's rows together; each group of up to 16
// rows with one label is sorted without repetitions as it ends. The groups
// mostly come in label order and form ascending runs, which are merged. The
// variable order comes from one stable counting pass by variable code; only
// where a variable and a space begin another (such as "A" and "A ") does the
// label decide, and a full sort is made.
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
  // Packs `text`; bytes past kMaxKeyBytes are ignored.
  static PackedKey fromText(std::string_view text);

  constexpr PackedKey() = default;
  // Rebuilds a key from the values that head() and tail() returned.
  constexpr PackedKey(std::uint64_t head, std::uint32_t tail)
      : words_{static_cast<std::uint32_t>(head >> 32),
               static_cast<std::uint32_t>(head), tail} {}

  // Writes the text to `out`, which has room for kMaxKeyBytes bytes (all
  // of them may be written), and returns its length.
  std::size_t toText(char* out) const {
    const std::uint64_t text = head();
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(text >> 8 * (7 - i));
    out[8] = static_cast<char>(tail() >> 24);
    out[9] = static_cast<char>(tail() >> 16);
    return length();
  }

  // The first eight bytes of the text, the first one in the top byte.
  constexpr std::uint64_t head() const {
    return (std::uint64_t{words_[0]} << 32) | words_[1];
  }
  // Bytes 9 and 10 of the text at the top, the length in the lowest byte.
  constexpr std::uint32_t tail() const { return words_[2]; }
  constexpr std::size_t length() const { return words_[2] & 0xFFu; }

  // The key "label v" turned into "v label": the head holds the label and
  // its space, which a rotation turns into " label"; v moves from the top of
  // the tail to the top of the head, and " label" follows it.
  PackedKey variableFirst() const {
    const std::uint64_t spaceLabel = (head() >> 8) | (std::uint64_t{32} << 56);
    const auto shift = static_cast<unsigned>(8 * (length() - kLabelBytes - 1));
    const std::uint64_t rest = shift == 0 ? 0 : spaceLabel << (64 - shift);
    return PackedKey(
        (std::uint64_t{tail() & 0xFFFF0000u} << 32) | (spaceLabel >> shift),
        static_cast<std::uint32_t>(rest >> 32) | (tail() & 0xFFu));
  }

  // The text order of the two texts, and their equality.
  friend constexpr bool operator<(const PackedKey& a, const PackedKey& b) {
    return a.head() != b.head() ? a.head() < b.head() : a.tail() < b.tail();
  }
  friend constexpr bool operator==(const PackedKey& a, const PackedKey& b) {
    return a.head() == b.head() && a.tail() == b.tail();
  }

 private:
  // Three 32-bit words: twelve bytes, where a 64-bit one would align to 16.
  std::uint32_t words_[3] = {0, 0, 0};
};

// The distinct pairs in variable order, read as keys "variable label": runs
// of one variable, each holding its labels (with their space) in order.
class VariableOrder {
 public:
  // A variable's code (bytes, length above) and how many labels are its.
  struct Run {
    std::uint32_t code;
    std::uint32_t count;
  };

  class Iterator {
   public:
    Iterator(const VariableOrder& order, std::size_t at)
        : order_(order), at_(at) {}
    PackedKey operator*() const {
      const std::uint32_t code = order_.runs_[run_].code;
      const std::uint32_t tail = (code & 0xFFFFu) << 16 | ((code >> 16) + 8);
      return PackedKey(order_.labels_[at_], tail).variableFirst();
    }
    Iterator& operator++() {
      if (++inRun_ == order_.runs_[run_].count) ++run_, inRun_ = 0;
      return ++at_, *this;
    }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    const VariableOrder& order_;
    std::size_t at_;
    std::size_t run_ = 0;
    std::uint32_t inRun_ = 0;
  };

  Iterator begin() const { return Iterator(*this, 0); }
  Iterator end() const { return Iterator(*this, labels_.size()); }
  std::size_t size() const { return labels_.size(); }

 private:
  friend class UsageTable;
  // Adds `label` (a key's head) to the run of `code`, which may begin.
  void put(std::uint32_t code, std::uint64_t label) {
    if (runs_.empty() || runs_.back().code != code) runs_.push_back({code, 0});
    ++runs_.back().count;
    labels_.push_back(label);
  }

  std::vector<std::uint64_t> labels_;
  std::vector<Run> runs_;
};

// Aligned so that tables filled by two threads never share a cache line.
class alignas(64) UsageTable {
 public:
  // Adds the row (variable, translator label) while the table is filled.
  // A longer name is cut to kMaxVariableBytes bytes, a label cut or padded
  // with spaces to kLabelBytes. Raises std::bad_alloc when memory runs out.
  void append(std::string_view variable, std::string_view translator);

  // Takes the rows of `later`, left empty, as if appended after these.
  void absorb(UsageTable&& later);

  // Ends the filling: keeps each distinct pair once and builds both orders.
  // Raises std::bad_alloc when memory runs out.
  void consolidate();

  // After consolidate, the distinct pairs as keys "variable label", and as
  // keys "label variable", each in ascending text order. Empty before.
  const VariableOrder& byVariable() const { return byVariable_; }
  const std::vector<PackedKey>& byTranslator() const { return rows_; }

  // The number of rows appended, repetitions included.
  std::int64_t count() const { return count_; }

 private:
  // Puts the current group into the blocks, sorted, without repetitions.
  void closeGroup();

  // The current group of rows of one label: their head, and their tails.
  static constexpr std::size_t kGroupRows = 16;
  std::uint64_t groupHead_ = 0;
  std::uint32_t group_[kGroupRows];
  std::size_t groupSize_ = 0;
  // Rows of the closed groups, in blocks: growing never copies them.
  std::vector<std::vector<PackedKey>> blocks_;
  // After consolidate: the distinct rows in order, and the variable order.
  std::vector<PackedKey> rows_;
  VariableOrder byVariable_;
  std::int64_t count_ = 0;
};

}  // namespace listvars

#endif  // LISTVARS_REPORT_USAGE_TABLE_H_
