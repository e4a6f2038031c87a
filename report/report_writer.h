// The report file: the consolidated usage table written twice, by variable
// and by translator, beside the listing; then the two summary lines on the
// console.
#ifndef LISTVARS_REPORT_REPORT_WRITER_H_
#define LISTVARS_REPORT_REPORT_WRITER_H_

#include <cstdint>
#include <string_view>

#include "report/usage_table.h"
#include "textio/console.h"
#include "textio/text_file.h"

namespace listvars {

// Writes the report of the consolidated `table` to `report` through `file`,
// its first line `listingFileName` (Windows-1252), closes it, and then
// prints the two summary lines on `console`, which show the report's name
// as its text.
// A file failure raises its RunError, no summary line is printed, and the
// report's name keeps what it held (see TextFile).
void writeReport(std::string_view listingFileName, const FileName& report,
                 const UsageTable& table, TextFile& file, ConsoleText& console);

// Prints the two summary lines of a report on `console`: the number of its
// `lines` per section and the report's file name, `reportFileName`, in
// Windows-1252.
void printReportSummary(ConsoleText& console, std::int64_t lines,
                        std::string_view reportFileName);

}  // namespace listvars

#endif  // LISTVARS_REPORT_REPORT_WRITER_H_
