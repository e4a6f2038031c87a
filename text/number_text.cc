#include "text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace listvars {
std::string repeatChar(std::int64_t count, char byte) {
  return count > 0 ? std::string(static_cast<std::size_t>(count), byte)
                   : std::string();
}

std::string numberText(double value, int digits) {
  if (value == 0) return " 0 ";
  digits = std::clamp(digits, 1, 17);

  // The magnitude to 18 significant digits: "d.ddddddddddddddddde+XX".
  char exact[40];
  std::snprintf(exact, sizeof exact, "%.17e", std::fabs(value));
  char mantissa[18];
  mantissa[0] = exact[0];
  std::memcpy(mantissa + 1, exact + 2, 17);
  // E: how many digits stand before the decimal point in ordinary notation.
  int pointAt = std::atoi(exact + 20) + 1;

  // Keep `digits` digits; the next one alone decides, an exact 5 going to
  // an even last digit.
  std::string kept(mantissa, static_cast<std::size_t>(digits));
  const char next = mantissa[digits];
  const bool lastOdd = (kept.back() - '0') % 2 == 1;
  if (next > '5' || (next == '5' && lastOdd)) {
    int i = digits - 1;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') {
      kept[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++kept[static_cast<std::size_t>(i)];
    } else {
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      ++pointAt;
    }
  }
  kept.erase(kept.find_last_not_of('0') + 1);
  const int k = static_cast<int>(kept.size());

  std::string out(1, value < 0 ? '-' : ' ');
  const auto scientific = [&](char sign, int exponent) {
    out += kept[0];
    if (k > 1) {
      out += '.';
      out.append(kept, 1, std::string::npos);
    }
    out += 'E';
    out += sign;
    out += std::to_string(exponent);
  };
  if (pointAt >= k && pointAt <= digits) {
    out += kept;
    out.append(static_cast<std::size_t>(pointAt - k), '0');
  } else if (pointAt > digits) {
    scientific('+', pointAt - 1);
  } else if (pointAt > 0) {
    out.append(kept, 0, static_cast<std::size_t>(pointAt));
    out += '.';
    out.append(kept, static_cast<std::size_t>(pointAt), std::string::npos);
  } else if (k - pointAt <= digits) {
    out += '.';
    out.append(static_cast<std::size_t>(-pointAt), '0');
    out += kept;
  } else {
    scientific('-', 1 - pointAt);
  }
  out += ' ';
  return out;
}

}  // namespace listvars
