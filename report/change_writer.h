// The changes between the usages of two listings, as lines for people or
// as CSV for spreadsheets and scripts, written to a byte stream (standard
// output) in blocks of whole lines: unlike the reports, they go to no
// file. One line per usage that changed in one section, in the order of
// the report's first section (see visitChanges).
#ifndef LISTVARS_REPORT_CHANGE_WRITER_H_
#define LISTVARS_REPORT_CHANGE_WRITER_H_

#include <cstddef>

#include "console/stream_console.h"
#include "table/variable_order.h"

namespace listvars {

// The forms of the changes.
enum class ChangeForm {
  // UTF-8, "\n" after each line: "+ A1 001.002 Rules" for a usage added,
  // "- K1 003.001 Outgoing" for one removed.
  kLines,
  // The bytes of the CSV report's form: UTF-8 with a byte-order mark, ";"
  // between fields, CR LF after each line, fields quoted as the CSV
  // report's are; the header "Change;Variable;Translator;Section", then
  // "+" or "-", the variable, the label and the section.
  kCsv,
};

// What writeChanges wrote.
struct ChangeCounts {
  std::size_t added = 0;    // lines of usages added
  std::size_t removed = 0;  // lines of usages removed
  bool written = true;      // whether `out` took every byte
};

// Writes the changes from the consolidated pairs `older` to `newer` in
// `form` to `out`, each write a block of whole lines. In the lines form,
// names and labels are converted from Windows-1252 to UTF-8 (each byte
// that the code page leaves undefined as the character of the same value)
// and every control character (C0, DEL and C1) is shown as "?": a name on
// a terminal is shown, never obeyed. In the CSV form, fields are converted
// and quoted as appendCsvField does. After a write that `out` refused,
// nothing more is written; the counts are those of every change all the
// same. Raises std::bad_alloc when memory runs out.
ChangeCounts writeChanges(const VariableOrder& older,
                          const VariableOrder& newer, ChangeForm form,
                          ByteSink& out);

}  // namespace listvars

#endif  // LISTVARS_REPORT_CHANGE_WRITER_H_
