#include "app/wildcards.h"

namespace listvars {

WildcardPlaces wildcardPlacesOf(std::string_view path) {
  constexpr std::string_view kVerbatimPrefix = "\\\\?\\";
  constexpr std::string_view kWildcards = "*?";
  const std::size_t prefix =
      path.starts_with(kVerbatimPrefix) ? kVerbatimPrefix.size() : 0;
  WildcardPlaces places;
  const std::size_t separator = path.find_last_of("\\/");
  if (separator != std::string_view::npos) {
    places.folderSize = separator + 1;
  } else if (path.size() >= 2 && path[1] == ':') {
    places.folderSize = 2;  // "C:name", relative to that drive's folder
  }
  const std::size_t folderSize =
      places.folderSize < prefix ? prefix : places.folderSize;
  places.inFolder =
      path.substr(prefix, folderSize - prefix).find_first_of(kWildcards) !=
      std::string_view::npos;
  places.inLastComponent = path.substr(folderSize).find_first_of(kWildcards) !=
                           std::string_view::npos;
  return places;
}

bool matchesWildcards(std::u16string_view pattern, std::u16string_view name) {
  // The classic greedy match with one point of return: the last "*" and
  // where its run of units ends for now. A later mismatch gives that "*"
  // one more unit; no earlier "*" ever needs one more.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::u16string_view::npos;
  std::size_t starEnd = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      starEnd = n;
    } else if (star != std::u16string_view::npos) {
      p = star + 1;
      n = ++starEnd;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace listvars
