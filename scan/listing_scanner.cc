#include "scan/listing_scanner.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>

#include "report/two_threads.h"
#include "textio/text.h"

namespace listvars {
namespace {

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
// The scan gives back the listing's pages each time it has passed this
// many bytes.
constexpr std::size_t kReleaseBytes = std::size_t{1} << 20;

void printCount(std::size_t count, ConsoleText& console) {
  console.printItem(kCountLine);
  console.printNumber(static_cast<float>(count), kSingleDigits);
  console.endLine();
}

// Appends to `table` the rows of the translators `first` to `last` - 1
// that begin at `starts`, then gives back the listing's pages that they
// took, as it passes them.
void scanTranslators(const ListingText& listing,
                     const std::vector<std::size_t>& starts, std::size_t first,
                     std::size_t last, UsageTable& table) {
  const std::string_view text = listing.view();
  TranslatorRows rows;
  std::size_t passed = first < last ? starts[first] : 0;
  for (std::size_t i = first; i < last; ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : text.size();
    scanTranslator(text.substr(starts[i], end - starts[i]), rows);
    for (const VariableName& name : rows.names) {
      table.append(name.text(), rows.label.text());
    }
    if (end - passed >= kReleaseBytes || i + 1 == last) {
      listing.release(passed, end);
      passed = end;
    }
  }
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
                 ConsoleText& console) {
  const std::string_view text = listing.view();
  const int parts =
      text.size() >= kParallelBytes && std::thread::hardware_concurrency() >= 2
          ? 2
          : 1;
  // The occurrences that begin in each half of the listing, found in its
  // bytes and the few after them: none begins in both, since the word
  // cannot overlap itself.
  const std::size_t middle = parts == 2 ? text.size() / 2 : text.size();
  std::vector<std::size_t> found[2];
  runParts(parts, [&](int part) {
    const std::size_t begin = part == 0 ? 0 : middle;
    const std::size_t end = part == 0 ? middle : text.size();
    found[part] = findTranslators(
        text.substr(begin, end - begin + kTranslatorWord.size() - 1));
    for (std::size_t& start : found[part]) start += begin;
  });
  std::vector<std::size_t>& starts = found[0];
  starts.insert(starts.end(), found[1].begin(), found[1].end());
  printCount(starts.size(), console);

  // Each thread scans the translators that begin in its half into a table
  // of its own. The second one's is on the heap, away from `table`: the
  // appends of two threads to neighbouring memory slow each other down.
  const auto split = static_cast<std::size_t>(
      std::lower_bound(starts.begin(), starts.end(), middle) - starts.begin());
  const auto laterOwner = std::make_unique<UsageTable>();
  UsageTable* const tables[2] = {&table, laterOwner.get()};
  runParts(parts, [&](int part) {
    scanTranslators(listing, starts, part == 0 ? 0 : split,
                    part == 0 ? split : starts.size(), *tables[part]);
  });
  table.absorb(std::move(*laterOwner));
}

}  // namespace listvars
