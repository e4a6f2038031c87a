// libFuzzer target: arbitrary bytes as a listing, through the scanner, the
// consolidation and the report writers, as one run of the program does it.
// Every report must hold, whatever the listing:
//   - both sections have the same number of lines;
//   - every line of the first section, turned around (label, space, name),
//     is a line of the second;
//   - each section is in ascending byte order, with no line repeated;
//   - the report file is exactly its header, the two sections and their
//     counts, and the console shows the matching count and summary lines;
//   - every pair was found in Rules, in Outgoing, or in both.
// Listings up to kModelLimit bytes are also run through the slow, literal
// models of the tests, and the rows with their sections, every pair's
// sections, every variable's figures, the three reports and the console
// lines must be equal. On longer listings, which the models would take
// too long over, the JSON report must be valid JSON that reads back as
// the first section's pairs with their sections, in order, and as each
// variable's figures counted from them (the tests read back the model's
// JSON, whatever bytes the names hold). The same bytes are read back through
// the file channel too, which must give them up to the first end-of-file mark.
// The listing compared with itself gives no change, in both forms. For a
// quarter of the listings, chosen by their bytes, compared with a revision
// of it (its middle third left out), it gives the opposite changes of the
// revision compared with it, and, on small listings, the model's set
// difference with its summary, in both forms.
//
// The reports are written through the real file channel, into a directory
// on a memory file system (/dev/shm when there is one).
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/console_texts.h"
#include "files/run_error.h"
#include "files/text_file.h"
#include "listing/listing_scanner.h"
#include "report/change_writer.h"
#include "report/csv_writer.h"
#include "report/json_writer.h"
#include "report/text_writer.h"
#include "table/usage_table.h"
#include "table/variable_figures.h"
#include "tests/json_reader.h"
#include "tests/key_texts.h"
#include "tests/reference_report.h"
#include "tests/reference_scanner.h"
#include "tests/scripted_console.h"
#include "tests/shown_bytes.h"
#include "tests/string_sink.h"
#include "tests/text_operations.h"
#include "text/code_page.h"

// The fuzzer follows the program's branches, not those of the checks
// below, which are compiled without its coverage; the sanitizers still
// watch them.
#define LISTVARS_NOT_FOLLOWED __attribute__((no_sanitize("coverage")))

namespace listvars {
namespace {

// The slow models are quadratic; they check listings up to this size.
constexpr std::size_t kModelLimit = 4096;
// A label is seven bytes, and a first-section line is name, space, label.
constexpr std::size_t kLineTail = kLabelBytes + 1;

constexpr std::string_view kListingName = "fuzz.txt";

std::string gDirectory;
std::string gListingPath;
std::string gReportPath;
std::string gCsvPath;
std::string gJsonPath;
// The reports' names as the writers take them, made once.
FileName gReportFile;
FileName gCsvFile;
FileName gJsonFile;

LISTVARS_NOT_FOLLOWED void removeWorkFiles() {
  for (const std::string* path :
       {&gListingPath, &gReportPath, &gCsvPath, &gJsonPath}) {
    ::unlink(path->c_str());
  }
  ::rmdir(gDirectory.c_str());
}

// Ends the run as a crash, which libFuzzer reports with the input.
[[noreturn]] LISTVARS_NOT_FOLLOWED void fail(const std::string& what) {
  std::fprintf(stderr, "listing_fuzzer: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// The checks made for every line build their messages only on failure.
LISTVARS_NOT_FOLLOWED void check(bool holds, const std::string& what) {
  if (!holds) fail(what);
}

LISTVARS_NOT_FOLLOWED std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

LISTVARS_NOT_FOLLOWED void writeWhole(const std::string& path,
                                      std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  check(out.good(), "cannot write " + path);
}

// What one run over a listing produced.
struct Outcome {
  // Rows in scan order, "name|label|section".
  std::vector<std::string> appended;
  std::vector<std::string> byVariable;    // the first section's lines
  std::vector<std::string> byTranslator;  // the second section's lines
  std::vector<Sections> sections;         // of each first-section line
  std::vector<VariableFigures> figures;
  std::size_t translators = 0;
  std::string report;   // the report file's bytes
  std::string csv;      // the CSV report's
  std::string json;     // the JSON report's
  std::string console;  // the console transcript
};

// Runs `listing` into `table`, which is left consolidated.
LISTVARS_NOT_FOLLOWED Outcome runOnce(std::string_view listing,
                                      UsageTable& table) {
  Outcome outcome;
  const std::vector<std::size_t> starts = findTranslators(listing);
  TranslatorRows rows;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t end =
        i + 1 < starts.size() ? starts[i + 1] : listing.size();
    scanTranslator(listing.substr(starts[i], end - starts[i]), rows);
    for (std::size_t k = 0; k < rows.names.size(); ++k) {
      std::string& row = outcome.appended.emplace_back();
      row.reserve(32);
      row.append(rows.names[k].text()).append("|");
      row.append(rows.label.text()).append("|");
      row.append(sectionsText(rows.sectionOf(k)));
    }
  }
  // The console lines as the program prints them, from the numbers that
  // the scan and the writer return.
  ScriptedConsole console;
  const ListingText text(std::string{listing});
  ListingScan scan(text);
  outcome.translators = scan.translatorCount();
  printTranslatorCount(console, outcome.translators);
  scan.appendRowsTo(table);
  table.consolidate();
  outcome.byVariable = keysOf(table.byVariable());
  outcome.byTranslator = keysOf(table.byTranslator());
  for (const PackedKey& key : table.byVariable()) {
    outcome.sections.push_back(key.marks());
  }
  outcome.figures = variableFiguresOf(table.byVariable());
  TextFile file;
  try {
    printPairCount(console,
                   writeTextReport(kListingName, gReportFile, table, file));
    printReportName(console, gReportPath);
    const std::size_t csvLines = writeCsvReport(gCsvFile, table, file);
    const std::size_t usages = writeJsonReport(
        kListingName, outcome.translators, gJsonFile, table, file);
    check(csvLines == outcome.byVariable.size() &&
              usages == outcome.byVariable.size(),
          "a writer counts " + std::to_string(csvLines) + " or " +
              std::to_string(usages) + " pairs");
  } catch (const RunError& error) {
    fail("a report could not be written: error " +
         std::to_string(error.number()));
  }
  outcome.report = readWhole(gReportPath);
  outcome.csv = readWhole(gCsvPath);
  outcome.json = readWhole(gJsonPath);
  outcome.console = console.transcript();
  return outcome;
}

LISTVARS_NOT_FOLLOWED bool textLess(const std::string& a,
                                    const std::string& b) {
  return compareText(a, b) < 0;
}

LISTVARS_NOT_FOLLOWED void checkSection(const std::vector<std::string>& lines,
                                        const char* name) {
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const int order = compareText(lines[i - 1], lines[i]);
    if (order == 0) {
      fail(std::string(name) + " repeats line " + std::to_string(i + 1) + " " +
           shownBytes(lines[i]));
    }
    if (order > 0) {
      fail(std::string(name) + " is out of order at line " +
           std::to_string(i + 1) + ": " + shownBytes(lines[i - 1]) +
           " before " + shownBytes(lines[i]));
    }
  }
}

// The report that the two sections must make, byte for byte.
LISTVARS_NOT_FOLLOWED std::string expectedReport(const Outcome& outcome) {
  const std::string name(kListingName);
  std::string report = name + "\r\n" + std::string(name.size(), '-') +
                       "\r\n\r\n"
                       "ORDRE ALPHABETIQUE DES VARIABLES\r\n"
                       "--------------------------------\r\n"
                       "Variable - Translator\r\n";
  for (const std::string& line : outcome.byVariable) report += line + "\r\n";
  report += "Nombre variables :  " + std::to_string(outcome.byVariable.size()) +
            " \r\n"
            "  \r\n"
            "ORDRE DES TRANSLATORS\r\n"
            "---------------------\r\n"
            "Translator - Variable\r\n";
  for (const std::string& line : outcome.byTranslator) report += line + "\r\n";
  report +=
      "Nombre variables :  " + std::to_string(outcome.byTranslator.size()) +
      " \r\n";
  return report;
}

// The variable of a first-section line: what stands before its label.
LISTVARS_NOT_FOLLOWED std::string variableOf(const std::string& line) {
  return line.substr(0, line.size() - kLineTail);
}

// The JSON report reads back as the pairs, their sections and the
// figures of their variables.
LISTVARS_NOT_FOLLOWED void checkJson(const Outcome& outcome) {
  const std::vector<std::string>& lines = outcome.byVariable;
  std::string error;
  const std::optional<JsonValue> json = readJson(outcome.json, &error);
  if (!json) fail("the JSON report is not JSON: " + error);
  const auto member = [](const JsonValue& object, std::string_view name) {
    const JsonValue* value = object.find(name);
    if (value == nullptr) fail("no \"" + std::string(name) + "\" in JSON");
    return *value;
  };
  check(member(*json, "format").text == "listvars" &&
            member(*json, "version").integer() == 1u &&
            member(*json, "listing").text == kListingName &&
            member(*json, "translators").integer() == outcome.translators,
        "the JSON report's head is wrong");
  const JsonValue usages = member(*json, "usages");
  check(usages.elements.size() == lines.size(),
        "the JSON report has " + std::to_string(usages.elements.size()) +
            " usages, not " + std::to_string(lines.size()));
  // Each variable's figures, counted from the pairs in their order.
  std::vector<std::string> variables;
  std::map<std::string, std::size_t> translators;
  std::map<std::string, std::size_t> rules;
  std::map<std::string, std::size_t> outgoing;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const JsonValue& usage = usages.elements[i];
    const std::string variable = variableOf(lines[i]);
    const std::string label = lines[i].substr(lines[i].size() - kLabelBytes);
    std::string sections;
    for (const JsonValue& section : member(usage, "sections").elements) {
      sections += (sections.empty() ? "" : "+") + section.text;
    }
    if (member(usage, "variable").text != referenceUtf8(variable) ||
        member(usage, "translator").text != referenceUtf8(label) ||
        sections != sectionsText(outcome.sections[i])) {
      fail("the JSON usage " + std::to_string(i + 1) + " is not " +
           shownBytes(lines[i]) + " " + sectionsText(outcome.sections[i]));
    }
    if (translators[variable]++ == 0) variables.push_back(variable);
    rules[variable] += sections.find("Rules") != std::string::npos;
    outgoing[variable] += sections.find("Outgoing") != std::string::npos;
  }
  const JsonValue figures = member(*json, "variables");
  check(figures.elements.size() == variables.size() &&
            outcome.figures.size() == variables.size(),
        "the JSON report has " + std::to_string(figures.elements.size()) +
            " variables, not " + std::to_string(variables.size()));
  for (std::size_t i = 0; i < variables.size(); ++i) {
    const JsonValue& figure = figures.elements[i];
    const std::string& variable = variables[i];
    if (std::string(outcome.figures[i].variable()) != variable ||
        outcome.figures[i].translators != translators[variable] ||
        outcome.figures[i].rules != rules[variable] ||
        outcome.figures[i].outgoing != outgoing[variable]) {
      fail("the figures of " + shownBytes(variable) + " are wrong");
    }
    if (member(figure, "variable").text != referenceUtf8(variable) ||
        member(figure, "translators").integer() != translators[variable] ||
        member(figure, "rules").integer() != rules[variable] ||
        member(figure, "outgoing").integer() != outgoing[variable]) {
      fail("the JSON figures of " + shownBytes(variable) + " are wrong");
    }
  }
}

LISTVARS_NOT_FOLLOWED void checkProperties(std::string_view listing,
                                           const Outcome& outcome) {
  const std::vector<std::string>& first = outcome.byVariable;
  const std::vector<std::string>& second = outcome.byTranslator;
  check(first.size() == second.size(),
        "the sections differ in length: " + std::to_string(first.size()) +
            " and " + std::to_string(second.size()));
  checkSection(first, "the variable section");
  checkSection(second, "the translator section");

  for (const std::string& line : first) {
    if (line.size() < kLineTail || line[line.size() - kLineTail] != ' ') {
      fail("a variable line is not name, space, label: " + shownBytes(line));
    }
    const std::size_t nameBytes = line.size() - kLineTail;
    const std::string turned =
        line.substr(nameBytes + 1) + " " + line.substr(0, nameBytes);
    if (!std::binary_search(second.begin(), second.end(), turned, textLess)) {
      fail("the line " + shownBytes(line) + " turned around, " +
           shownBytes(turned) + ", is not in the translator section");
    }
  }

  check(outcome.report == expectedReport(outcome),
        "the report file is not its two sections");
  for (std::size_t i = 0; i < first.size(); ++i) {
    const Sections sections = outcome.sections[i];
    if (sections != kRulesSection && sections != kOutgoingSection &&
        sections != kBothSections) {
      fail("the pair " + shownBytes(first[i]) + " has the marks " +
           std::to_string(sections));
    }
  }

  const std::int64_t translators =
      static_cast<std::int64_t>(reference::findTranslators(listing).size());
  const std::string console =
      "Nombre de TRANSLATOR = " +
      numberText(static_cast<float>(translators), kSingleDigits) +
      "\n"
      "Nbre variables utilis\xE9"
      "es :  " +
      std::to_string(second.size()) +
      " \n"
      "liste des variables dans : " +
      gReportPath + "\n";
  if (outcome.console != console) {
    fail("the console shows " + shownBytes(outcome.console));
  }
}

// Returns the model's usages of `listing`.
LISTVARS_NOT_FOLLOWED std::vector<ReferenceUsage> checkAgainstModels(
    std::string_view listing, const Outcome& outcome) {
  const std::vector<reference::Row> rows = reference::scanListing(listing);
  std::vector<std::string> appended;
  std::vector<ReferenceRow> referenceRows;
  for (const reference::Row& row : rows) {
    std::string& text = appended.emplace_back();
    text.reserve(32);
    text.append(row.variable).append("|").append(row.translator).append("|");
    text.append(row.section);
    referenceRows.push_back({row.variable, row.translator, row.section});
  }
  check(outcome.appended.size() == appended.size(),
        "the scanner appended " + std::to_string(outcome.appended.size()) +
            " rows, the model " + std::to_string(appended.size()));
  for (std::size_t i = 0; i < appended.size(); ++i) {
    if (outcome.appended[i] != appended[i]) {
      fail("row " + std::to_string(i + 1) + " is " +
           shownBytes(outcome.appended[i]) + ", the model's " +
           shownBytes(appended[i]));
    }
  }

  const ReferenceReport model =
      referenceReport(kListingName, gReportPath, referenceRows);
  check(outcome.report == model.fileBytes,
        "the report differs from the model's");
  for (std::size_t i = 0; i < model.usages.size(); ++i) {
    if (sectionsText(outcome.sections[i]) != model.usages[i].sections) {
      fail("the pair " + std::to_string(i + 1) + " has the sections " +
           sectionsText(outcome.sections[i]) + ", the model's " +
           model.usages[i].sections);
    }
  }
  const std::vector<ReferenceFigures> figures = referenceFigures(model.usages);
  check(figures.size() == outcome.figures.size(),
        "the table has " + std::to_string(outcome.figures.size()) +
            " variables, the model " + std::to_string(figures.size()));
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const VariableFigures& real = outcome.figures[i];
    if (std::string(real.variable()) != figures[i].variable ||
        real.translators != figures[i].translators ||
        real.rules != figures[i].rules ||
        real.outgoing != figures[i].outgoing) {
      fail("the figures of " + shownBytes(figures[i].variable) +
           " differ from the model's");
    }
  }
  check(outcome.csv == referenceCsv(model.usages),
        "the CSV report differs from the model's");
  check(outcome.json == referenceJson(kListingName, outcome.translators,
                                      model.usages, figures),
        "the JSON report differs from the model's");
  std::string summary;
  for (const std::string& line : model.consoleLines) summary += line + "\n";
  const std::string& console = outcome.console;
  if (!console.ends_with(summary)) {
    fail("the summary differs from the model's: " + shownBytes(console));
  }
  return model.usages;
}

// The same bytes read from a file through the channel: up to the first
// end-of-file mark, and error 62 when nothing comes before it. Bytes that
// begin with a UTF-16 byte-order mark give their Windows-1252 text.
LISTVARS_NOT_FOLLOWED void checkReading(std::string_view listing) {
  writeWhole(gListingPath, listing);
  std::string expected(listing.substr(0, listing.find('\x1A')));
  if (const auto order = utf16OrderOf(listing)) {
    std::size_t used = 0;
    expected = convertUtf16ToCp1252(listing.substr(kUtf16MarkSize), *order,
                                    U'\x1A', used);
  }
  TextFile file;
  try {
    file.openForInput(FileName::fromText(gListingPath));
    const std::string text(file.readLine().view());
    file.close();
    check(text == expected, "the channel read " + std::to_string(text.size()) +
                                " bytes, not " +
                                std::to_string(expected.size()));
  } catch (const RunError& error) {
    check(error.number() == kInputPastEnd && expected.empty(),
          "reading the listing raised " + std::to_string(error.number()));
  }
}

// The consolidated table of `listing`.
LISTVARS_NOT_FOLLOWED UsageTable tableOf(std::string_view listing) {
  const ListingText text(std::string{listing});
  UsageTable table;
  ListingScan(text).appendRowsTo(table);
  table.consolidate();
  return table;
}

// The changes from `older` to `newer` in `form`, with the summary line in
// the lines form, as --compare prints them.
LISTVARS_NOT_FOLLOWED std::string changesOf(const UsageTable& older,
                                            const UsageTable& newer,
                                            ChangeForm form,
                                            ChangeCounts& counts) {
  StringSink out;
  counts = writeChanges(older.byVariable(), newer.byVariable(), form, out);
  check(counts.written, "the changes were not all written");
  if (form == ChangeForm::kLines) {
    out.written += changeSummaryOf(counts.added, counts.removed);
  }
  return out.written;
}

// The lines of the changes without their summary, each with its sign
// turned.
LISTVARS_NOT_FOLLOWED std::string turnedSigns(const std::string& lines) {
  std::string turned;
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t end = lines.find('\n', at) + 1;
    if (lines[at] != '+' && lines[at] != '-') break;
    turned += lines[at] == '+' ? '-' : '+';
    turned.append(lines, at + 1, end - at - 1);
    at = end;
  }
  return turned;
}

// The listing compared with itself gives no change, in both forms.
LISTVARS_NOT_FOLLOWED void checkSelfComparison(const UsageTable& table) {
  ChangeCounts counts;
  check(changesOf(table, table, ChangeForm::kLines, counts) ==
            "Aucune diff\xC3\xA9rence\n",
        "the listing compared with itself gives changes");
  check(changesOf(table, table, ChangeForm::kCsv, counts) ==
            "\xEF\xBB\xBF"
            "Change;Variable;Translator;Section\r\n",
        "the listing compared with itself gives CSV changes");
}

// The listing compared with a revision of it: `table` is the listing's,
// and `modelUsages`, where given, the model's usages of it.
LISTVARS_NOT_FOLLOWED void checkChanges(
    std::string_view listing, const UsageTable& table,
    const std::vector<ReferenceUsage>* modelUsages) {
  const std::string revised =
      std::string(listing.substr(0, listing.size() / 3)) +
      std::string(listing.substr(2 * listing.size() / 3));
  const UsageTable other = tableOf(revised);
  std::vector<ReferenceUsage> revisedUsages;
  if (modelUsages != nullptr) {
    std::vector<ReferenceRow> rows;
    for (const reference::Row& row : reference::scanListing(revised)) {
      rows.push_back({row.variable, row.translator, row.section});
    }
    revisedUsages = referenceUsages(rows);
  }
  for (const ChangeForm form : {ChangeForm::kLines, ChangeForm::kCsv}) {
    const bool csv = form == ChangeForm::kCsv;
    ChangeCounts counts;
    const std::string forward = changesOf(table, other, form, counts);
    if (!csv) {
      // The other way round; the CSV form counts the same lines.
      ChangeCounts backCounts;
      const std::string back = changesOf(other, table, form, backCounts);
      check(counts.added == backCounts.removed &&
                counts.removed == backCounts.added,
            "the changes both ways do not count alike");
      check(turnedSigns(forward) == turnedSigns(turnedSigns(back)),
            "the changes both ways are not opposite: " + shownBytes(forward) +
                " and " + shownBytes(back));
    }
    if (modelUsages != nullptr) {
      const std::string expected =
          referenceChanges(*modelUsages, revisedUsages, csv);
      if (forward != expected) {
        fail("the changes are " + shownBytes(forward) + ", the model's " +
             shownBytes(expected));
      }
    }
  }
}

}  // namespace
}  // namespace listvars

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace listvars;
  std::string base = "/dev/shm";
  if (::access(base.c_str(), W_OK) != 0) {
    const char* tmp = std::getenv("TMPDIR");
    base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  }
  std::string pattern = base + "/listing_fuzzer.XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr)
    fail("no work directory in " + base);
  gDirectory = pattern;
  gListingPath = gDirectory + "/fuzz.txt";
  gReportPath = gDirectory + "/fuzz-Liste Variables.txt";
  gCsvPath = gDirectory + "/fuzz-Liste Variables.csv";
  gJsonPath = gDirectory + "/fuzz-Liste Variables.json";
  gReportFile = FileName::fromText(gReportPath);
  gCsvFile = FileName::fromText(gCsvPath);
  gJsonFile = FileName::fromText(gJsonPath);
  std::atexit(removeWorkFiles);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace listvars;
  const std::string_view listing(reinterpret_cast<const char*>(data), size);
  UsageTable table;
  const Outcome outcome = runOnce(listing, table);
  checkProperties(listing, outcome);
  std::optional<std::vector<ReferenceUsage>> modelUsages;
  if (size <= kModelLimit) {
    modelUsages = checkAgainstModels(listing, outcome);
  } else {
    checkJson(outcome);
  }
  checkReading(listing);
  checkSelfComparison(table);
  // Comparing with a revision costs as much as the other checks together:
  // it is made for a quarter of the inputs, chosen by their bytes, so that
  // an input that fails it fails again when it is run alone.
  if (std::hash<std::string_view>{}(listing) % 4 == 0) {
    checkChanges(listing, table, modelUsages ? &*modelUsages : nullptr);
  }
  return 0;
}
