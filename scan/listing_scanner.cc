#include "scan/listing_scanner.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "report/two_threads.h"
#include "textio/text.h"

namespace listvars {
namespace {

static_assert(kVariableNameBytes <= kMaxVariableBytes,
              "every extracted name must fit a usage table row");

constexpr std::size_t kNotFound = std::string_view::npos;

constexpr std::string_view kTranslatorWord = "Translator";
constexpr std::string_view kRulesKeyword = "Rules:";
constexpr std::string_view kOutgoingKeyword = "Outgoing:";
constexpr std::string_view kCountLine = "Nombre de TRANSLATOR = ";

// The translator number stands in the bytes right after the word.
constexpr std::size_t kNumberWidth = 8;
// Each part of a label is three bytes wide.
constexpr std::size_t kPartWidth = 3;

// The offset of the first `byte` in the few bytes of `text`, or the size of
// `text` without one: a plain search, cheaper than a call for so few.
std::size_t offsetIn(std::string_view text, char byte) {
  return static_cast<std::size_t>(std::find(text.begin(), text.end(), byte) -
                                  text.begin());
}

// The kPartWidth bytes that stand for `part` in a label, the first in the
// lowest byte: `part` padded on the left with "0" when shorter, its last
// kPartWidth bytes when longer. Built in a register: written byte by byte
// to memory and read back whole, the label would stall the processor.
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

// Listings from this size up are scanned by two threads where there are
// two cores: below it, starting a thread costs more than it saves.
constexpr std::size_t kParallelBytes = std::size_t{1} << 20;
// A listing is found and scanned in pieces of at most this many bytes:
// each thread takes those of one half, then helps with the other's, so
// that both stay busy to the end.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
// How many labels, taken evenly through a listing scanned on two threads,
// give the label from which the tables keep rows apart.
constexpr std::size_t kLabelSamples = 101;

void printCount(std::size_t count, ConsoleText& console) {
  console.printItem(kCountLine);
  console.printNumber(static_cast<float>(count), kSingleDigits);
  console.endLine();
}

// The translators of one piece of the listing: where they begin, and where
// the last of them ends, in a later piece or at the end of the listing.
struct Piece {
  std::vector<std::size_t> starts;
  std::size_t end = 0;
};

// Appends to `table` the rows of the translators of `piece`, then gives
// back the listing's pages that they took.
void scanPiece(const ListingText& listing, const Piece& piece,
               UsageTable& table) {
  if (piece.starts.empty()) return;
  const std::string_view text = listing.view();
  TranslatorRows rows;
  for (std::size_t i = 0; i < piece.starts.size(); ++i) {
    const std::size_t start = piece.starts[i];
    const std::size_t next =
        i + 1 < piece.starts.size() ? piece.starts[i + 1] : piece.end;
    scanTranslator(text.substr(start, next - start), rows);
    for (const VariableName& name : rows.names) {
      table.append(name.text(), rows.label.text());
    }
  }
  listing.release(piece.starts.front(), piece.end);
}

// The middle one of the labels of kLabelSamples translators taken evenly
// through `text`, whose `translators` translators (one at least) are those
// of `pieces`.
std::string middleLabel(std::string_view text, const std::vector<Piece>& pieces,
                        std::size_t translators) {
  std::vector<std::string> samples;
  std::size_t p = 0;
  std::size_t before = 0;  // the translators of the pieces before p
  for (std::size_t i = 0; i < kLabelSamples; ++i) {
    const std::size_t n = i * translators / kLabelSamples;
    while (n - before >= pieces[p].starts.size()) {
      before += pieces[p++].starts.size();
    }
    const std::vector<std::size_t>& starts = pieces[p].starts;
    const std::size_t k = n - before;
    const std::size_t end =
        k + 1 < starts.size() ? starts[k + 1] : pieces[p].end;
    samples.emplace_back(
        makeTranslatorLabel(text.substr(starts[k], end - starts[k])).text());
  }
  const auto middle = samples.begin() + kLabelSamples / 2;
  std::nth_element(samples.begin(), middle, samples.end());
  return *middle;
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
  extractOutgoingVariables(outgoing, rows.names);
}

void scanListing(const ListingText& listing, UsageTable& table,
                 ConsoleText& console, int threads) {
  const std::string_view text = listing.view();
  if (threads == 0) threads = threadsFor(text.size(), kParallelBytes);
  // Each piece holds the occurrences that begin in its bytes, found in them
  // and the few after them: none begins in two, since the word cannot
  // overlap itself.
  const std::size_t count =
      std::max<std::size_t>(static_cast<std::size_t>(threads),
                            (text.size() + kPieceBytes - 1) / kPieceBytes);
  const std::size_t pieceBytes = (text.size() + count - 1) / count;
  std::vector<Piece> pieces(count);
  runShared(threads, count, [&](std::size_t p, int) {
    const std::size_t begin = std::min(text.size(), p * pieceBytes);
    const std::string_view bytes =
        text.substr(begin, pieceBytes + kTranslatorWord.size() - 1);
    pieces[p].starts = findTranslators(bytes);
    for (std::size_t& start : pieces[p].starts) start += begin;
  });
  std::size_t translators = 0;
  for (std::size_t p = count, next = text.size(); p-- > 0;) {
    pieces[p].end = next;
    if (!pieces[p].starts.empty()) next = pieces[p].starts.front();
    translators += pieces[p].starts.size();
  }
  printCount(translators, console);
  if (translators == 0) return;

  // Each thread appends to a table of its own; the second one's is kept on
  // the heap, away from `table`: next to it on the stack, the appends of
  // both threads were measured a tenth slower. About half of the rows, in
  // a listing whose labels ascend, go to blocks of their own in both.
  const auto laterOwner = std::make_unique<UsageTable>();
  UsageTable& later = *laterOwner;
  if (threads > 1) {
    const std::string apartFrom = middleLabel(text, pieces, translators);
    table.keepApartFrom(apartFrom);
    later.keepApartFrom(apartFrom);
  }
  UsageTable* const tables[2] = {&table, &later};
  runShared(threads, count, [&](std::size_t p, int part) {
    scanPiece(listing, pieces[p], *tables[part]);
  });
  table.absorb(std::move(later));
}

}  // namespace listvars
