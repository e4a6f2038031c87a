#include "report/usage_table.h"

namespace listvars {

void UsageTable::consolidate() {}

}  // namespace listvars
