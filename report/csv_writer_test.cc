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
      {"1,", "\"1,\""},
      {",", "\",\""},
      {"0,5", "\"0,5\""},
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
  table.append("Z9", "001.001", kRulesSection);
  table.append("A;", "001.001", kRulesSection);
  table.append("2 ", "001.001", kOutgoingSection);
  table.append("Z9", "001.001", kOutgoingSection);
  table.append("\"x", "001.002", kRulesSection);
  table.append("\x01q", "001.002", kRulesSection);
  table.append("\xE9t", "001.002", kOutgoingSection);
  table.append("Z9", "001.002", kRulesSection);
  table.append("1,", "001.002", kOutgoingSection);
  table.append("Z9", "001.002", kRulesSection);
  table.consolidate();

  TempDir dir;
  const std::string name = dir.file("r-Liste Variables.csv");
  TextFile file;
  EXPECT_EQ(writeCsvReport(FileName::fromText(name), table, file), 8u);
  EXPECT_FALSE(file.isOpen());
  // In byte order: control, double quote, digit, capital, small, and the
  // Windows-1252 letter last.
  EXPECT_EQ(readBytes(name),
            "\xEF\xBB\xBF"
            "Variable;Translator;Section\r\n"
            "\"\x01q\";001.002;Rules\r\n"
            "\"\"\"x\";001.002;Rules\r\n"
            "\"1,\";001.002;Outgoing\r\n"
            "\"2 \";001.001;Outgoing\r\n"
            "\"A;\";001.001;Rules\r\n"
            "Z9;001.001;Rules+Outgoing\r\n"
            "Z9;001.002;Rules\r\n"
            "\xC3\xA9t;001.002;Outgoing\r\n");
}

// A label is any seven bytes: it is quoted and converted as a name is.
TEST(CsvWriterTest, OddLabelsAreFieldsLikeAnyOther) {
  UsageTable table;
  table.append("A1", "1,2.\"\x80\t", kRulesSection);
  table.append("A1", " 01.002", kOutgoingSection);
  table.consolidate();
  TempDir dir;
  const std::string name = dir.file("r.csv");
  TextFile file;
  writeCsvReport(FileName::fromText(name), table, file);
  EXPECT_EQ(readBytes(name),
            "\xEF\xBB\xBF"
            "Variable;Translator;Section\r\n"
            "A1;\" 01.002\";Outgoing\r\n"
            "A1;\"1,2.\"\"\xE2\x82\xAC\t\";Rules\r\n");
}

TEST(CsvWriterTest, AnEmptyTableGivesTheHeaderAlone) {
  UsageTable table;
  table.consolidate();
  TempDir dir;
  const std::string name = dir.file("e.csv");
  TextFile file;
  EXPECT_EQ(writeCsvReport(FileName::fromText(name), table, file), 0u);
  EXPECT_EQ(readBytes(name), "\xEF\xBB\xBFVariable;Translator;Section\r\n");
}

TEST(CsvWriterTest, AReportThatCannotBeCreatedRaises) {
  UsageTable table;
  table.append("A1", "001.001", kRulesSection);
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
