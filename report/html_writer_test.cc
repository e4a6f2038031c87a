#include "report/html_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/run_error.h"
#include "files/text_file.h"
#include "report/html_page.h"
#include "table/usage_table.h"
#include "tests/error_of.h"
#include "tests/key_texts.h"
#include "tests/reference_report.h"
#include "tests/shown_bytes.h"
#include "tests/temp_dir.h"

namespace listvars {
namespace {

TEST(HtmlWriterTest, NamesAreJsonThatNoScriptElementEndsOn) {
  const struct {
    std::string_view text;  // Windows-1252
    std::string_view json;
  } kCases[] = {
      {"", R"("")"},
      {"K1", R"("K1")"},
      {"2 ", R"("2 ")"},
      {"\"'", R"("\"'")"},
      {"a\\", R"("a\\")"},
      {"</", R"("\u003c/")"},
      {"<s", R"("\u003cs")"},
      {"&a", R"("\u0026a")"},
      {">x", R"("\u003ex")"},
      {std::string_view("\x00\x01", 2), R"("\u0000\u0001")"},
      {"\t\n\r\x1f", R"("\t\n\r\u001f")"},
      {"\x7f", R"("\u007f")"},
      // The five undefined bytes are the C1 controls of the same value.
      {"\x81\x8d\x8f\x90\x9d", R"("\u0081\u008d\u008f\u0090\u009d")"},
      {"\x80\x9f\xe9\xff", "\"\xe2\x82\xac\xc5\xb8\xc3\xa9\xc3\xbf\""},
      {"\x93<!--\x94", R"("“\u003c!--”")"},
      {"<>&<", R"("\u003c\u003e\u0026\u003c")"},
  };
  for (const auto& c : kCases) {
    std::string out = "x";
    appendScriptJsonString(c.text, out);
    EXPECT_EQ(out, "x" + std::string(c.json)) << shownBytes(c.text);
  }
}

TEST(HtmlWriterTest, ThePageIsCutWhereItsDataGoes) {
  EXPECT_TRUE(kHtmlPageHead.starts_with("<!DOCTYPE html>\n<html lang=\"fr\">"));
  EXPECT_TRUE(kHtmlPageHead.ends_with(
      "<script type=\"application/json\" id=\"listvars-data\">"));
  EXPECT_TRUE(kHtmlPageTail.starts_with("</script>"));
  EXPECT_TRUE(kHtmlPageTail.ends_with("</html>\n"));
  // The style sheet and the script are in the page, and no marker is left.
  const std::string page =
      std::string(kHtmlPageHead) + std::string(kHtmlPageTail);
  EXPECT_NE(page.find("--rules:"), std::string::npos);
  EXPECT_NE(page.find("function decodeUsages"), std::string::npos);
  EXPECT_EQ(page.find("listvars:"), std::string::npos);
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

// The data of the page written for `table`: what stands between the two
// halves of the page, which must be there, whole.
std::string writtenData(const PageListing& listing, const UsageTable& table) {
  TempDir dir;
  const std::string name = dir.file("r-Liste Variables.html");
  TextFile file;
  EXPECT_EQ(writeHtmlReport(listing, FileName::fromText(name), table, file),
            table.byVariable().size());
  EXPECT_FALSE(file.isOpen());
  const std::string page = readBytes(name);
  if (!page.starts_with(kHtmlPageHead) || !page.ends_with(kHtmlPageTail) ||
      page.size() < kHtmlPageHead.size() + kHtmlPageTail.size()) {
    ADD_FAILURE() << "the page's halves are not whole";
    return "";
  }
  return page.substr(kHtmlPageHead.size(),
                     page.size() - kHtmlPageHead.size() - kHtmlPageTail.size());
}

TEST(HtmlWriterTest, TheDataNamesEachVariableAndLabelOnce) {
  // "A" and "A " interleave by their labels (A, A , A): the variables keep
  // the order of their first pair. Labels sort as their bytes do.
  const UsageTable table = tableOf({
      {"B2", "001.002", "Outgoing"},
      {"A1", "001.002", "Rules"},
      {"A1", "001.002", "Outgoing"},
      {"A1", "002.001", "Rules"},
      {"A", "\x1f\x01.<&>\"", "Outgoing"},
      {"A ", "!01.001", "Rules"},
      {"A", "001.001", "Rules"},
      {"A ", "001.001", "Outgoing"},
      {"<\x81", "002.001", "Rules"},
  });
  EXPECT_EQ(
      writtenData({"D:\\x\\<b>\xe9.txt", 1081, 12}, table),
      "{\"listing\":\"D:\\\\x\\\\\\u003cb\\u003e\xc3\xa9.txt\","
      "\"bytes\":1081,\"translators\":12,"
      "\"variables\":[\"\\u003c\\u0081\",\"A\",\"A \",\"A1\",\"B2\"],\n"
      "\"labels\":\"\\u001f\\u0001.\\u003c\\u0026\\u003e\\\"!01.001001.001"
      "001.002002.001\",\n"
      // Each label's usages, by variable: index × 4 + sections, in base 36
      // (A, Outgoing: 6; A1, both: 15, f).
      "\"usages\":\"6 9 5,a f,i 1,d\"}");
}

TEST(HtmlWriterTest, AnEmptyTableGivesEmptyData) {
  UsageTable table;
  table.consolidate();
  EXPECT_EQ(writtenData({"x.txt", 0, 0}, table),
            "{\"listing\":\"x.txt\",\"bytes\":0,\"translators\":0,"
            "\"variables\":[],\n\"labels\":\"\",\n\"usages\":\"\"}");
}

// Data of many blocks of the file channel: every usage is there, each
// label's list in its place, and the index of a variable past a thousand
// takes three digits.
TEST(HtmlWriterTest, ALargePageHoldsEveryUsage) {
  std::vector<ReferenceRow> rows;
  for (int i = 0; i < 300000; ++i) {
    const std::string number = std::to_string(1000000 + i / 3);
    rows.push_back({std::string{static_cast<char>('0' + i % 43),
                                static_cast<char>(i % 37 + 'a')},
                    number.substr(1, 3) + "." + number.substr(4, 3),
                    i % 5 == 0 ? "Outgoing" : "Rules"});
  }
  const std::string data = writtenData({"big.txt", 1, 1}, tableOf(rows));
  ASSERT_GT(data.size(), TextFile::kBlockBytes);
  const std::size_t usagesAt = data.find("\"usages\":\"");
  ASSERT_NE(usagesAt, std::string::npos);
  const std::string usages =
      data.substr(usagesAt + 10, data.size() - usagesAt - 12);
  ASSERT_TRUE(data.ends_with(usages + "\"}"));
  const std::vector<ReferenceUsage> reference = referenceUsages(rows);
  std::size_t tokens = 1;
  std::size_t labels = 1;
  for (const char c : usages) {
    tokens += c == ',' || c == ' ';
    labels += c == ' ';
    ASSERT_TRUE(c == ',' || c == ' ' || (c >= '0' && c <= '9') ||
                (c >= 'a' && c <= 'z'))
        << c;
  }
  EXPECT_EQ(tokens, reference.size());
  EXPECT_EQ(labels, 100000u);
}

TEST(HtmlWriterTest, AReportThatCannotBeCreatedRaises) {
  UsageTable table;
  table.append("A1", "001.001", kRulesSection);
  table.consolidate();
  TempDir dir;
  TextFile file;
  EXPECT_EQ(errorOf([&] {
              writeHtmlReport({"x.txt", 1, 1},
                              FileName::fromText(dir.file("missing/r.html")),
                              table, file);
            }),
            kPathNotFound);
  EXPECT_FALSE(file.isOpen());
}

}  // namespace
}  // namespace listvars
