#include "tests/reference_scanner.h"

#include <utility>

#include "tests/shown_bytes.h"
#include "tests/text_operations.h"

namespace listvars {
namespace reference {
namespace {

std::string copyOf(std::string_view text) { return std::string(text); }

}  // namespace

bool operator==(const Row& a, const Row& b) {
  return a.variable == b.variable && a.translator == b.translator &&
         a.section == b.section;
}

bool operator!=(const Row& a, const Row& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << "(" << shownBytes(row.variable) << "|"
             << shownBytes(row.translator) << "|" << row.section << ")";
}

std::vector<std::string> extractRuleVariables(std::string_view section) {
  std::vector<std::string> names;
  std::string work = copyOf(section);

  // First pass: the two-byte operators, by priority, then blanking.
  for (;;) {
    std::int64_t p = findText(work, "==");
    if (p == 0) p = findText(work, "<=");
    if (p == 0) p = findText(work, ">=");
    if (p == 0) p = findText(work, "!=");
    if (p == 0) break;
    names.push_back(copyOf(sliceText(work, p - 2, 2)));
    overwriteText(work, p - 2, 5, "      ");
    if (p < 3) break;
  }

  // Second pass: the one-byte operators, keeping the text after each.
  for (;;) {
    const std::int64_t length = textLength(work);
    std::int64_t p = findText(work, "=");
    if (p == 0) p = findText(work, ">");
    if (p == 0) p = findText(work, "<");
    if (p == 0) break;
    names.push_back(copyOf(sliceText(work, p - 2, 2)));
    work = copyOf(tailText(work, length - p));
    if (p < 3) break;
  }
  return names;
}

std::vector<std::string> extractOutgoingVariables(std::string_view section) {
  std::vector<std::string> names;
  const std::string text = copyOf(section);
  const std::int64_t p = findText(text, "at ");
  if (p == 0) return names;
  const std::string window = copyOf(sliceText(text, p + 3, 5));
  if (findText(window, ",") == 0) return names;
  const std::string candidates[] = {copyOf(sliceText(window, 1, 2)),
                                    copyOf(tailText(window, 2))};
  for (const std::string& candidate : candidates) {
    const int code = charCode(candidate, 1);
    if (code < 48 || code > 57) names.push_back(candidate);
  }
  return names;
}

std::vector<std::int64_t> findTranslators(std::string_view listingText) {
  std::vector<std::int64_t> starts;
  std::int64_t offset = 0;
  // The rest of the listing is a view, not a copy: copying it after every
  // occurrence would make even a medium-sized listing take hours. The
  // search still starts at the first byte of the rest every time.
  std::string_view rest = listingText;
  for (;;) {
    const std::int64_t p = findText(rest, "Translator");
    if (p == 0) break;
    offset += p;
    starts.push_back(offset);
    rest = tailText(rest, textLength(rest) - p);
  }
  return starts;
}

std::string makeTranslatorLabel(std::string_view translatorText) {
  const std::string text = copyOf(translatorText);
  std::string h = copyOf(sliceText(text, 11, 8));
  const std::int64_t p = findText(h, ":");
  if (p > 1) h = copyOf(sliceText(h, 1, p - 1));
  h = copyOf(tailText(h, textLength(h) - 1));
  const std::int64_t q = findText(h, ".");
  const std::string major = copyOf(sliceText(h, 1, q - 1));
  const std::string minor = copyOf(tailText(h, textLength(h) - q));
  const std::string paddedMajor = "000" + major;
  const std::string paddedMinor = "000" + minor;
  return copyOf(tailText(paddedMajor, 3)) + "." +
         copyOf(tailText(paddedMinor, 3));
}

std::vector<Row> scanTranslator(std::string_view translatorText) {
  std::vector<Row> rows;
  const std::string text = copyOf(translatorText);
  const std::string label = makeTranslatorLabel(text);
  const std::int64_t r = findText(text, "Rules:");
  const std::int64_t o = findText(text, "Outgoing:");

  const std::string rules = copyOf(sliceText(text, r, o - r));
  for (const std::string& name : extractRuleVariables(rules)) {
    rows.push_back({name, label, kRules});
  }

  std::string rest = rules;
  for (;;) {
    const std::int64_t e = findText(rest, "==");
    if (e == 0) break;
    rows.push_back({copyOf(sliceText(rest, e - 2, 2)), label, kRules});
    rest = copyOf(sliceText(rest, e + 1, textLength(rest) - e));
  }

  const std::string outgoing = copyOf(tailText(text, textLength(text) - o + 1));
  for (const std::string& name : extractOutgoingVariables(outgoing)) {
    rows.push_back({name, label, kOutgoing});
  }
  return rows;
}

std::vector<Row> scanListing(std::string_view listingText) {
  std::vector<Row> rows;
  const std::vector<std::int64_t> starts = findTranslators(listingText);
  const std::int64_t count = static_cast<std::int64_t>(starts.size());
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t start = starts[static_cast<std::size_t>(i)];
    std::string text;
    if (i + 1 < count) {
      const std::int64_t next = starts[static_cast<std::size_t>(i + 1)];
      text = copyOf(sliceText(listingText, start, next - start));
    } else {
      text = copyOf(tailText(listingText, textLength(listingText) - start + 1));
    }
    for (Row& row : scanTranslator(text)) rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace reference
}  // namespace listvars
