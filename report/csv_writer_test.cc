#include "report/csv_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "files/run_error.h"
#include "files/text_file.h"
#include "table/usage_table.h"
#include "tests/error_of.h"
#include "tests/temp_dir.h"

namespace listvars {
namespace {

TEST(CsvWriterTest, FieldsAreQuotedOnlyWhenASpreadsheetNeedsIt) {
  const struct {
    const char* field;  // Windows-1252
    const char* csv;    // UTF-8
  } kCases[] = {
      {"A1", "A1"},
      {"", ""},
      {"001.002", "001.002"},
      {"a;", "\"a;\""},
      {"\"", "\"\"\"\""},
      {"x\"y", "\"x\"\"y\""},
      {"2 ", "\"2 \""},
      {" 2", "\" 2\""},
      {"a b", "a b"},
      {"\x01z", "\"\x01z\""},
      {"\tz", "\"\tz\""},
      {"\x7F", "\"\x7F\""},
      {"\x1F", "\"\x1F\""},
      {"\xE9\xE0", "\xC3\xA9\xC3\xA0"},
      {"\x80", "\xE2\x82\xAC"},          // the euro sign
      {"\x9C", "\xC5\x93"},              // oe
      {"\x81\x9D", "\xC2\x81\xC2\x9D"},  // undefined: the same value
      {"\xA0", "\xC2\xA0"},              // a no-break space is no space
  };
  for (const auto& c : kCases) {
    std::string out = "<";
    appendCsvField(c.field, out);
    EXPECT_EQ(out, std::string("<") + c.csv) << "field: " << c.field;
  }
}

TEST(CsvWriterTest, TheReportHasItsMarkHeaderAndOneLinePerPairInVariableOrder) {
  UsageTable table;
  // Appended as a scan would: by translator, repetitions included.
  table.append("Z9", "001.001");
  table.append("A;", "001.001");
  table.append("2 ", "001.001");
  table.append("Z9", "001.001");
  table.append("\"x", "001.002");
  table.append("\x01q", "001.002");
  table.append("\xE9t", "001.002");
  table.append("Z9", "001.002");
  table.consolidate();

  TempDir dir;
  const std::string name = dir.file("r-Liste Variables.csv");
  TextFile file;
  EXPECT_EQ(writeCsvReport(FileName::fromText(name), table, file), 7u);
  EXPECT_FALSE(file.isOpen());
  // In byte order: control, double quote, digit, capital, small, and the
  // Windows-1252 letter last.
  EXPECT_EQ(readBytes(name),
            "\xEF\xBB\xBF"
            "Variable;Translator\r\n"
            "\"\x01q\";001.002\r\n"
            "\"\"\"x\";001.002\r\n"
            "\"2 \";001.001\r\n"
            "\"A;\";001.001\r\n"
            "Z9;001.001\r\n"
            "Z9;001.002\r\n"
            "\xC3\xA9t;001.002\r\n");
}

TEST(CsvWriterTest, AnEmptyTableGivesTheHeaderAlone) {
  UsageTable table;
  table.consolidate();
  TempDir dir;
  const std::string name = dir.file("e.csv");
  TextFile file;
  EXPECT_EQ(writeCsvReport(FileName::fromText(name), table, file), 0u);
  EXPECT_EQ(readBytes(name), "\xEF\xBB\xBFVariable;Translator\r\n");
}

TEST(CsvWriterTest, AReportThatCannotBeCreatedRaises) {
  UsageTable table;
  table.append("A1", "001.001");
  table.consolidate();
  TempDir dir;
  TextFile file;
  EXPECT_EQ(errorOf([&] {
              writeCsvReport(FileName::fromText(dir.file("missing/r.csv")),
                             table, file);
            }),
            kPathNotFound);
  EXPECT_FALSE(file.isOpen());
}

}  // namespace
}  // namespace listvars
