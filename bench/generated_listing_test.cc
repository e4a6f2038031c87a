// End to end on generated listings of a few megabytes: the real program,
// run without a terminal, must write the reports, byte for byte, and the
// console lines that the literal models of the scanner and of the report
// give for the same listing. One listing has its labels in ascending order;
// in the other they start again every few thousand translators, so that
// translators of one label lie far apart in the listing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/listing_generator.h"
#include "tests/pty_session.h"
#include "tests/reference_report.h"
#include "tests/reference_scanner.h"
#include "tests/temp_dir.h"

namespace listvars {
namespace {

// The console's bytes for a line of Windows-1252 text whose only letter
// beyond ASCII is the e with an acute accent.
std::string consoleLine(const std::string& text) {
  std::string line;
  for (const char byte : text) {
    if (byte == '\xE9') {
      line += "\xC3\xA9";
    } else {
      line += byte;
    }
  }
  return line + "\n";
}

TEST(GeneratedListingTest, ReportMatchesTheLiteralModels) {
  const struct {
    const char* what;
    std::size_t bytes;
    std::uint64_t seed;
    std::uint64_t labels;
  } kCases[] = {
      {"ascending labels", 1500 * 1000, 11, ListingGenerator::kLabelCount},
      {"labels again from 000.000 every 4000 translators", 1500 * 1000, 12,
       4000},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string listing = generateListing(c.bytes, c.seed, c.labels);
    TempDir dir;
    writeBytes(dir.file("gen.txt"), listing);

    const PipeRun run = runWithoutTerminal("gen\n\n", dir.path());
    ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 0);

    std::vector<ReferenceRow> rows;
    for (const reference::Row& row : reference::scanListing(listing)) {
      rows.push_back({row.variable, row.translator, row.section});
    }
    ASSERT_GT(rows.size(), 50000u);
    const ReferenceReport expected =
        referenceReport("gen.txt", "gen-Liste Variables.txt", rows);
    EXPECT_TRUE(readBytes(dir.file("gen-Liste Variables.txt")) ==
                expected.fileBytes)
        << "the report differs from the literal model's";

    const std::string count =
        std::to_string(reference::findTranslators(listing).size());
    std::string lines = "Nombre de TRANSLATOR =  " + count + " \n";
    for (const std::string& line : expected.consoleLines) {
      lines += consoleLine(line);
    }
    EXPECT_NE(run.output.find(lines), std::string::npos) << run.output;

    // The CSV and JSON reports, from the command line, are the models'.
    const CommandRun formats =
        runWithArguments({"--csv", "--json", "gen"}, dir.path());
    ASSERT_TRUE(WIFEXITED(formats.status)) << formats.errors;
    EXPECT_EQ(WEXITSTATUS(formats.status), 0) << formats.errors;
    EXPECT_TRUE(readBytes(dir.file("gen-Liste Variables.csv")) ==
                referenceCsv(expected.usages))
        << "the CSV report differs from the literal model's";
    EXPECT_TRUE(
        readBytes(dir.file("gen-Liste Variables.json")) ==
        referenceJson("gen.txt", reference::findTranslators(listing).size(),
                      expected.usages, referenceFigures(expected.usages)))
        << "the JSON report differs from the literal model's";
  }
}

}  // namespace
}  // namespace listvars
