// A strict reader of JSON (RFC 8259), for the tests to read the JSON
// report back as any program would. It takes one value with optional
// white space around it, and refuses what a lenient parser might let
// through: a byte-order mark, a control character or invalid UTF-8 in a
// string, an escape that JSON lacks, a lone surrogate, a leading zero, a
// trailing comma, a name twice in one object, anything after the value.
#ifndef LISTVARS_TESTS_JSON_READER_H_
#define LISTVARS_TESTS_JSON_READER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace listvars {

struct JsonMember;

struct JsonValue {
  enum class Kind { kNull, kFalse, kTrue, kNumber, kString, kArray, kObject };

  Kind kind = Kind::kNull;
  // A string's characters in UTF-8, escapes resolved; a number's text as
  // written.
  std::string text;
  std::vector<JsonValue> elements;  // an array's
  std::vector<JsonMember> members;  // an object's, in their order

  // The member `name` of an object; nullptr when there is none.
  const JsonValue* find(std::string_view name) const;
  // The value of a number written as a whole number from 0 to 2^64 - 1;
  // nothing for any other value.
  std::optional<std::uint64_t> integer() const;
};

struct JsonMember {
  std::string name;
  JsonValue value;
};

// Reads `document`. On success returns the value; otherwise nothing, and
// `error` (when given) says what is wrong and at which byte.
std::optional<JsonValue> readJson(std::string_view document,
                                  std::string* error = nullptr);

}  // namespace listvars

#endif  // LISTVARS_TESTS_JSON_READER_H_
