#include "listing/listing_scanner.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

#include "threads/two_threads.h"

namespace listvars {
namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

constexpr std::string_view kTranslatorWord = "Translator";
constexpr std::string_view kRulesKeyword = "Rules:";
constexpr std::string_view kOutgoingKeyword = "Outgoing:";

// The translator number stands in the bytes right after the word.
constexpr std::size_t kNumberWidth = 8;
// Each part of a label is three bytes wide.
constexpr std::size_t kPartWidth = 3;
static_assert(kLabelBytes == 2 * kPartWidth + 1,
              "a label is its two parts around a full stop");

// The offset of the first `byte` in the few bytes of `text`, or the size of
// `text` without one: a plain search, cheaper than a call for so few.
std::size_t offsetIn(std::string_view text, char byte) {
  return static_cast<std::size_t>(std::find(text.begin(), text.end(), byte) -
                                  text.begin());
}

// The kPartWidth bytes that stand for `part` in a label, the first in the
// lowest byte: `part` padded on the left with "0" when shorter, its last
// kPartWidth bytes when longer. Built in a register: stored byte by byte
// and then loaded as one word, the label would defeat store-to-load
// forwarding.
std::uint32_t labelPart(std::string_view part) {
  std::uint32_t bytes = 0;
  for (std::size_t k = 0; k < kPartWidth; ++k) {
    const std::size_t fromEnd = kPartWidth - k;
    const unsigned char byte =
        fromEnd <= part.size() ? part[part.size() - fromEnd] : '0';
    bytes |= std::uint32_t{byte} << (8 * k);
  }
  return bytes;
}

// A listing is found and scanned in pieces of at most this many bytes; from
// two pieces up, on two cores, two threads take them in turn.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// Runs work(p) for every p from 0 to `count` - 1, on two threads that take
// them in turn where there are two items and two cores.
template <typename Work>
void forEachPiece(std::size_t count, Work&& work) {
  const int threads =
      count > 1 && std::thread::hardware_concurrency() >= 2 ? 2 : 1;
  std::atomic<std::size_t> next{0};
  runParts(threads, [&](int) {
    for (std::size_t p = next++; p < count; p = next++) work(p);
  });
}

}  // namespace

std::vector<std::size_t> findTranslators(std::string_view listingText) {
  std::vector<std::size_t> starts;
  // The word cannot overlap itself (no beginning of it is also an ending),
  // so the next occurrence can only start after the whole word.
  for (std::size_t at = listingText.find(kTranslatorWord); at != kNotFound;
       at = listingText.find(kTranslatorWord, at + kTranslatorWord.size())) {
    starts.push_back(at);
  }
  return starts;
}

TranslatorLabel makeTranslatorLabel(std::string_view translatorText) {
  std::string_view number;
  if (translatorText.size() > kTranslatorWord.size()) {
    number = translatorText.substr(kTranslatorWord.size(), kNumberWidth);
  }
  // A colon as the very first byte does not cut the number.
  const std::size_t colon = offsetIn(number, ':');
  if (colon > 0) number = number.substr(0, colon);
  // Drop the byte after the word, normally a space.
  if (!number.empty()) number.remove_prefix(1);

  std::string_view major;
  std::string_view minor;
  const std::size_t stop = offsetIn(number, '.');
  if (stop == number.size()) {
    major = number.substr(0, number.empty() ? 0 : number.size() - 1);
    minor = number;
  } else {
    major = number.substr(0, stop);
    minor = number.substr(stop + 1);
  }

  const std::uint64_t label =
      labelPart(major) | std::uint64_t{'.'} << (8 * kPartWidth) |
      std::uint64_t{labelPart(minor)} << (8 * (kPartWidth + 1));
  TranslatorLabel result;
  for (std::size_t i = 0; i < sizeof result.bytes_; ++i) {
    result.bytes_[i] = static_cast<char>(label >> (8 * i));
  }
  return result;
}

void scanTranslator(std::string_view translatorText, TranslatorRows& rows) {
  rows.label = makeTranslatorLabel(translatorText);
  rows.names.clear();
  const std::size_t rulesAt = translatorText.find(kRulesKeyword);
  const std::size_t outgoingAt = translatorText.find(kOutgoingKeyword);
  std::string_view rules;
  std::string_view outgoing = translatorText;
  if (rulesAt == kNotFound) {
    // No Rules section; the Outgoing section from its keyword on, or the
    // whole translator without it.
    if (outgoingAt != kNotFound) outgoing = translatorText.substr(outgoingAt);
  } else if (outgoingAt == kNotFound) {
    // Rules up to the translator's last byte, which it leaves out; the
    // Outgoing section is the whole translator.
    rules = translatorText.substr(rulesAt);
    rules.remove_suffix(1);
  } else if (outgoingAt < rulesAt) {
    // Swapped keywords: each section runs to the end of the translator.
    rules = translatorText.substr(rulesAt);
    outgoing = translatorText.substr(outgoingAt);
  } else {
    rules = translatorText.substr(rulesAt, outgoingAt - rulesAt);
    outgoing = translatorText.substr(outgoingAt);
  }

  extractRuleVariables(rules, rows.ruleScratch, rows.names);
  extractEqualPairVariables(rules, rows.ruleScratch, rows.names);
  rows.ruleNames = rows.names.size();
  extractOutgoingVariables(outgoing, rows.names);
}

ListingScan::ListingScan(const ListingText& listing) : listing_(listing) {
  const std::string_view text = listing.view();
  // Each piece holds the occurrences that begin in its bytes, found in them
  // and the few after them: none begins in two, since the word cannot
  // overlap itself.
  const std::size_t count =
      std::max<std::size_t>(1, (text.size() + kPieceBytes - 1) / kPieceBytes);
  const std::size_t pieceBytes = (text.size() + count - 1) / count;
  pieces_ = std::vector<Piece>(count);
  forEachPiece(count, [&](std::size_t p) {
    const std::size_t begin = std::min(text.size(), p * pieceBytes);
    pieces_[p].starts = findTranslators(
        text.substr(begin, pieceBytes + kTranslatorWord.size() - 1));
    for (std::size_t& start : pieces_[p].starts) start += begin;
  });
  for (std::size_t p = count, next = text.size(); p-- > 0;) {
    pieces_[p].end = next;
    if (!pieces_[p].starts.empty()) next = pieces_[p].starts.front();
    translatorCount_ += pieces_[p].starts.size();
  }
}

void ListingScan::appendRowsTo(UsageTable& table) {
  // Each piece's rows go to a table of its own, which `table` takes in
  // the pieces' order: the rows come as one thread would append them.
  forEachPiece(pieces_.size(), [&](std::size_t p) { scanPiece(pieces_[p]); });
  for (Piece& piece : pieces_) table.absorb(std::move(piece.table));
}

void ListingScan::scanPiece(Piece& piece) const {
  if (piece.starts.empty()) return;
  const std::string_view text = listing_.view();
  TranslatorRows rows;
  for (std::size_t i = 0; i < piece.starts.size(); ++i) {
    const std::size_t start = piece.starts[i];
    const std::size_t end =
        i + 1 < piece.starts.size() ? piece.starts[i + 1] : piece.end;
    scanTranslator(text.substr(start, end - start), rows);
    for (std::size_t k = 0; k < rows.names.size(); ++k) {
      piece.table.append(rows.names[k].text(), rows.label.text(),
                         rows.sectionOf(k));
    }
  }
  listing_.release(piece.starts.front(), piece.end);
}

}  // namespace listvars
