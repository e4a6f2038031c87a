#include "report/report_writer.h"

#include <cstdint>
#include <string>

#include "report/block_relay.h"
#include "report/two_threads.h"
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

// Reports of this many lines per section and more are put together on one
// thread and written on another where there are two cores.
constexpr std::size_t kRelayedLines = std::size_t{1} << 16;

// Puts `text` and a line end.
bool putLine(BlockRelay& relay, std::string_view text) {
  return relay.append(text) && relay.append("\r\n");
}

// Puts a heading and the hyphens that underline it.
bool putHeading(BlockRelay& relay, std::string_view heading) {
  return putLine(relay, heading) &&
         putLine(relay, repeatChar(textLength(heading), '-'));
}

bool putCount(BlockRelay& relay, std::size_t lines) {
  return relay.append(kCountPrefix) &&
         putLine(relay, numberText(static_cast<double>(lines), kIntegerDigits));
}

// Puts one line per key, with its line end.
template <typename Keys>
bool putKeys(BlockRelay& relay, const Keys& keys) {
  static_assert(kMaxKeyBytes + 2 <= BlockRelay::kSpareBytes,
                "a key line must fit the room past a block's limit");
  char* out = relay.cursor();
  const char* limit = relay.limit();
  for (const PackedKey& key : keys) {
    out += key.toText(out);
    *out++ = '\r';
    *out++ = '\n';
    if (out >= limit) {
      if (!relay.filled(out)) return false;
      out = relay.cursor();
      limit = relay.limit();
    }
  }
  return relay.filled(out);
}

}  // namespace

void writeReport(std::string_view listingFileName, const FileName& report,
                 const UsageTable& table, TextFile& file, ConsoleText& console,
                 int threads) {
  const std::size_t lines = table.byTranslator().size();
  file.openForOutput(report);
  BlockRelay::run(
      threads != 0 ? threads : threadsFor(lines, kRelayedLines),
      [&file](std::string_view bytes) { file.writeItem(bytes); },
      [&](BlockRelay& relay) {
        // Each step goes on only while the writes succeed.
        putLine(relay, listingFileName) &&
            putLine(relay, repeatChar(textLength(listingFileName), '-')) &&
            putLine(relay, "") && putHeading(relay, kVariablesHeading) &&
            putLine(relay, kVariablesColumns) &&
            putKeys(relay, table.byVariable()) && putCount(relay, lines) &&
            putLine(relay, kSectionSeparator) &&
            putHeading(relay, kTranslatorsHeading) &&
            putLine(relay, kTranslatorsColumns) &&
            putKeys(relay, table.byTranslator()) && putCount(relay, lines);
      });
  file.close();

  printReportSummary(console, static_cast<std::int64_t>(lines), report.text());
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
