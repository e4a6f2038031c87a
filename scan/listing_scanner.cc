#include "scan/listing_scanner.h"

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

  std::vector<VariableName>& names = rows.sectionNames;
  extractRuleVariables(rules, rows.workingCopy, names);
  rows.names.insert(rows.names.end(), names.begin(), names.end());

  // Second pick: the two bytes in front of every "==", each search resuming
  // at the second "=" of the pair before, so overlapping pairs all count.
  // What remains is a suffix of the section: a pair at its first byte gives
  // the section's last byte, and one at its second byte the empty name.
  for (std::size_t from = 0, at = rules.find("=="); at != kNotFound;
       from = at + 1, at = rules.find("==", from)) {
    if (at - from >= 2) {
      rows.names.emplace_back(rules.substr(at - 2, 2));
    } else if (at == from) {
      rows.names.emplace_back(rules.substr(rules.size() - 1));
    } else {
      rows.names.emplace_back();
    }
  }

  extractOutgoingVariables(outgoing, names);
  rows.names.insert(rows.names.end(), names.begin(), names.end());
}

void scanListing(std::string_view listingText, UsageTable& table,
                 ConsoleText& console) {
  const std::vector<std::size_t> starts = findTranslators(listingText);
  console.printItem(kCountLine);
  console.printNumber(static_cast<float>(starts.size()), kSingleDigits);
  console.endLine();

  TranslatorRows rows;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t end =
        i + 1 < starts.size() ? starts[i + 1] : listingText.size();
    scanTranslator(listingText.substr(starts[i], end - starts[i]), rows);
    for (const VariableName& name : rows.names) {
      table.append(name.text(), rows.label.text());
    }
  }
}

}  // namespace listvars
