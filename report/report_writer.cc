#include "report/report_writer.h"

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

void writeLine(TextFile& file, std::string_view text) {
  file.writeItem(text);
  file.endLine();
}

// Writes a heading and the hyphens that underline it.
void writeHeading(TextFile& file, std::string_view heading) {
  writeLine(file, heading);
  writeLine(file, repeatChar(textLength(heading), '-'));
}

// Lines are put together in a buffer of this size and handed to the file
// a buffer at a time.
constexpr std::size_t kLineBufferBytes = std::size_t{1} << 20;
constexpr std::size_t kLongestKeyLine = kMaxKeyBytes + 2;

// Writes one line per key, with its line end, and returns how many there
// were.
template <typename Keys>
std::int64_t writeKeys(TextFile& file, const Keys& keys) {
  std::string buffer(kLineBufferBytes + kLongestKeyLine, '\0');
  char* const begin = buffer.data();
  char* const full = begin + kLineBufferBytes;
  char* out = begin;
  std::int64_t lines = 0;
  for (const PackedKey& key : keys) {
    if (out >= full) {
      file.writeItem(
          std::string_view(begin, static_cast<std::size_t>(out - begin)));
      out = begin;
    }
    out += key.toText(out);
    *out++ = '\r';
    *out++ = '\n';
    ++lines;
  }
  file.writeItem(
      std::string_view(begin, static_cast<std::size_t>(out - begin)));
  return lines;
}

void writeCount(TextFile& file, std::int64_t lines) {
  file.writeItem(kCountPrefix);
  file.printNumber(static_cast<double>(lines), kIntegerDigits);
  file.endLine();
}

}  // namespace

void writeReport(std::string_view listingFileName,
                 std::string_view reportFileName, const UsageTable& table,
                 TextFile& file, ConsoleText& console) {
  file.openForOutput(reportFileName);
  writeLine(file, listingFileName);
  writeLine(file, repeatChar(textLength(listingFileName), '-'));
  file.endLine();

  writeHeading(file, kVariablesHeading);
  writeLine(file, kVariablesColumns);
  writeCount(file, writeKeys(file, table.byVariable()));

  writeLine(file, kSectionSeparator);
  writeHeading(file, kTranslatorsHeading);
  writeLine(file, kTranslatorsColumns);
  const std::int64_t lines = writeKeys(file, table.byTranslator());
  writeCount(file, lines);
  file.close();

  printReportSummary(console, lines, reportFileName);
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
