// The report as one JSON document, for programs: UTF-8 without a
// byte-order mark, every distinct pair of the consolidated usage table
// with the sections where it was found, in the report's first order, then
// the figures of every variable. docs/json.md gives the schema; a change
// that breaks it raises kJsonVersion.
#ifndef LISTVARS_REPORT_JSON_WRITER_H_
#define LISTVARS_REPORT_JSON_WRITER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "files/file_name.h"
#include "files/text_file.h"
#include "table/usage_table.h"

namespace listvars {

// The version of the schema that the document says it follows.
inline constexpr int kJsonVersion = 1;

// Appends the JSON string of the Windows-1252 text `text` to `out`: its
// characters in UTF-8 (each byte that the code page leaves undefined as
// the C1 control of the same value) between double quotes; the double
// quote and the backslash escaped, and every control character, U+0000 to
// U+001F and U+007F to U+009F, as its escape (\b, \t, \n, \f, \r, else
// \u00 and two small hexadecimal digits).
void appendJsonString(std::string_view text, std::string& out);

// Writes the consolidated `table` as JSON to `report` through `file`, for
// the listing whose name, the report's first line, is `listingFileName`
// (Windows-1252) and in which the scan found `translators` translators.
// The document is written as it is made, one line per usage and per
// variable, never held whole. Closes the file and returns the number of
// usages, one per distinct pair. A file failure raises its RunError, and
// the report's name keeps what it held (see TextFile); no memory raises
// std::bad_alloc.
std::size_t writeJsonReport(std::string_view listingFileName,
                            std::size_t translators, const FileName& report,
                            const UsageTable& table, TextFile& file);

}  // namespace listvars

#endif  // LISTVARS_REPORT_JSON_WRITER_H_
