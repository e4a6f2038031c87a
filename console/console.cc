#include "console/console.h"

#include "text/number_text.h"

namespace listvars {

void ConsoleText::printNumber(double value, int digits) {
  printItem(numberText(value, digits));
}

}  // namespace listvars
