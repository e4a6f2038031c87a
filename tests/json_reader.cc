#include "tests/json_reader.h"

#include <charconv>
#include <utility>

#include "text/code_page.h"

namespace listvars {
namespace {

constexpr int kMostDepth = 64;

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<JsonValue> document() {
    JsonValue value;
    skipSpace();
    if (!readValue(value, 0)) return std::nullopt;
    skipSpace();
    if (at_ != text_.size()) return fail("text after the value");
    return value;
  }

  const std::string& error() const { return error_; }

 private:
  std::nullopt_t fail(const std::string& what) {
    if (error_.empty()) error_ = what + " at byte " + std::to_string(at_);
    return std::nullopt;
  }
  bool failed(const std::string& what) {
    fail(what);
    return false;
  }

  bool atEnd() const { return at_ >= text_.size(); }
  unsigned char peek() const {
    return atEnd() ? 0 : static_cast<unsigned char>(text_[at_]);
  }

  void skipSpace() {
    while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' ||
                        peek() == '\r'))
      ++at_;
  }

  bool readWord(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return failed("a bad literal");
    at_ += word.size();
    return true;
  }

  bool readValue(JsonValue& value, int depth) {
    if (depth > kMostDepth) return failed("nesting too deep");
    switch (peek()) {
      case '{':
        return readObject(value, depth);
      case '[':
        return readArray(value, depth);
      case '"':
        value.kind = JsonValue::Kind::kString;
        return readString(value.text);
      case 't':
        value.kind = JsonValue::Kind::kTrue;
        return readWord("true");
      case 'f':
        value.kind = JsonValue::Kind::kFalse;
        return readWord("false");
      case 'n':
        value.kind = JsonValue::Kind::kNull;
        return readWord("null");
      default:
        value.kind = JsonValue::Kind::kNumber;
        return readNumber(value.text);
    }
  }

  bool digits() {
    const std::size_t start = at_;
    while (peek() >= '0' && peek() <= '9') ++at_;
    return at_ > start;
  }

  bool readNumber(std::string& out) {
    const std::size_t start = at_;
    if (peek() == '-') ++at_;
    if (peek() == '0') {
      ++at_;
    } else if (!digits()) {
      return failed("no value");
    }
    if (peek() == '.') {
      ++at_;
      if (!digits()) return failed("a fraction without digits");
    }
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      if (peek() == '+' || peek() == '-') ++at_;
      if (!digits()) return failed("an exponent without digits");
    }
    out = std::string(text_.substr(start, at_ - start));
    return true;
  }

  bool readHex4(char32_t& unit) {
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const unsigned char c = peek();
      int digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        return failed("a bad \\u escape");
      }
      unit = unit << 4 | static_cast<char32_t>(digit);
      ++at_;
    }
    return true;
  }

  // One UTF-8 sequence, copied to `out`: shortest form, no surrogate, at
  // most U+10FFFF.
  bool readUtf8(std::string& out) {
    const unsigned char first = peek();
    int more;
    char32_t value;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
      more = 1;
      value = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
      more = 2;
      value = first & 0x0F;
      if (first == 0xE0) low = 0xA0;
      if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
      more = 3;
      value = first & 0x07;
      if (first == 0xF0) low = 0x90;
      if (first == 0xF4) high = 0x8F;
    } else {
      return failed("invalid UTF-8");
    }
    const std::size_t start = at_++;
    for (int i = 0; i < more; ++i) {
      const unsigned char c = peek();
      if (atEnd() || c < low || c > high) return failed("invalid UTF-8");
      low = 0x80;
      high = 0xBF;
      value = value << 6 | (c & 0x3F);
      ++at_;
    }
    out.append(text_.substr(start, at_ - start));
    return true;
  }

  bool readString(std::string& out) {
    ++at_;  // the opening quote
    for (;;) {
      if (atEnd()) return failed("a string without its end");
      const unsigned char c = peek();
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return failed("a control character in a string");
      if (c >= 0x80) {
        if (!readUtf8(out)) return false;
        continue;
      }
      ++at_;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      const unsigned char e = peek();
      ++at_;
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += static_cast<char>(e);
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          char32_t unit;
          if (!readHex4(unit)) return false;
          if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return failed("a lone low surrogate");
          }
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            char32_t second;
            if (text_.substr(at_, 2) != "\\u") {
              return failed("a lone high surrogate");
            }
            at_ += 2;
            if (!readHex4(second)) return false;
            if (second < 0xDC00 || second > 0xDFFF) {
              return failed("a lone high surrogate");
            }
            unit = 0x10000 + ((unit - 0xD800) << 10) + (second - 0xDC00);
          }
          appendUtf8(unit, out);
          break;
        }
        default:
          --at_;
          return failed("an escape that JSON lacks");
      }
    }
  }

  bool readArray(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::kArray;
    ++at_;
    skipSpace();
    if (peek() == ']') {
      ++at_;
      return true;
    }
    for (;;) {
      skipSpace();
      JsonValue& element = value.elements.emplace_back();
      if (!readValue(element, depth + 1)) return false;
      skipSpace();
      if (peek() == ']') {
        ++at_;
        return true;
      }
      if (peek() != ',') return failed("no comma between elements");
      ++at_;
    }
  }

  bool readObject(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::kObject;
    ++at_;
    skipSpace();
    if (peek() == '}') {
      ++at_;
      return true;
    }
    for (;;) {
      skipSpace();
      if (peek() != '"') return failed("a member without its name");
      std::string name;
      if (!readString(name)) return false;
      if (value.find(name) != nullptr) return failed("a name given twice");
      skipSpace();
      if (peek() != ':') return failed("no colon after a name");
      ++at_;
      skipSpace();
      JsonValue member;
      if (!readValue(member, depth + 1)) return false;
      value.members.push_back({std::move(name), std::move(member)});
      skipSpace();
      if (peek() == '}') {
        ++at_;
        return true;
      }
      if (peek() != ',') return failed("no comma between members");
      ++at_;
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string error_;
};

}  // namespace

const JsonValue* JsonValue::find(std::string_view name) const {
  for (const JsonMember& member : members) {
    if (member.name == name) return &member.value;
  }
  return nullptr;
}

std::optional<std::uint64_t> JsonValue::integer() const {
  if (kind != Kind::kNumber) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<JsonValue> readJson(std::string_view document,
                                  std::string* error) {
  Reader reader(document);
  std::optional<JsonValue> value = reader.document();
  if (!value && error != nullptr) *error = reader.error();
  return value;
}

}  // namespace listvars
