#include "report/html_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "report/html_page.h"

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
    EXPECT_EQ(out, "x" + std::string(c.json)) << c.text;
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

}  // namespace
}  // namespace listvars
