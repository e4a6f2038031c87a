#include "tests/json_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/shown_bytes.h"

namespace listvars {
namespace {

using std::string_literals::operator""s;

// What each document reads as: the text of a string, or of a number, at
// the top; "" for other values.
TEST(JsonReaderTest, ReadsWhatJsonAllows) {
  const struct {
    std::string document;
    JsonValue::Kind kind;
    std::string text;
  } kCases[] = {
      {"\"\"", JsonValue::Kind::kString, ""},
      {" \t\r\n\"a\" \n", JsonValue::Kind::kString, "a"},
      {"\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t\"", JsonValue::Kind::kString,
       "\" \\ / \b \f \n \r \t"},
      {"\"\\u0000\\u001f\\u00E9\\u20ac\"", JsonValue::Kind::kString,
       "\0\x1F\xC3\xA9\xE2\x82\xAC"s},
      {"\"\\ud83d\\ude00\"", JsonValue::Kind::kString, "\xF0\x9F\x98\x80"},
      {"\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x7F\xC2\x81\"",
       JsonValue::Kind::kString,
       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x7F\xC2\x81"},
      {"0", JsonValue::Kind::kNumber, "0"},
      {"-12.5e+3", JsonValue::Kind::kNumber, "-12.5e+3"},
      {"18446744073709551615", JsonValue::Kind::kNumber,
       "18446744073709551615"},
      {"true", JsonValue::Kind::kTrue, ""},
      {"false", JsonValue::Kind::kFalse, ""},
      {"null", JsonValue::Kind::kNull, ""},
      {"[]", JsonValue::Kind::kArray, ""},
      {"[1, [2], {\"a\": []}]", JsonValue::Kind::kArray, ""},
      {"{}", JsonValue::Kind::kObject, ""},
      {"{\"a\": 1, \"b\": {\"a\": 2}}", JsonValue::Kind::kObject, ""},
  };
  for (const auto& c : kCases) {
    std::string error;
    const std::optional<JsonValue> value = readJson(c.document, &error);
    ASSERT_TRUE(value.has_value()) << shownBytes(c.document) << ": " << error;
    EXPECT_EQ(value->kind, c.kind) << shownBytes(c.document);
    EXPECT_EQ(value->text, c.text) << shownBytes(c.document);
  }
}

TEST(JsonReaderTest, RefusesWhatJsonDoesNot) {
  const std::string kCases[] = {
      "",
      " ",
      "\xEF\xBB\xBF{}",        // a byte-order mark
      "{} {}",                 // two values
      "{},",                   // text after the value
      "\"a",                   // no end
      "\"a\nb\"",              // a control character
      "\"\t\"",                // a tab too
      "\"\x1F\"",              //
      "\"\\x41\"",             // an escape that JSON lacks
      "\"\\u12\"",             // a short \u escape
      "\"\\ud800\"",           // a lone high surrogate
      "\"\\ud800\\u0041\"",    // a high surrogate before no low one
      "\"\\udc00\"",           // a lone low surrogate
      "\"\\",                  // an escape cut short
      "\"\xC3\"",              // UTF-8 cut short
      "\"\xC0\x80\"",          // an overlong form
      "\"\xE0\x80\xA9\"",      // another
      "\"\xED\xA0\x80\"",      // a surrogate in UTF-8
      "\"\xF4\x90\x80\x80\"",  // above U+10FFFF
      "\"\x80\"",              // a stray continuation byte
      "\"\xE9t\"",             // Windows-1252, not UTF-8
      "01",                    // a leading zero
      "-",                     //
      "1.",                    //
      ".5",                    //
      "1e",                    //
      "+1",                    //
      "[1,]",                  // a trailing comma
      "[1 2]",                 //
      "{\"a\" 1}",             //
      "{\"a\": 1,}",           //
      "{a: 1}",                // a name without quotes
      "{\"a\": 1, \"a\": 2}",  // a name twice
      "[",                     //
      "tru",                   //
      "nul",                   //
      "True",                  //
      "'a'",                   //
      std::string(100, '[') + std::string(100, ']'),  // too deep
  };
  for (const std::string& document : kCases) {
    std::string error;
    EXPECT_FALSE(readJson(document, &error).has_value())
        << shownBytes(document);
    EXPECT_NE(error, "") << shownBytes(document);
  }
}

TEST(JsonReaderTest, FindsMembersAndReadsWholeNumbers) {
  const std::optional<JsonValue> value =
      readJson("{\"n\": 42, \"x\": 1.5, \"m\": -1, \"s\": \"7\"}");
  ASSERT_TRUE(value.has_value());
  ASSERT_NE(value->find("n"), nullptr);
  EXPECT_EQ(value->find("n")->integer(), 42u);
  EXPECT_EQ(value->find("x")->integer(), std::nullopt);
  EXPECT_EQ(value->find("m")->integer(), std::nullopt);
  EXPECT_EQ(value->find("s")->integer(), std::nullopt);
  EXPECT_EQ(value->find("absent"), nullptr);
  ASSERT_EQ(value->members.size(), 4u);
  EXPECT_EQ(value->members[3].name, "s");
}

}  // namespace
}  // namespace listvars
