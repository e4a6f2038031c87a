// The report as a CSV file for spreadsheets: UTF-8 with a byte-order mark,
// fields separated by ";" (what French spreadsheet software expects), CR LF
// after every line, a header line, then one line per distinct pair of the
// consolidated usage table, in variable order, with the sections where the
// pair was found.
#ifndef LISTVARS_REPORT_CSV_WRITER_H_
#define LISTVARS_REPORT_CSV_WRITER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "files/file_name.h"
#include "files/text_file.h"
#include "table/usage_table.h"

namespace listvars {

// Appends the CSV form of the Windows-1252 field `field` to `out`: its
// UTF-8 text (each byte that the code page leaves undefined as the
// character of the same value), between double quotes with its inner
// double quotes doubled when it holds ";", ",", a double quote, a control
// below 32 or DEL, or when it begins or ends with a space. (A spreadsheet
// splits an unquoted field at a comma too where its import takes both
// separators, as LibreOffice's does by default.)
void appendCsvField(std::string_view field, std::string& out);

// Writes the consolidated `table` as CSV to `report` through `file`: the
// header "Variable;Translator;Section", then for each pair its variable,
// its label and "Rules", "Outgoing" or "Rules+Outgoing". Closes the file,
// and returns the number of its lines after the header, one per distinct
// pair. A file failure raises its RunError, and the report's name keeps
// what it held (see TextFile).
std::size_t writeCsvReport(const FileName& report, const UsageTable& table,
                           TextFile& file);

}  // namespace listvars

#endif  // LISTVARS_REPORT_CSV_WRITER_H_
