#include "report/json_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/run_error.h"
#include "files/text_file.h"
#include "table/usage_table.h"
#include "tests/error_of.h"
#include "tests/json_reader.h"
#include "tests/key_texts.h"
#include "tests/reference_report.h"
#include "tests/shown_bytes.h"
#include "tests/temp_dir.h"

namespace listvars {
namespace {

using std::string_literals::operator""s;

TEST(JsonWriterTest, StringsAreEscapedAsJsonRequiresAndControlsToo) {
  const struct {
    std::string text;  // Windows-1252
    const char* json;  // UTF-8
  } kCases[] = {
      {"", "\"\""},
      {"A1", "\"A1\""},
      {"2 ", "\"2 \""},
      {"\"", "\"\\\"\""},
      {"\\", "\"\\\\\""},
      {"/", "\"/\""},
      {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
      {"\0\x01\x1B\x1F"s, "\"\\u0000\\u0001\\u001b\\u001f\""},
      {"\x7F", "\"\\u007f\""},
      {"\x80\x9C", "\"\xE2\x82\xAC\xC5\x93\""},  // the euro sign, oe
      // The five undefined bytes: the C1 controls of their value.
      {"\x81\x8D\x8F\x90\x9D", "\"\\u0081\\u008d\\u008f\\u0090\\u009d\""},
      {"\xA0\xE9\xFF", "\"\xC2\xA0\xC3\xA9\xC3\xBF\""},
      {"D:\\x\"y.txt", "\"D:\\\\x\\\"y.txt\""},
  };
  for (const auto& c : kCases) {
    std::string out = "<";
    appendJsonString(c.text, out);
    EXPECT_EQ(out, std::string("<") + c.json) << shownBytes(c.text);
  }
}

// A table appended as a scan would, consolidated.
UsageTable tableOf(const std::vector<ReferenceRow>& rows) {
  UsageTable table;
  for (const ReferenceRow& row : rows) {
    table.append(row.variable, row.translator, sectionsOf(row.section));
  }
  table.consolidate();
  return table;
}

std::string writtenJson(std::string_view listingName, std::size_t translators,
                        const UsageTable& table) {
  TempDir dir;
  const std::string name = dir.file("r-Liste Variables.json");
  TextFile file;
  EXPECT_EQ(writeJsonReport(listingName, translators, FileName::fromText(name),
                            table, file),
            table.byVariable().size());
  EXPECT_FALSE(file.isOpen());
  return readBytes(name);
}

TEST(JsonWriterTest, TheDocumentHoldsTheUsagesThenTheVariables) {
  const UsageTable table = tableOf({
      {"B2", "001.002", "Outgoing"},
      {"A1", "001.002", "Rules"},
      {"A1", "001.002", "Outgoing"},
      {"A1", "002.001", "Rules"},
      {"A1", "002.001", "Rules"},
  });
  EXPECT_EQ(
      writtenJson("D:\\travail\\export.txt", 3, table),
      "{\"format\": \"listvars\", \"version\": 1, \"listing\": "
      "\"D:\\\\travail\\\\export.txt\", \"translators\": 3,\n"
      " \"usages\": [\n"
      "  {\"variable\": \"A1\", \"translator\": \"001.002\", \"sections\": "
      "[\"Rules\", \"Outgoing\"]},\n"
      "  {\"variable\": \"A1\", \"translator\": \"002.001\", \"sections\": "
      "[\"Rules\"]},\n"
      "  {\"variable\": \"B2\", \"translator\": \"001.002\", \"sections\": "
      "[\"Outgoing\"]}\n"
      " ],\n"
      " \"variables\": [\n"
      "  {\"variable\": \"A1\", \"translators\": 2, \"rules\": 2, "
      "\"outgoing\": 1},\n"
      "  {\"variable\": \"B2\", \"translators\": 1, \"rules\": 0, "
      "\"outgoing\": 1}\n"
      " ]}\n");
}

TEST(JsonWriterTest, AnEmptyTableGivesEmptyArrays) {
  UsageTable table;
  table.consolidate();
  EXPECT_EQ(writtenJson("x.txt", 1, table),
            "{\"format\": \"listvars\", \"version\": 1, \"listing\": "
            "\"x.txt\", \"translators\": 1,\n"
            " \"usages\": [],\n"
            " \"variables\": []}\n");
}

// Names and labels of any bytes, the listing's name too: the document is
// valid JSON, and reads back as their characters, through the model's own
// table of the code page.
TEST(JsonWriterTest, AnyBytesReadBackAsTheirCharacters) {
  std::vector<ReferenceRow> rows;
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    std::string label = "000.000";
    label[static_cast<std::size_t>(byte % 7)] = c;
    rows.push_back({std::string(1, c) + "\\", label,
                    byte % 3 == 0 ? "Outgoing" : "Rules"});
    rows.push_back({std::string{'"', c}, "123.456", "Outgoing"});
  }
  const std::string listingName = "caf\xE9 \"\x01\x81\x9F\\.txt";
  const UsageTable table = tableOf(rows);
  const std::string json = writtenJson(listingName, 257, table);
  std::string error;
  const std::optional<JsonValue> document = readJson(json, &error);
  ASSERT_TRUE(document.has_value()) << error;
  EXPECT_EQ(document->find("listing")->text, referenceUtf8(listingName));
  EXPECT_EQ(document->find("translators")->integer(), 257u);
  const std::vector<ReferenceUsage> usages = referenceUsages(rows);
  const JsonValue& read = *document->find("usages");
  ASSERT_EQ(read.elements.size(), usages.size());
  for (std::size_t i = 0; i < usages.size(); ++i) {
    const JsonValue& usage = read.elements[i];
    EXPECT_EQ(usage.find("variable")->text, referenceUtf8(usages[i].variable))
        << i;
    EXPECT_EQ(usage.find("translator")->text,
              referenceUtf8(usages[i].translator))
        << i;
  }
  EXPECT_EQ(json,
            referenceJson(listingName, 257, usages, referenceFigures(usages)));
}

// A document of many blocks of the file channel is the model's, byte for
// byte, and reads back whole.
TEST(JsonWriterTest, ALargeDocumentIsTheModels) {
  std::vector<ReferenceRow> rows;
  for (int i = 0; i < 60000; ++i) {
    const std::string number = std::to_string(1000000 + i * 7);
    rows.push_back({std::string{static_cast<char>('A' + i % 26),
                                static_cast<char>('0' + i % 10)},
                    number.substr(1, 3) + "." + number.substr(4, 3),
                    i % 5 == 0 ? "Outgoing" : "Rules"});
  }
  const std::string json = writtenJson("big.txt", 60000, tableOf(rows));
  ASSERT_GT(json.size(), 2 * TextFile::kBlockBytes);
  const std::vector<ReferenceUsage> usages = referenceUsages(rows);
  EXPECT_TRUE(json == referenceJson("big.txt", 60000, usages,
                                    referenceFigures(usages)));
  EXPECT_TRUE(readJson(json).has_value());
}

TEST(JsonWriterTest, AReportThatCannotBeCreatedRaises) {
  UsageTable table;
  table.append("A1", "001.001", kRulesSection);
  table.consolidate();
  TempDir dir;
  TextFile file;
  EXPECT_EQ(errorOf([&] {
              writeJsonReport("x.txt", 1,
                              FileName::fromText(dir.file("missing/r.json")),
                              table, file);
            }),
            kPathNotFound);
  EXPECT_FALSE(file.isOpen());
}

}  // namespace
}  // namespace listvars
