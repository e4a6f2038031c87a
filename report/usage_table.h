// The usage table: every (variable, translator label) pair that the scanner
// finds, in scan order and with repetitions, then keyed, sorted and cleared
// of repetitions for the report. Rows are stored compactly: a variable name
// holds at most two bytes and a label exactly seven, so a row is one
// PackedKey of twelve bytes and never a heap string.
//
// The table moves through fixed states: filling (append only), keyed by
// variable (consolidate), keyed by translator (buildTranslatorKeys and
// sortByKey). Row numbers run from 1 to count(); the blank row 0 in front of
// them exists only in the order, never in memory. A blank row has empty
// columns and an empty key, sorts before every other row, and is skipped by
// the readers.
//
// consolidate, on a table that has only been filled, does not sort the rows
// as they come. Appended rows are stored by translator ("label variable"),
// and the scanner appends the rows of one translator together: each such
// group is put in order on its own. Translators mostly come in label
// order, so the groups form one ascending run, or a few (a long listing
// whose numbers start again), which are merged. The distinct rows are then
// counted by variable and placed in variable order in one pass, and their
// translator order is kept for the re-keying sort that the report asks for
// next. Every operation gives the rows that the plain algorithm gives.
#ifndef LISTVARS_REPORT_USAGE_TABLE_H_
#define LISTVARS_REPORT_USAGE_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace listvars {

// The longest variable name that the scanner picks out.
inline constexpr std::size_t kMaxVariableBytes = 2;
// The length of every translator label, such as 001.002.
inline constexpr std::size_t kLabelBytes = 7;
// The longest key: a variable, one space and a label.
inline constexpr std::size_t kMaxKeyBytes = kMaxVariableBytes + 1 + kLabelBytes;

// A text of at most kMaxKeyBytes bytes held in twelve bytes, such that
// comparing two PackedKeys gives the text order of their texts (unsigned
// bytes, and a text that is the beginning of another first). The bytes stand
// big-endian from the top of `head`, then of `tail`, padded with zero bytes;
// the length fills the lowest byte of `tail`. Where two padded texts
// differ, the first difference is either a real one or a nonzero byte of the
// longer text against padding, which makes the shorter text its beginning;
// both give the text order. Padded texts that are equal ("A" and "A\0") differ
// only in how many of their trailing zeros are real, and the length, compared
// last, puts the shorter first. The empty text, PackedKey{}, is all zero and
// so the smallest key.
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
    putHighFirst(words_[0], out);
    putHighFirst(words_[1], out + 4);
    out[8] = static_cast<char>(words_[2] >> 24);
    out[9] = static_cast<char>(words_[2] >> 16);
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
  // Whether the text is empty.
  constexpr bool isBlank() const {
    return (words_[0] | words_[1] | words_[2]) == 0;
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
  friend constexpr bool operator!=(const PackedKey& a, const PackedKey& b) {
    return !(a == b);
  }

 private:
  // Writes the four bytes of `word`, the highest first, in a form that
  // compilers turn into one store.
  static void putHighFirst(std::uint32_t word, char* out) {
    out[0] = static_cast<char>(word >> 24);
    out[1] = static_cast<char>(word >> 16);
    out[2] = static_cast<char>(word >> 8);
    out[3] = static_cast<char>(word);
  }

  // Three words rather than a 64-bit and a 32-bit one, so that a key takes
  // twelve bytes and not sixteen with alignment.
  std::uint32_t words_[3] = {0, 0, 0};
};

class UsageTable {
 public:
  // Adds one row, in the filling state (before any key is built); its key
  // stays empty. `variable` holds at most kMaxVariableBytes bytes and
  // `translator` exactly kLabelBytes; the scanner never gives others, and
  // the table cuts a longer name and cuts or pads a label with spaces to
  // fit. Raises std::bad_alloc when memory runs out.
  void append(std::string_view variable, std::string_view translator);

  // The number of rows appended, repetitions included.
  std::int64_t count() const { return count_; }

  // Keys every row by variable, sorts, blanks repeated rows and sorts the
  // blank rows to the front: buildVariableKeys, sortByKey,
  // removeDuplicates, sortByKey. A table with no rows stays as it is.
  void consolidate();

  // key := variable + " " + translator, for every row; a blank row so gets
  // the key " ".
  void buildVariableKeys();
  // key := translator + " " + variable for every row whose translator is
  // not empty; the empty key for the others.
  void buildTranslatorKeys();
  // Sorts the rows in ascending text order of their keys; rows with equal
  // keys are alike, so their order is not visible. Before any key is built
  // every key is empty and nothing moves.
  void sortByKey();
  // Blanks every row whose key equals the key of the row before it, going
  // from the last row to the first, so that the first row of every run of
  // equal keys survives. Row 1 is compared with the blank row 0.
  void removeDuplicates();

  // Return the key, the variable or the translator label of row `row`
  // (1 to count) as text; empty for a blank row, for the key before any
  // key was built, and for a row number outside 1 to count.
  std::string key(std::int64_t row) const;
  std::string variable(std::int64_t row) const;
  std::string translator(std::int64_t row) const;

  // Calls `visit(std::string_view key)` for every row whose key is not
  // empty, in row order. The view lives until `visit` returns. Whatever
  // `visit` raises passes through.
  template <typename Visit>
  void forEachKey(Visit&& visit) const;

  // Calls `visit(const PackedKey& key)` for every row whose key is not
  // empty, in row order: forEachKey without unpacking the keys.
  template <typename Visit>
  void forEachPackedKey(Visit&& visit) const;

 private:
  // What the keys of the rows hold. Rows are stored as their
  // translator-first text while no key is built.
  enum class KeyForm { kNone, kVariableFirst, kTranslatorFirst };

  // What consolidate has prepared for the operations that normally follow
  // it: after consolidate, `byTranslator_` holds the translator-first keys
  // of the rows that are not blank, in ascending order, block after block
  // (the blocks in which they were appended). The buildTranslatorKeys
  // that follows leaves the stored rows as they are, to be rebuilt as they
  // are read (kTranslatorKeysBuilt), and the sortByKey after it only has to
  // put the prepared keys in place. Any other operation rebuilds the rows
  // that are still to be rebuilt and drops the prepared keys.
  enum class Prepared { kNothing, kConsolidated, kTranslatorKeysBuilt };

  // Appended rows are gathered in blocks of this many, so that growing the
  // table never copies the rows already appended.
  static constexpr int kBlockShift = 16;
  static constexpr std::size_t kBlockRows = std::size_t{1} << kBlockShift;

  // Moves the appended blocks into `rows_`, releasing each block as soon as
  // it is copied.
  void gatherBlocks();
  // consolidate for a table that has only been filled: see the header
  // comment.
  void consolidateFilledRows();
  // Forgets what consolidate prepared.
  void dropPrepared();
  // The stored key of the 0-based row `index`, wherever it is held.
  const PackedKey& storedRow(std::size_t index) const;
  // The key of row `row` (1 to count) as the readers see it, in `key`;
  // false outside.
  bool findRow(std::int64_t row, PackedKey& key) const;
  // A stored row as the readers see it: rebuilt by translator while that
  // is still to be done (see Prepared).
  PackedKey shownRow(const PackedKey& stored) const;

  std::vector<PackedKey> rows_;                 // rows in order, contiguous
  std::vector<std::vector<PackedKey>> blocks_;  // rows appended after rows_
  std::int64_t count_ = 0;
  KeyForm form_ = KeyForm::kNone;
  // Whether the rows are all as append left them: no key built, none
  // blanked.
  bool onlyFilled_ = true;
  Prepared prepared_ = Prepared::kNothing;
  std::vector<std::vector<PackedKey>> byTranslator_;
};

template <typename Visit>
void UsageTable::forEachKey(Visit&& visit) const {
  forEachPackedKey([&visit](const PackedKey& row) {
    char text[kMaxKeyBytes];
    const std::size_t length = row.toText(text);
    visit(std::string_view(text, length));
  });
}

template <typename Visit>
void UsageTable::forEachPackedKey(Visit&& visit) const {
  if (form_ == KeyForm::kNone) return;
  if (prepared_ == Prepared::kTranslatorKeysBuilt) {
    for (const PackedKey& row : rows_) {
      const PackedKey shown = shownRow(row);
      if (!shown.isBlank()) visit(shown);
    }
    return;
  }
  for (const PackedKey& row : rows_) {
    if (!row.isBlank()) visit(row);
  }
}

}  // namespace listvars

#endif  // LISTVARS_REPORT_USAGE_TABLE_H_
