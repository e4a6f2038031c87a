#include "report/csv_writer.h"

#include "text/code_page.h"

namespace listvars {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader = "Variable;Translator\r\n";

bool needsQuotes(std::string_view field) {
  if (field.empty()) return false;
  if (field.front() == ' ' || field.back() == ' ') return true;
  for (char byte : field) {
    const auto code = static_cast<unsigned char>(byte);
    if (code == ';' || code == '"' || code < 32 || code == 127) return true;
  }
  return false;
}

}  // namespace

void appendCsvField(std::string_view field, std::string& out) {
  const bool quoted = needsQuotes(field);
  if (quoted) out += '"';
  for (char byte : field) {
    if (byte == '"') out += '"';
    appendUtf8(decodeCp1252(static_cast<unsigned char>(byte)), out);
  }
  if (quoted) out += '"';
}

std::size_t writeCsvReport(const FileName& report, const UsageTable& table,
                           TextFile& file) {
  file.openForOutput(report);
  std::string block(kByteOrderMark);
  block += kHeader;
  // A key is the variable, one space and the label, which always has
  // kLabelBytes bytes: the variable is what stands before that space, and
  // may itself end in a space.
  for (const PackedKey& packed : table.byVariable()) {
    char text[kMaxKeyBytes];
    const std::string_view key(text, packed.toText(text));
    const std::size_t labelAt = key.size() - kLabelBytes;
    appendCsvField(key.substr(0, labelAt - 1), block);
    block += ';';
    appendCsvField(key.substr(labelAt), block);
    block += "\r\n";
    // A whole block of the file channel's size, which it writes without
    // a copy.
    if (block.size() >= TextFile::kBlockBytes) {
      file.writeItem(block);
      block.clear();
    }
  }
  file.writeItem(block);
  file.close();
  return table.byVariable().size();
}

}  // namespace listvars
