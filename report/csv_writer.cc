#include "report/csv_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "report/block_writer.h"
#include "table/usage.h"
#include "text/code_page.h"

namespace listvars {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader = "Variable;Translator;Section\r\n";
constexpr std::string_view kRulesField = "Rules";
constexpr std::string_view kOutgoingField = "Outgoing";
constexpr std::string_view kBothField = "Rules+Outgoing";
static_assert(kRulesField == kRulesName && kOutgoingField == kOutgoingName);

// The UTF-8 form of a Windows-1252 byte: one to three bytes.
struct Utf8Form {
  char bytes[3];
  std::uint8_t size;
};

// The UTF-8 form of every byte, from the code page's table.
const std::array<Utf8Form, 256>& utf8Forms() {
  static const std::array<Utf8Form, 256> forms = [] {
    std::array<Utf8Form, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
      std::string form;
      appendUtf8(decodeCp1252(static_cast<unsigned char>(byte)), form);
      std::memcpy(table[byte].bytes, form.data(), form.size());
      table[byte].size = static_cast<std::uint8_t>(form.size());
    }
    return table;
  }();
  return forms;
}

bool needsQuotes(std::string_view field) {
  if (field.empty()) return false;
  if (field.front() == ' ' || field.back() == ' ') return true;
  for (char byte : field) {
    const auto code = static_cast<unsigned char>(byte);
    if (code == ';' || code == ',' || code == '"' || code < 32 || code == 127) {
      return true;
    }
  }
  return false;
}

// The most bytes that putField puts for a field of `bytes` bytes: every
// byte a double quote (doubled) or three bytes of UTF-8, and the quotes.
constexpr std::size_t fieldRoom(std::size_t bytes) { return 3 * bytes + 2; }

// Puts the CSV form of `field` at `out`, and returns the end.
char* putField(std::string_view field, char* out) {
  const std::array<Utf8Form, 256>& forms = utf8Forms();
  const bool quoted = needsQuotes(field);
  if (quoted) *out++ = '"';
  for (char byte : field) {
    if (byte == '"') *out++ = '"';
    const Utf8Form& form = forms[static_cast<unsigned char>(byte)];
    std::memcpy(out, form.bytes, sizeof form.bytes);
    out += form.size;
  }
  if (quoted) *out++ = '"';
  return out;
}

std::string_view sectionField(Sections sections) {
  if (sections == kBothSections) return kBothField;
  return sections == kOutgoingSection ? kOutgoingField : kRulesField;
}

}  // namespace

void appendCsvField(std::string_view field, std::string& out) {
  const std::size_t size = out.size();
  out.resize(size + fieldRoom(field.size()) + sizeof(Utf8Form::bytes));
  out.resize(static_cast<std::size_t>(putField(field, out.data() + size) -
                                      out.data()));
}

std::size_t writeCsvReport(const FileName& report, const UsageTable& table,
                           TextFile& file) {
  // A line's most bytes, with room for the last UTF-8 form's three.
  constexpr std::size_t kLineRoom = fieldRoom(kMaxVariableBytes) +
                                    fieldRoom(kLabelBytes) + kBothField.size() +
                                    sizeof(Utf8Form::bytes) + 4;
  file.openForOutput(report);
  {
    BlockWriter writer(file);
    writer.append(kByteOrderMark);
    writer.append(kHeader);
    const std::size_t lines = table.byVariable().size();
    char* out = writer.cursor(
        std::min(lines * kLineRoom, TextFile::kBlockBytes) + kLineRoom);
    const char* limit = writer.limit();
    for (const PackedKey& key : table.byVariable()) {
      const Usage usage(key);
      out = putField(usage.variable(), out);
      *out++ = ';';
      out = putField(usage.translator(), out);
      *out++ = ';';
      const std::string_view section = sectionField(usage.sections());
      out = std::copy(section.begin(), section.end(), out);
      *out++ = '\r';
      *out++ = '\n';
      if (out >= limit) {
        out = writer.filled(out, TextFile::kBlockBytes + kLineRoom);
        limit = writer.limit();
      }
    }
    writer.filled(out, 0);
    writer.finish();
  }
  file.close();
  return table.byVariable().size();
}

}  // namespace listvars
