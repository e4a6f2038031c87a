// The report as one HTML page, for people: the page of report/html_page.h
// with the listing's data between its two halves. The page needs nothing
// beside it and asks for nothing from any address; its script draws the
// figures, the findings, a picture and the usages page by page. The data
// is one JSON object, small enough for the largest listings: the names
// once each, the labels once each, and the usages as short base-36
// numbers (html_page.js describes the format).
#ifndef LISTVARS_REPORT_HTML_WRITER_H_
#define LISTVARS_REPORT_HTML_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/file_name.h"
#include "files/text_file.h"
#include "table/usage_table.h"

namespace listvars {

// What the page says of the listing besides its usages: the console's
// figures.
struct PageListing {
  // The listing's name, as the text report's first line (Windows-1252).
  std::string_view fileName;
  // The size of the listing's file.
  std::uint64_t bytes = 0;
  // The number of translators, as the console shows it.
  std::size_t translators = 0;
};

// Appends the Windows-1252 text `text` to `out` as a JSON string that may
// stand inside an HTML <script> element: appendJsonString's form, with
// `<`, `>` and `&` written as \u003c, \u003e and \u0026 too, so that no
// text can close the element or open a comment in it.
void appendScriptJsonString(std::string_view text, std::string& out);

// Writes the page of the consolidated `table` to `report` through `file`,
// closes it, and returns the number of its usages, one per distinct pair.
// A file failure raises its RunError, and the report's name keeps what it
// held (see TextFile); std::bad_alloc when memory runs out.
std::size_t writeHtmlReport(const PageListing& listing, const FileName& report,
                            const UsageTable& table, TextFile& file);

}  // namespace listvars

#endif  // LISTVARS_REPORT_HTML_WRITER_H_
