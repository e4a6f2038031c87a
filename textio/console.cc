#include "textio/console.h"

#include "textio/text.h"

namespace listvars {

void ConsoleText::printNumber(double value, int digits) {
  printItem(numberText(value, digits));
}

}  // namespace listvars
