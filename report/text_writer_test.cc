#include "report/text_writer.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "files/run_error.h"
#include "tests/key_texts.h"
#include "tests/reference_report.h"
#include "tests/temp_dir.h"

namespace listvars {
namespace {

using std::string_literals::operator""s;

// A table appended and consolidated as the program does before the report.
UsageTable consolidatedTable(const std::vector<ReferenceRow>& rows) {
  UsageTable table;
  for (const ReferenceRow& row : rows) {
    table.append(row.variable, row.translator, sectionsOf(row.section));
  }
  table.consolidate();
  return table;
}

// 200,000 rows of as many labels, for a report of several megabytes.
std::vector<ReferenceRow> rowsOfManyLabels() {
  std::vector<ReferenceRow> rows;
  for (int i = 0; i < 200000; ++i) {
    rows.push_back({std::string(1, static_cast<char>('A' + i % 26)),
                    std::to_string(1000000 + i).substr(1, 3) + "." +
                        std::to_string(1000000 + i).substr(4, 3)});
  }
  return rows;
}

const char kExampleReport[] =
    "D:\\travail\\export.txt\r\n"
    "---------------------\r\n"
    "\r\n"
    "ORDRE ALPHABETIQUE DES VARIABLES\r\n"
    "--------------------------------\r\n"
    "Variable - Translator\r\n"
    "A1 001.002\r\n"
    "A1 002.001\r\n"
    "B2 001.002\r\n"
    "Nombre variables :  3 \r\n"
    "  \r\n"
    "ORDRE DES TRANSLATORS\r\n"
    "---------------------\r\n"
    "Translator - Variable\r\n"
    "001.002 A1\r\n"
    "001.002 B2\r\n"
    "002.001 A1\r\n"
    "Nombre variables :  3 \r\n";

const std::vector<ReferenceRow> kExampleRows = {{"A1", "002.001"},
                                                {"B2", "001.002"},
                                                {"A1", "001.002"},
                                                {"B2", "001.002"},
                                                {"A1", "002.001"}};

TEST(TextWriterTest, WritesTheExampleReportAndClosesIt) {
  TempDir dir;
  const std::string reportName = dir.file("export-Liste Variables.txt");
  UsageTable table = consolidatedTable(kExampleRows);
  TextFile file;

  EXPECT_EQ(writeTextReport("D:\\travail\\export.txt",
                            FileName::fromText(reportName), table, file),
            3u);

  EXPECT_EQ(readBytes(reportName), kExampleReport);
  EXPECT_FALSE(file.isOpen());
}

TEST(TextWriterTest, ReplacesALongerOlderReportWholly) {
  TempDir dir;
  const std::string reportName = dir.file("export-Liste Variables.txt");
  writeBytes(reportName, std::string(kExampleReport) +
                             std::string(100000, 'x') + "\r\nold tail\r\n");
  UsageTable table = consolidatedTable(kExampleRows);
  TextFile file;

  writeTextReport("D:\\travail\\export.txt", FileName::fromText(reportName),
                  table, file);

  EXPECT_EQ(readBytes(reportName), kExampleReport);
}

TEST(TextWriterTest, EmptyTableGivesEmptySectionsAndCountsOfZero) {
  TempDir dir;
  const std::string reportName = dir.file("cafe-Liste Variables.txt");
  UsageTable table = consolidatedTable({});
  TextFile file;

  // One hyphen per byte of the name: the accented letter is one byte.
  EXPECT_EQ(writeTextReport("caf\xE9.txt", FileName::fromText(reportName),
                            table, file),
            0u);

  EXPECT_EQ(readBytes(reportName),
            "caf\xE9.txt\r\n"
            "--------\r\n"
            "\r\n"
            "ORDRE ALPHABETIQUE DES VARIABLES\r\n"
            "--------------------------------\r\n"
            "Variable - Translator\r\n"
            "Nombre variables :  0 \r\n"
            "  \r\n"
            "ORDRE DES TRANSLATORS\r\n"
            "---------------------\r\n"
            "Translator - Variable\r\n"
            "Nombre variables :  0 \r\n");
}

// Names the scanner can produce by position: case pairs, an accented
// letter, the empty name, a name that begins another, a space and a line
// feed inside a name. Entry bytes are copied unchanged.
TEST(TextWriterTest, OddNamesInBothOrders) {
  TempDir dir;
  const std::string reportName = dir.file("odd-Liste Variables.txt");
  UsageTable table = consolidatedTable({{"a2", "001.001"},
                                        {"A2", "001.001"},
                                        {"\xE9", "002.000"},
                                        {"z", "002.000"},
                                        {"A", "001.002"},
                                        {"AB", "000.010"},
                                        {"A ", "001.002"},
                                        {"", "010.001"},
                                        {"\n=", "001.001"},
                                        {"A2", "001.001"}});
  TextFile file;

  EXPECT_EQ(
      writeTextReport("odd.txt", FileName::fromText(reportName), table, file),
      9u);

  EXPECT_EQ(readBytes(reportName),
            "odd.txt\r\n"
            "-------\r\n"
            "\r\n"
            "ORDRE ALPHABETIQUE DES VARIABLES\r\n"
            "--------------------------------\r\n"
            "Variable - Translator\r\n"
            "\n= 001.001\r\n"
            " 010.001\r\n"
            "A  001.002\r\n"
            "A 001.002\r\n"
            "A2 001.001\r\n"
            "AB 000.010\r\n"
            "a2 001.001\r\n"
            "z 002.000\r\n"
            "\xE9 002.000\r\n"
            "Nombre variables :  9 \r\n"
            "  \r\n"
            "ORDRE DES TRANSLATORS\r\n"
            "---------------------\r\n"
            "Translator - Variable\r\n"
            "000.010 AB\r\n"
            "001.001 \n=\r\n"
            "001.001 A2\r\n"
            "001.001 a2\r\n"
            "001.002 A\r\n"
            "001.002 A \r\n"
            "002.000 z\r\n"
            "002.000 \xE9\r\n"
            "010.001 \r\n"
            "Nombre variables :  9 \r\n");
}

// Each pair counts once, however often it was appended.
TEST(TextWriterTest, ReturnsTheNumberOfDistinctPairs) {
  TempDir dir;
  const std::string reportName = dir.file("export-Liste Variables.txt");
  std::vector<ReferenceRow> rows;
  for (int i = 0; i < 12; ++i) {
    rows.push_back(
        {"V" + std::to_string(i % 4), "00" + std::to_string(i % 3) + ".001"});
    rows.push_back(rows.back());
  }
  UsageTable table = consolidatedTable(rows);
  TextFile file;

  EXPECT_EQ(writeTextReport("export.txt", FileName::fromText(reportName), table,
                            file),
            12u);
}

// A report of several megabytes, written in several blocks, is the literal
// model's.
TEST(TextWriterTest, ALargeReportIsTheModels) {
  TempDir dir;
  const std::string reportName = dir.file("big-Liste Variables.txt");
  const std::vector<ReferenceRow> rows = rowsOfManyLabels();
  const ReferenceReport expected = referenceReport("big.txt", reportName, rows);
  ASSERT_GT(expected.fileBytes.size(), 3u << 20);
  UsageTable table = consolidatedTable(rows);
  TextFile file;
  EXPECT_EQ(
      writeTextReport("big.txt", FileName::fromText(reportName), table, file),
      expected.lines);
  EXPECT_TRUE(readBytes(reportName) == expected.fileBytes);
}

#ifndef _WIN32  // a full disk is the process's file size limit
// Writes the report of `rows` to `reportName` in a
// process whose files may not grow past `sizeLimit` bytes (0 for no
// limit), and ends it with the number that the write raised, or 0 when it
// raised none; with 1 when the report's name no longer holds what it held
// before.
[[noreturn]] void exitWithWriteError(const std::string& reportName,
                                     const std::vector<ReferenceRow>& rows,
                                     rlim_t sizeLimit) {
  if (sizeLimit > 0) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = sizeLimit;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // A folder, or nothing at all, is left as it is too.
  const auto bytesAt = [&reportName] {
    return std::filesystem::is_regular_file(reportName) ? readBytes(reportName)
                                                        : "<not a file>";
  };
  const std::string before = bytesAt();
  UsageTable table = consolidatedTable(rows);
  TextFile file;
  int number = 0;
  try {
    writeTextReport("x.txt", FileName::fromText(reportName), table, file);
  } catch (const RunError& error) {
    number = error.number();
  }
  const bool untouched = bytesAt() == before && !file.isOpen();
  ::_exit(untouched ? number : 1);
}

// A report that cannot be written raises the file's error and leaves the
// report's name as it was: an older report whole.
TEST(TextWriterTest, AFailureLeavesTheNameAsItWas) {
  TempDir dir;
  const std::string older = dir.file("older-Liste Variables.txt");
  writeBytes(older, "an older report\r\n");
  const std::vector<ReferenceRow> manyRows = rowsOfManyLabels();

  const struct {
    const char* what;
    std::string reportName;
    std::vector<ReferenceRow> rows;
    rlim_t sizeLimit;
    int error;
  } kCases[] = {
      {"a directory", dir.path(), kExampleRows, 0, kPermissionDenied},
      {"a full disk at the last write", older, kExampleRows, 100, kDiskFull},
      {"a full disk while a section is written", older, manyRows, 100000,
       kDiskFull},
      {"a missing directory", dir.file("none/x-Liste Variables.txt"),
       kExampleRows, 0, kPathNotFound},
  };
  for (const auto& c : kCases) {
    EXPECT_EXIT(exitWithWriteError(c.reportName, c.rows, c.sizeLimit),
                ::testing::ExitedWithCode(c.error), "")
        << c.what;
  }
  EXPECT_EQ(readBytes(older), "an older report\r\n");
}
#endif  // _WIN32

// The report and its number of lines against the literal model, on many
// random tables.
TEST(TextWriterTest, MatchesTheLiteralModelOnRandomTables) {
  const std::string kBytes = " 09Aa\0\xE9\n.Z"s;
  std::mt19937 random(31337);
  std::uniform_int_distribution<int> anyCount(0, 60);
  std::uniform_int_distribution<std::size_t> anyLength(0, kMaxVariableBytes);
  std::uniform_int_distribution<std::size_t> anyByte(0, kBytes.size() - 1);
  TempDir dir;
  const std::string reportName = dir.file("r-Liste Variables.txt");
  for (int round = 0; round < 200; ++round) {
    std::vector<ReferenceRow> rows(static_cast<std::size_t>(anyCount(random)));
    for (ReferenceRow& row : rows) {
      row.variable.resize(anyLength(random));
      for (char& byte : row.variable) byte = kBytes[anyByte(random)];
      row.translator.resize(kLabelBytes);
      for (char& byte : row.translator) byte = kBytes[anyByte(random) % 4];
    }
    UsageTable table = consolidatedTable(rows);
    TextFile file;
    const std::size_t lines = writeTextReport(
        "r\xE9.txt", FileName::fromText(reportName), table, file);

    const ReferenceReport expected =
        referenceReport("r\xE9.txt", reportName, rows);
    ASSERT_EQ(readBytes(reportName), expected.fileBytes) << "round " << round;
    ASSERT_EQ(lines, expected.lines) << "round " << round;
  }
}

}  // namespace
}  // namespace listvars
