#include "report/report_writer.h"

namespace listvars {

void writeReport(std::string_view, std::string_view, UsageTable&, TextFile&,
                 ConsoleText&) {}

}  // namespace listvars
