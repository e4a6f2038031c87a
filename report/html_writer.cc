#include "report/html_writer.h"

#include <cstdint>
#include <vector>

#include "report/html_page.h"
#include "text/code_page.h"

namespace listvars {
namespace {

// A variable's code: its length, then its bytes from the top. Every name
// of up to kMaxVariableBytes bytes has its own.
constexpr std::size_t kVariableCodes = std::size_t{3} << 16;

std::uint32_t variableCodeOf(std::string_view variable) {
  std::uint32_t code = static_cast<std::uint32_t>(variable.size()) << 16;
  for (std::size_t i = 0; i < variable.size(); ++i) {
    code |= std::uint32_t{static_cast<unsigned char>(variable[i])}
            << (8 - 8 * i);
  }
  return code;
}

// The code of the variable of `key`, a key "label variable": the bytes
// after the label's space stand at the top of its tail.
std::uint32_t variableCodeOf(const PackedKey& key) {
  const auto length =
      static_cast<std::uint32_t>(key.length() - kLabelBytes - 1);
  return length << 16 | key.tail() >> 16;
}

// The label of `key`, a key "label variable", in the top seven bytes.
std::uint64_t labelOf(const PackedKey& key) { return key.head() >> 8; }

// Appends the JSON form of the Windows-1252 text `text` without its
// quotes (see appendScriptJsonString).
void appendJsonChars(std::string_view text, std::string& out) {
  constexpr std::string_view kHex = "0123456789abcdef";
  for (char byte : text) {
    const char32_t ch = decodeCp1252(static_cast<unsigned char>(byte));
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F) || ch == '<' ||
               ch == '>' || ch == '&') {
      out += "\\u00";
      out += kHex[ch >> 4];
      out += kHex[ch & 0xF];
    } else {
      appendUtf8(ch, out);
    }
  }
}

// Appends the label `label`, its first byte at the top of seven, inside
// the string of all labels.
void appendLabel(std::uint64_t label, std::string& out) {
  char bytes[kLabelBytes];
  for (std::size_t i = 0; i < kLabelBytes; ++i) {
    bytes[i] = static_cast<char>(label >> (8 * (kLabelBytes - 1 - i)));
  }
  appendJsonChars(std::string_view(bytes, kLabelBytes), out);
}

void appendBase36(std::uint32_t value, std::string& out) {
  char digits[8];
  std::size_t count = 0;
  do {
    digits[count++] = "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36];
    value /= 36;
  } while (value != 0);
  while (count > 0) out += digits[--count];
}

// The page's bytes, written to the file in blocks of the file channel's
// size.
class PageBlocks {
 public:
  explicit PageBlocks(TextFile& file) : file_(file) {}
  std::string& text() { return text_; }
  // Writes what is held once it fills a block.
  void flushFull() {
    if (text_.size() >= TextFile::kBlockBytes) flush();
  }
  void flush() {
    file_.writeItem(text_);
    text_.clear();
  }

 private:
  TextFile& file_;
  std::string text_;
};

}  // namespace

void appendScriptJsonString(std::string_view text, std::string& out) {
  out += '"';
  appendJsonChars(text, out);
  out += '"';
}

std::size_t writeHtmlReport(const PageListing& listing, const FileName& report,
                            const UsageTable& table, TextFile& file) {
  // Each variable's index in the page, in the order of the report's first
  // section.
  std::vector<std::int32_t> indexOf(kVariableCodes, -1);
  std::vector<std::uint32_t> codes;
  std::string names;
  for (const PackedKey& key : table.byVariable()) {
    char text[kMaxKeyBytes];
    const std::string_view variable(text, key.toText(text) - kLabelBytes - 1);
    const std::uint32_t code = variableCodeOf(variable);
    if (indexOf[code] >= 0) continue;
    indexOf[code] = static_cast<std::int32_t>(codes.size());
    if (!codes.empty()) names += ',';
    codes.push_back(code);
    appendScriptJsonString(variable, names);
  }

  file.openForOutput(report);
  PageBlocks page(file);
  std::string& out = page.text();
  out = kHtmlPageHead;
  out += "{\"listing\":";
  appendScriptJsonString(listing.fileName, out);
  out += ",\"bytes\":";
  out += std::to_string(listing.bytes);
  out += ",\"translators\":";
  out += std::to_string(listing.translators);
  out += ",\"variables\":[";
  out += names;
  out += "],\n\"labels\":\"";
  bool first = true;
  std::uint64_t previous = 0;
  for (const auto& keys : table.byTranslator()) {
    for (const PackedKey& key : keys) {
      const std::uint64_t label = labelOf(key);
      if (first || label != previous) {
        appendLabel(label, out);
        page.flushFull();
      }
      first = false;
      previous = label;
    }
  }
  out += "\",\n\"usages\":\"";
  first = true;
  for (const auto& keys : table.byTranslator()) {
    for (const PackedKey& key : keys) {
      const std::uint64_t label = labelOf(key);
      if (!first) out += label != previous ? ' ' : ',';
      first = false;
      previous = label;
      const auto index =
          static_cast<std::uint32_t>(indexOf[variableCodeOf(key)]);
      appendBase36(index * 4 + key.marks(), out);
      page.flushFull();
    }
  }
  out += "\"}";
  out += kHtmlPageTail;
  page.flush();
  file.close();
  return table.byVariable().size();
}

}  // namespace listvars
