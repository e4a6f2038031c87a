// The report as a text file: the consolidated usage table written twice,
// by variable and by translator, beside the listing, in Windows-1252 with
// CR LF line ends.
#ifndef LISTVARS_REPORT_TEXT_WRITER_H_
#define LISTVARS_REPORT_TEXT_WRITER_H_

#include <cstddef>
#include <string_view>

#include "files/file_name.h"
#include "files/text_file.h"
#include "table/usage_table.h"

namespace listvars {

// Writes the report of the consolidated `table` to `report` through
// `file`, its first line `listingFileName`, closes it, and returns the
// number of lines of each section, one per distinct pair. A file failure
// raises its RunError, and the report's name keeps what it held (see
// TextFile).
std::size_t writeTextReport(std::string_view listingFileName,
                            const FileName& report, const UsageTable& table,
                            TextFile& file);

}  // namespace listvars

#endif  // LISTVARS_REPORT_TEXT_WRITER_H_
