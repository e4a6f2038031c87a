#include "report/report_writer.h"

#include <cstdint>
#include <cstring>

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

void writeLine(TextFile& file, std::string_view text) {
  file.writeItem(text);
  file.endLine();
}

// Writes a heading and the hyphens that underline it.
void writeHeading(TextFile& file, std::string_view heading) {
  writeLine(file, heading);
  writeLine(file, repeatChar(textLength(heading), '-'));
}

// Writes one line per key that the table shows, with its line end, and
// returns how many there were. Each line is put together on the stack and
// handed to the file as one item.
std::int64_t writeKeys(TextFile& file, const UsageTable& table) {
  std::int64_t lines = 0;
  table.forEachKey([&](std::string_view key) {
    char line[kMaxKeyBytes + 2];
    std::memcpy(line, key.data(), key.size());
    line[key.size()] = '\r';
    line[key.size() + 1] = '\n';
    file.writeItem(std::string_view(line, key.size() + 2));
    ++lines;
  });
  return lines;
}

void writeCount(TextFile& file, std::int64_t lines) {
  file.writeItem(kCountPrefix);
  file.printNumber(static_cast<double>(lines), kIntegerDigits);
  file.endLine();
}

}  // namespace

void writeReport(std::string_view listingFileName,
                 std::string_view reportFileName, UsageTable& table,
                 TextFile& file, ConsoleText& console) {
  file.openForOutput(reportFileName);
  writeLine(file, listingFileName);
  writeLine(file, repeatChar(textLength(listingFileName), '-'));
  file.endLine();

  writeHeading(file, kVariablesHeading);
  writeLine(file, kVariablesColumns);
  writeCount(file, writeKeys(file, table));

  writeLine(file, kSectionSeparator);
  writeHeading(file, kTranslatorsHeading);
  writeLine(file, kTranslatorsColumns);
  table.buildTranslatorKeys();
  table.sortByKey();
  const std::int64_t lines = writeKeys(file, table);
  writeCount(file, lines);
  file.close();

  console.printItem(kUsedCountPrefix);
  console.printNumber(static_cast<double>(lines), kIntegerDigits);
  console.endLine();
  console.printItem(kReportNamePrefix);
  console.printItem(reportFileName);
  console.endLine();
}

}  // namespace listvars
