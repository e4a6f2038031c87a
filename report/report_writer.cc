#include "report/report_writer.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "textio/text.h"

namespace listvars {
namespace {

constexpr std::string_view kVariablesHeading =
    "ORDRE ALPHABETIQUE DES VARIABLES";
constexpr std::string_view kVariablesColumns = "Variable - Translator";
constexpr std::string_view kTranslatorsHeading = "ORDRE DES TRANSLATORS";
constexpr std::string_view kTranslatorsColumns = "Translator - Variable";
constexpr std::string_view kSectionSeparator = "  ";
constexpr std::string_view kCountPrefix = "Nombre variables : ";
// The console texts, in Windows-1252 (0xE9 is the e with an acute accent).
constexpr std::string_view kUsedCountPrefix =
    "Nbre variables utilis\xE9"
    "es : ";
constexpr std::string_view kReportNamePrefix = "liste des variables dans : ";

// Lines are gathered up to about this size before they go to the file.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// Puts `text` and a line end.
void putLine(std::string& block, std::string_view text) {
  block += text;
  block += "\r\n";
}

// Puts a heading and the hyphens that underline it.
void putHeading(std::string& block, std::string_view heading) {
  putLine(block, heading);
  putLine(block, repeatChar(textLength(heading), '-'));
}

void putCount(std::string& block, std::size_t lines) {
  block += kCountPrefix;
  putLine(block, numberText(static_cast<double>(lines), kIntegerDigits));
}

// Puts one line per key, with its line end, and hands the lines to `file`
// each time they reach kBlockBytes.
template <typename Keys>
void putKeys(std::string& block, const Keys& keys, TextFile& file) {
  constexpr std::size_t kLineBytes = kMaxKeyBytes + 2;
  std::size_t used = block.size();
  block.resize(used + std::min(kBlockBytes, keys.size() * kLineBytes) +
               kLineBytes);
  for (const PackedKey& key : keys) {
    used += key.toText(block.data() + used);
    block[used++] = '\r';
    block[used++] = '\n';
    if (used >= kBlockBytes) {
      file.writeItem(std::string_view(block.data(), used));
      used = 0;
    }
  }
  block.resize(used);
}

}  // namespace

void writeReport(std::string_view listingFileName,
                 std::string_view reportFileName, const UsageTable& table,
                 TextFile& file, ConsoleText& console) {
  const std::size_t lines = table.byVariable().size();
  file.openForOutput(reportFileName);
  std::string block;
  putLine(block, listingFileName);
  putLine(block, repeatChar(textLength(listingFileName), '-'));
  putLine(block, "");
  putHeading(block, kVariablesHeading);
  putLine(block, kVariablesColumns);
  putKeys(block, table.byVariable(), file);
  putCount(block, lines);
  putLine(block, kSectionSeparator);
  putHeading(block, kTranslatorsHeading);
  putLine(block, kTranslatorsColumns);
  for (const auto& keys : table.byTranslator()) putKeys(block, keys, file);
  putCount(block, lines);
  file.writeItem(block);
  file.close();

  printReportSummary(console, static_cast<std::int64_t>(lines), reportFileName);
}

void printReportSummary(ConsoleText& console, std::int64_t lines,
                        std::string_view reportFileName) {
  console.printItem(kUsedCountPrefix);
  console.printNumber(static_cast<double>(lines), kIntegerDigits);
  console.endLine();
  console.printItem(kReportNamePrefix);
  console.printItem(reportFileName);
  console.endLine();
}

}  // namespace listvars
