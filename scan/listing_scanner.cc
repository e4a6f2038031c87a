#include "scan/listing_scanner.h"

#include "scan/byte_masks.h"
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

// Writes `part` into `out` as kPartWidth bytes: padded on the left with "0"
// when shorter, its last kPartWidth bytes when longer.
void putLabelPart(std::string_view part, char* out) {
  if (part.size() >= kPartWidth) part = part.substr(part.size() - kPartWidth);
  const std::size_t pad = kPartWidth - part.size();
  for (std::size_t i = 0; i < pad; ++i) out[i] = '0';
  for (std::size_t i = 0; i < part.size(); ++i) out[pad + i] = part[i];
}

// Appends every name of `names` with `label`.
void appendNames(const std::vector<VariableName>& names,
                 const TranslatorLabel& label, UsageTable& table) {
  for (const VariableName& name : names) {
    table.append(name.text(), label.text());
  }
}

}  // namespace

std::vector<std::int64_t> findTranslators(std::string_view listingText) {
  std::vector<std::int64_t> starts;
  // The word cannot overlap itself (no beginning of it is also an ending),
  // so the next occurrence can only start after the whole word.
  std::size_t at = listingText.find(kTranslatorWord);
  while (at != kNotFound) {
    starts.push_back(static_cast<std::int64_t>(at) + 1);
    at = listingText.find(kTranslatorWord, at + kTranslatorWord.size());
  }
  return starts;
}

TranslatorLabel makeTranslatorLabel(std::string_view translatorText) {
  std::string_view number;
  if (translatorText.size() > kTranslatorWord.size()) {
    number = translatorText.substr(kTranslatorWord.size(), kNumberWidth);
  }
  // A colon as the very first byte does not cut the number.
  const std::size_t colon = number.find(':');
  if (colon != kNotFound && colon > 0) number = number.substr(0, colon);
  // Drop the byte after the word, normally a space.
  if (!number.empty()) number.remove_prefix(1);

  std::string_view major;
  std::string_view minor;
  const std::size_t stop = number.find('.');
  if (stop == kNotFound) {
    major = number.substr(0, number.empty() ? 0 : number.size() - 1);
    minor = number;
  } else {
    major = number.substr(0, stop);
    minor = number.substr(stop + 1);
  }

  char bytes[kLabelBytes];
  putLabelPart(major, bytes);
  bytes[kPartWidth] = '.';
  putLabelPart(minor, bytes + kPartWidth + 1);
  return TranslatorLabel(std::string_view(bytes, kLabelBytes));
}

void scanTranslator(std::string_view translatorText, UsageTable& table,
                    TranslatorScratch& scratch) {
  const TranslatorLabel label = makeTranslatorLabel(translatorText);
  const std::int64_t rulesAt = findText(translatorText, kRulesKeyword);
  const std::int64_t outgoingAt = findText(translatorText, kOutgoingKeyword);
  // The slice rules give every case of missing or swapped keywords: no
  // "Rules:" gives an empty section (start 0); no "Outgoing:" or one before
  // "Rules:" gives a negative count, which counts from the end.
  const std::string_view rules =
      sliceText(translatorText, rulesAt, outgoingAt - rulesAt);
  const std::string_view outgoing =
      tailText(translatorText, textLength(translatorText) - outgoingAt + 1);

  extractRuleVariables(rules, scratch.workingCopy(), scratch.names());
  appendNames(scratch.names(), label, table);

  // Second pick: the two bytes in front of every "==", each search resuming
  // at the second "=" of the pair before. What remains is a suffix of the
  // section, so a pair at its first byte gives the section's last byte, and
  // one at its second byte the empty name. Each search resumes inside the
  // pair just found, so every pair is found, overlapping ones included; a
  // short section has them all in one mask.
  std::size_t from = 0;
  const auto pickAt = [&](std::size_t at) {
    if (at - from >= 2) {
      table.append(rules.substr(at - 2, 2), label.text());
    } else if (at == from) {
      table.append(rules.substr(rules.size() - 1), label.text());
    } else {
      table.append(std::string_view(), label.text());
    }
    from = at + 1;
  };
  if (rules.size() <= kMaskedBytes) {
    const char kEquals[] = {'='};
    std::uint64_t equals[1];
    maskBytes(rules, kEquals, equals);
    for (std::uint64_t pairs = equals[0] & (equals[0] >> 1); pairs != 0;
         pairs &= pairs - 1) {
      pickAt(lowestBit(pairs));
    }
  } else {
    for (std::size_t at = rules.find("=="); at != kNotFound;
         at = rules.find("==", from)) {
      pickAt(at);
    }
  }

  extractOutgoingVariables(outgoing, scratch.names());
  appendNames(scratch.names(), label, table);
}

void scanListing(std::string_view listingText, UsageTable& table,
                 ConsoleText& console) {
  const std::vector<std::int64_t> starts = findTranslators(listingText);
  console.printItem(kCountLine);
  console.printNumber(static_cast<float>(starts.size()), kSingleDigits);
  console.endLine();

  TranslatorScratch scratch;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t begin = static_cast<std::size_t>(starts[i] - 1);
    const std::size_t end = i + 1 < starts.size()
                                ? static_cast<std::size_t>(starts[i + 1] - 1)
                                : listingText.size();
    scanTranslator(listingText.substr(begin, end - begin), table, scratch);
  }
}

}  // namespace listvars
