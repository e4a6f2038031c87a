#include "report/html_writer.h"

#include <cstdint>
#include <vector>

#include "report/block_writer.h"
#include "report/html_page.h"
#include "report/json_writer.h"
#include "table/sections.h"

namespace listvars {
namespace {

// The code of the variable of `key`, a key "label variable", as
// VariableOrder gives codes: its length above its bytes, which stand at
// the top of the key's tail, after the label's space.
std::uint32_t variableCodeOf(const PackedKey& key) {
  const auto length =
      static_cast<std::uint32_t>(key.length() - kLabelBytes - 1);
  return length << 16 | key.tail() >> 16;
}

// Every variable code: a length of up to kMaxVariableBytes, and the bytes.
constexpr std::size_t kVariableCodes = (kMaxVariableBytes + 1) << 16;

// The most bytes that one usage takes: a separator and the base-36 digits
// of a 32-bit number.
constexpr std::size_t kUsageRoom = 1 + 7;

// Puts the base-36 digits of `value` at `out` and returns the end.
char* putBase36(std::uint32_t value, char* out) {
  char digits[7];
  std::size_t count = 0;
  do {
    digits[count++] = "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36];
    value /= 36;
  } while (value != 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

// Appends the label of `key`, a key "label variable", to the string of
// all labels: its JSON form without quotes.
void appendLabel(const PackedKey& key, std::string& scratch,
                 BlockWriter& writer) {
  char text[kMaxKeyBytes];
  key.toText(text);
  scratch.clear();
  appendScriptJsonString(std::string_view(text, kLabelBytes), scratch);
  writer.append(std::string_view(scratch).substr(1, scratch.size() - 2));
}

}  // namespace

void appendScriptJsonString(std::string_view text, std::string& out) {
  const std::size_t start = out.size();
  appendJsonString(text, out);
  // In UTF-8 these bytes are always the characters themselves.
  for (std::size_t i = start; i < out.size(); ++i) {
    const char ch = out[i];
    if (ch != '<' && ch != '>' && ch != '&') continue;
    constexpr char kDigits[] = "0123456789abcdef";
    const char escape[] = {
        '\\', 'u', '0', '0', kDigits[(ch >> 4) & 0xF], kDigits[ch & 0xF]};
    out.replace(i, 1, escape, sizeof escape);
    i += sizeof escape - 1;
  }
}

std::size_t writeHtmlReport(const PageListing& listing, const FileName& report,
                            const UsageTable& table, TextFile& file) {
  // Each variable's index in the page: the order of the report's first
  // section, each variable at its first run.
  std::vector<std::int32_t> indexOf(kVariableCodes, -1);
  std::string names;
  std::int32_t variables = 0;
  for (const VariableOrder::Run& run : table.byVariable().runs()) {
    if (indexOf[run.code] >= 0) continue;
    indexOf[run.code] = variables++;
    char bytes[kMaxVariableBytes];
    if (variables > 1) names += ',';
    appendScriptJsonString(
        std::string_view(bytes, VariableOrder::variableText(run.code, bytes)),
        names);
  }

  file.openForOutput(report);
  {
    BlockWriter writer(file);
    std::string scratch;
    writer.append(kHtmlPageHead);
    writer.append("{\"listing\":");
    appendScriptJsonString(listing.fileName, scratch);
    writer.append(scratch);
    writer.append(",\"bytes\":");
    writer.append(std::to_string(listing.bytes));
    writer.append(",\"translators\":");
    writer.append(std::to_string(listing.translators));
    writer.append(",\"variables\":[");
    writer.append(names);
    writer.append("],\n\"labels\":\"");
    // Every label once, ascending: the translator order's labels.
    bool first = true;
    std::uint64_t previous = 0;
    for (const auto& keys : table.byTranslator()) {
      for (const PackedKey& key : keys) {
        const std::uint64_t label = key.head() >> 8;
        if (first || label != previous) appendLabel(key, scratch, writer);
        first = false;
        previous = label;
      }
    }
    writer.append("\",\n\"usages\":\"");
    // Each label's usages, in the translator order.
    first = true;
    char* out = writer.cursor(kUsageRoom);
    for (const auto& keys : table.byTranslator()) {
      for (const PackedKey& key : keys) {
        const std::uint64_t label = key.head() >> 8;
        if (!first) *out++ = label != previous ? ' ' : ',';
        first = false;
        previous = label;
        const auto index =
            static_cast<std::uint32_t>(indexOf[variableCodeOf(key)]);
        out = putBase36(index * 4 + (key.marks() & kBothSections), out);
        out = writer.filled(out, kUsageRoom);
      }
    }
    writer.filled(out, 0);
    writer.append("\"}");
    writer.append(kHtmlPageTail);
    writer.finish();
  }
  file.close();
  return table.byVariable().size();
}

}  // namespace listvars
