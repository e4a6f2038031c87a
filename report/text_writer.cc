#include "report/text_writer.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "report/block_writer.h"
#include "text/number_text.h"

namespace listvars {
namespace {

constexpr std::string_view kVariablesHeading =
    "ORDRE ALPHABETIQUE DES VARIABLES";
constexpr std::string_view kVariablesColumns = "Variable - Translator";
constexpr std::string_view kTranslatorsHeading = "ORDRE DES TRANSLATORS";
constexpr std::string_view kTranslatorsColumns = "Translator - Variable";
constexpr std::string_view kSectionSeparator = "  ";
constexpr std::string_view kCountPrefix = "Nombre variables : ";

// Puts `text` and a line end.
void putLine(BlockWriter& writer, std::string_view text) {
  writer.append(text);
  writer.append("\r\n");
}

// Puts a heading and the hyphens that underline it.
void putHeading(BlockWriter& writer, std::string_view heading) {
  putLine(writer, heading);
  putLine(writer, repeatChar(textLength(heading), '-'));
}

void putCount(BlockWriter& writer, std::size_t lines) {
  writer.append(kCountPrefix);
  putLine(writer, numberText(static_cast<double>(lines), kIntegerDigits));
}

// Puts one line per key, with its line end.
template <typename Keys>
void putKeys(BlockWriter& writer, const Keys& keys) {
  constexpr std::size_t kLineBytes = kMaxKeyBytes + 2;
  constexpr std::size_t kBlockRoom = TextFile::kBlockBytes + kLineBytes;
  char* out = writer.cursor(
      std::min(keys.size() * kLineBytes, TextFile::kBlockBytes) + kLineBytes);
  const char* limit = writer.limit();
  for (const PackedKey& key : keys) {
    out += key.toText(out);
    *out++ = '\r';
    *out++ = '\n';
    if (out >= limit) {
      out = writer.filled(out, kBlockRoom);
      limit = writer.limit();
    }
  }
  writer.filled(out, 0);
}

}  // namespace

std::size_t writeTextReport(std::string_view listingFileName,
                            const FileName& report, const UsageTable& table,
                            TextFile& file) {
  const std::size_t lines = table.byVariable().size();
  file.openForOutput(report);
  {
    BlockWriter writer(file);
    putLine(writer, listingFileName);
    putLine(writer, repeatChar(textLength(listingFileName), '-'));
    putLine(writer, "");
    putHeading(writer, kVariablesHeading);
    putLine(writer, kVariablesColumns);
    putKeys(writer, table.byVariable());
    putCount(writer, lines);
    putLine(writer, kSectionSeparator);
    putHeading(writer, kTranslatorsHeading);
    putLine(writer, kTranslatorsColumns);
    for (const auto& keys : table.byTranslator()) putKeys(writer, keys);
    putCount(writer, lines);
    writer.finish();
  }
  file.close();
  return lines;
}

}  // namespace listvars
