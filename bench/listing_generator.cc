#include "bench/listing_generator.h"

#include <iterator>
#include <string_view>

namespace listvars {
namespace {

constexpr std::string_view kOperators[] = {
    "==", "<=", ">=", "!=", "=", "<", ">"};
constexpr std::string_view kVerbs[] = {"Set",  "Run",   "Stop",
                                       "Open", "Pulse", "Count"};
// Translator numbers run through major.minor with minor from 0 to 999.
constexpr std::uint64_t kMinorCount = 1000;
constexpr std::uint32_t kMaxRules = 6;

}  // namespace

ListingGenerator::ListingGenerator(std::uint64_t seed, std::uint64_t labelCount)
    : state_(seed),
      seed_(seed),
      labelCount_(labelCount < 1             ? 1
                  : labelCount > kLabelCount ? kLabelCount
                                             : labelCount) {}

std::uint32_t ListingGenerator::below(std::uint32_t limit) {
  // SplitMix64: every state, 0 included, gives a well mixed value.
  state_ += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<std::uint32_t>((z >> 32) % limit);
}

void ListingGenerator::appendNumber(std::string& out, std::uint32_t value) {
  char digits[10];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (length > 0) out += digits[--length];
}

void ListingGenerator::appendVariable(std::string& out) {
  // Mostly capitals, some small letters: names that differ only in case
  // are different variables.
  const char first = below(8) == 0 ? static_cast<char>('a' + below(26))
                                   : static_cast<char>('A' + below(26));
  out += first;
  out += static_cast<char>('0' + below(10));
}

void ListingGenerator::appendRule(std::string& out) {
  const std::string_view op = kOperators[below(std::size(kOperators))];
  const bool spaced = below(10) == 0;
  out += ' ';
  appendVariable(out);
  if (spaced) out += ' ';
  out += op;
  if (spaced) out += ' ';
  if (below(5) == 0) {
    appendVariable(out);
  } else {
    appendNumber(out, below(4) == 0 ? below(1000) : below(10));
  }
  out += '\n';
}

void ListingGenerator::appendHeader(std::string& out) {
  out += "Export of translators - generated listing, seed ";
  appendNumber(out, static_cast<std::uint32_t>(seed_));
  out += "\n\n";
}

void ListingGenerator::appendTranslator(std::string& out) {
  const std::uint64_t number = translators_ % labelCount_;
  ++translators_;
  out += "Translator ";
  appendNumber(out, static_cast<std::uint32_t>(number / kMinorCount));
  out += '.';
  appendNumber(out, static_cast<std::uint32_t>(number % kMinorCount));
  out += ":\nRules:\n";
  const std::uint32_t rules = 1 + below(kMaxRules);
  for (std::uint32_t i = 0; i < rules; ++i) appendRule(out);
  out += "Outgoing:\n ";
  out += kVerbs[below(std::size(kVerbs))];
  out += " at ";
  // Now and then a side is a number, which the program does not take as a
  // name.
  if (below(10) == 0) {
    appendNumber(out, 10 + below(90));
  } else {
    appendVariable(out);
  }
  out += ',';
  if (below(10) == 0) {
    appendNumber(out, 10 + below(90));
  } else {
    appendVariable(out);
  }
  out += '\n';
}

std::string generateListing(std::size_t minBytes, std::uint64_t seed,
                            std::uint64_t labelCount) {
  ListingGenerator generator(seed, labelCount);
  std::string listing;
  listing.reserve(minBytes + 256);
  generator.appendHeader(listing);
  while (listing.size() < minBytes) generator.appendTranslator(listing);
  return listing;
}

}  // namespace listvars
