#include "scan/listing_scanner.h"

#include <algorithm>
#include <cstdint>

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
// How many labels, taken evenly through a listing scanned on two threads,
// give the label from which the tables keep rows apart.
constexpr std::size_t kLabelSamples = 101;

// The scan gives the listing's pages back in steps of this many bytes.
constexpr std::size_t kReleaseStep = std::size_t{8} << 20;

void printCount(std::size_t count, ConsoleText& console) {
  console.printItem(kCountLine);
  console.printNumber(static_cast<float>(count), kSingleDigits);
  console.endLine();
}

// Appends to `table` the rows of the translators that begin at `starts`,
// the last of them ending at `end`, and gives back the listing's pages
// as the scan leaves them behind.
void scanPart(const ListingText& listing,
              const std::vector<std::size_t>& starts, std::size_t end,
              UsageTable& table) {
  const std::string_view text = listing.view();
  TranslatorRows rows;
  std::size_t released = starts.empty() ? end : starts.front();
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t next = i + 1 < starts.size() ? starts[i + 1] : end;
    scanTranslator(text.substr(starts[i], next - starts[i]), rows);
    for (const VariableName& name : rows.names) {
      table.append(name.text(), rows.label.text());
    }
    if (next - released >= kReleaseStep) {
      listing.release(released, next);
      released = next;
    }
  }
}

// The middle one of the labels of kLabelSamples translators taken evenly
// through `text`, whose translators begin at the offsets `first` and then
// at those of `second` (one translator at least).
std::string middleLabel(std::string_view text,
                        const std::vector<std::size_t>& first,
                        const std::vector<std::size_t>& second) {
  const std::size_t translators = first.size() + second.size();
  auto startOf = [&](std::size_t n) {
    return n < first.size() ? first[n] : second[n - first.size()];
  };
  std::vector<std::string> samples;
  for (std::size_t i = 0; i < kLabelSamples; ++i) {
    const std::size_t n = i * translators / kLabelSamples;
    const std::size_t end = n + 1 < translators ? startOf(n + 1) : text.size();
    samples.emplace_back(
        makeTranslatorLabel(text.substr(startOf(n), end - startOf(n))).text());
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
  // Two threads take the halves of the listing, split at the first
  // occurrence from the middle on: no occurrence can straddle it, since
  // the word cannot overlap itself.
  const std::size_t split =
      threads > 1 ? text.find(kTranslatorWord, text.size() / 2) : kNotFound;
  if (split == kNotFound || split == 0) {
    const std::vector<std::size_t> starts = findTranslators(text);
    printCount(starts.size(), console);
    scanPart(listing, starts, text.size(), table);
    return;
  }
  std::vector<std::size_t> first;
  std::vector<std::size_t> second;
  runBoth([&] { first = findTranslators(text.substr(0, split)); },
          [&] {
            second = findTranslators(text.substr(split));
            for (std::size_t& start : second) start += split;
          });
  printCount(first.size() + second.size(), console);
  // About half of the rows, in a listing whose labels ascend those of the
  // second half, go to blocks of their own in both tables.
  const std::string apartFrom = middleLabel(text, first, second);
  UsageTable later;
  table.keepApartFrom(apartFrom);
  later.keepApartFrom(apartFrom);
  runBoth([&] { scanPart(listing, first, split, table); },
          [&] { scanPart(listing, second, text.size(), later); });
  table.absorb(std::move(later));
}

}  // namespace listvars
