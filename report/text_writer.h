// The report file: the consolidated usage table written twice, by variable
// and by translator, beside the listing; then the two summary lines on the
// console.
#ifndef LISTVARS_REPORT_TEXT_WRITER_H_
#define LISTVARS_REPORT_TEXT_WRITER_H_

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "files/text_file.h"
#include "table/usage_table.h"

namespace listvars {

// Writes the report of the consolidated `table` to `reportFileName` through
// `file`, closes it, and then prints the two summary lines on `console`.
// A file failure raises its RunError, no summary line is printed, and the
// report's name keeps what it held (see TextFile).
void writeReport(std::string_view listingFileName,
                 std::string_view reportFileName, const UsageTable& table,
                 TextFile& file, ConsoleText& console);

// Prints the two summary lines of a report on `console`: the number of its
// `lines` per section and the report's file name.
void printReportSummary(ConsoleText& console, std::int64_t lines,
                        std::string_view reportFileName);

}  // namespace listvars

#endif  // LISTVARS_REPORT_TEXT_WRITER_H_
