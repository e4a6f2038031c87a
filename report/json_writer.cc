#include "report/json_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "report/block_writer.h"
#include "table/sections.h"
#include "table/variable_figures.h"
#include "text/code_page.h"

namespace listvars {
namespace {

// The JSON form of a Windows-1252 byte inside a string: its UTF-8 bytes
// (one to three), or an escape (two or six bytes).
struct JsonForm {
  char bytes[6];
  std::uint8_t size;
};

// The JSON form of every byte, from the code page's table.
const std::array<JsonForm, 256>& jsonForms() {
  static const std::array<JsonForm, 256> forms = [] {
    std::array<JsonForm, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
      const char32_t ch = decodeCp1252(static_cast<unsigned char>(byte));
      std::string form;
      switch (ch) {
        case U'"':
          form = "\\\"";
          break;
        case U'\\':
          form = "\\\\";
          break;
        case U'\b':
          form = "\\b";
          break;
        case U'\t':
          form = "\\t";
          break;
        case U'\n':
          form = "\\n";
          break;
        case U'\f':
          form = "\\f";
          break;
        case U'\r':
          form = "\\r";
          break;
        default:
          if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) {
            constexpr char kDigits[] = "0123456789abcdef";
            form = "\\u00";
            form += kDigits[ch >> 4];
            form += kDigits[ch & 0xF];
          } else {
            appendUtf8(ch, form);
          }
      }
      std::memcpy(table[byte].bytes, form.data(), form.size());
      table[byte].size = static_cast<std::uint8_t>(form.size());
    }
    return table;
  }();
  return forms;
}

// The most bytes that putString puts for a text of `bytes` bytes.
constexpr std::size_t stringRoom(std::size_t bytes) {
  return sizeof(JsonForm::bytes) * bytes + 2;
}

// Puts the JSON string of `text` at `out`, which has room for
// stringRoom(text.size()) bytes, and returns the end.
char* putString(std::string_view text, char* out) {
  const std::array<JsonForm, 256>& forms = jsonForms();
  *out++ = '"';
  for (char byte : text) {
    const JsonForm& form = forms[static_cast<unsigned char>(byte)];
    std::memcpy(out, form.bytes, sizeof form.bytes);
    out += form.size;
  }
  *out++ = '"';
  return out;
}

char* put(std::string_view text, char* out) {
  return std::copy(text.begin(), text.end(), out);
}

constexpr std::string_view kFormatHead =
    "{\"format\": \"listvars\", \"version\": ";
constexpr std::string_view kListingName = ", \"listing\": ";
constexpr std::string_view kTranslatorsName = ", \"translators\": ";
constexpr std::string_view kUsagesName = ",\n \"usages\": [";
constexpr std::string_view kVariablesName = ",\n \"variables\": [";
// Before each element of an array but the first; before the first, the
// same without its comma.
constexpr std::string_view kNextElement = ",\n  ";
// The end of an array: after its elements, or of one without any.
constexpr std::string_view kArrayEnd = "\n ]";
constexpr std::string_view kEmptyArrayEnd = "]";
constexpr std::string_view kDocumentEnd = "}\n";

constexpr std::string_view kUsageVariable = "{\"variable\": ";
constexpr std::string_view kUsageTranslator = ", \"translator\": \"";

constexpr std::string_view kFiguresVariable = "{\"variable\": ";
constexpr std::string_view kFiguresTranslators = ", \"translators\": ";
constexpr std::string_view kFiguresRules = ", \"rules\": ";
constexpr std::string_view kFiguresOutgoing = ", \"outgoing\": ";
constexpr std::string_view kFiguresEnd = "}";

// The end of a usage, after its label's characters, for each set of
// sections.
struct UsageEnd {
  char bytes[40];
  std::uint8_t size;
};

constexpr UsageEnd usageEndOf(std::string_view end) {
  UsageEnd usageEnd{};
  for (std::size_t i = 0; i < end.size(); ++i) usageEnd.bytes[i] = end[i];
  usageEnd.size = static_cast<std::uint8_t>(end.size());
  return usageEnd;
}

// By marks: none (which no row has), Rules, Outgoing, both.
constexpr UsageEnd kUsageEnds[] = {
    usageEndOf("\", \"sections\": []}"),
    usageEndOf("\", \"sections\": [\"Rules\"]}"),
    usageEndOf("\", \"sections\": [\"Outgoing\"]}"),
    usageEndOf("\", \"sections\": [\"Rules\", \"Outgoing\"]}")};
static_assert(kBothSections == 3 && kRulesName == "Rules" &&
              kOutgoingName == "Outgoing");

// Puts the characters of the label of the entry `entry` (see
// VariableOrder::entries), without quotes, at `out`, which has room for
// stringRoom of it and 8 more bytes, and returns the end. A label of
// printable ASCII, as nearly all are, is copied as it is.
char* putLabel(std::uint64_t entry, char* out) {
  char label[8];
  bool plain = true;
  for (int i = 0; i < 8; ++i)
    label[i] = static_cast<char>(entry >> (56 - 8 * i));
  for (std::size_t i = 0; i < kLabelBytes; ++i) {
    const auto byte = static_cast<unsigned char>(label[i]);
    plain &= byte >= ' ' && byte < 127 && byte != '"' && byte != '\\';
  }
  if (plain) {
    std::memcpy(out, label, sizeof label);
    return out + kLabelBytes;
  }
  const std::array<JsonForm, 256>& forms = jsonForms();
  for (std::size_t i = 0; i < kLabelBytes; ++i) {
    const JsonForm& form = forms[static_cast<unsigned char>(label[i])];
    std::memcpy(out, form.bytes, sizeof form.bytes);
    out += form.size;
  }
  return out;
}

// The most bytes that a usage puts before its label, and their room.
constexpr std::size_t kUsageHeadRoom = 64;
static_assert(kNextElement.size() + kUsageVariable.size() +
                  stringRoom(kMaxVariableBytes) + kUsageTranslator.size() <=
              kUsageHeadRoom);
// A usage's most bytes, and what the fixed-size copies may write past it.
constexpr std::size_t kUsageRoom = kUsageHeadRoom +
                                   sizeof(JsonForm::bytes) * kLabelBytes + 8 +
                                   sizeof(UsageEnd::bytes);

// Puts the usages of `order`, one a line, and the end of their array.
void putUsages(BlockWriter& writer, const VariableOrder& order) {
  char* out = writer.cursor(
      std::min(order.size() * kUsageRoom, TextFile::kBlockBytes) + kUsageRoom);
  const char* limit = writer.limit();
  bool first = true;
  const std::uint64_t* entry = order.entries();
  for (const VariableOrder::Run& run : order.runs()) {
    // What every usage of the variable begins with, made once.
    char variable[kMaxVariableBytes];
    const std::size_t length = VariableOrder::variableText(run.code, variable);
    char head[kUsageHeadRoom] = {};
    char* headEnd = put(kNextElement, head);
    headEnd = put(kUsageVariable, headEnd);
    headEnd = putString(std::string_view(variable, length), headEnd);
    headEnd = put(kUsageTranslator, headEnd);
    const auto headSize = static_cast<std::size_t>(headEnd - head);
    for (const std::uint64_t* end = entry + run.count; entry != end; ++entry) {
      // The first usage's head has no comma.
      std::memcpy(out, head + first, sizeof head - 1);
      out = putLabel(*entry, out + headSize - first);
      first = false;
      const UsageEnd& usageEnd = kUsageEnds[*entry & kBothSections];
      std::memcpy(out, usageEnd.bytes, sizeof usageEnd.bytes);
      out += usageEnd.size;
      if (out >= limit) {
        out = writer.filled(out, TextFile::kBlockBytes + kUsageRoom);
        limit = writer.limit();
      }
    }
  }
  out = put(order.size() > 0 ? kArrayEnd : kEmptyArrayEnd, out);
  writer.filled(out, 0);
}

// Puts the figures of every variable, one a line, and the end of their
// array.
void putVariables(BlockWriter& writer,
                  const std::vector<VariableFigures>& figures) {
  std::string text;
  for (const VariableFigures& variable : figures) {
    text += text.empty() ? kNextElement.substr(1) : kNextElement;
    text += kFiguresVariable;
    appendJsonString(variable.variable(), text);
    text += kFiguresTranslators;
    text += std::to_string(variable.translators);
    text += kFiguresRules;
    text += std::to_string(variable.rules);
    text += kFiguresOutgoing;
    text += std::to_string(variable.outgoing);
    text += kFiguresEnd;
  }
  text += figures.empty() ? kEmptyArrayEnd : kArrayEnd;
  writer.append(text);
}

}  // namespace

void appendJsonString(std::string_view text, std::string& out) {
  const std::size_t size = out.size();
  out.resize(size + stringRoom(text.size()) + sizeof(JsonForm::bytes));
  out.resize(static_cast<std::size_t>(putString(text, out.data() + size) -
                                      out.data()));
}

std::size_t writeJsonReport(std::string_view listingFileName,
                            std::size_t translators, const FileName& report,
                            const UsageTable& table, TextFile& file) {
  const VariableOrder& usages = table.byVariable();
  // One entry per variable: small beside the usages.
  const std::vector<VariableFigures> figures = variableFiguresOf(usages);
  file.openForOutput(report);
  {
    BlockWriter writer(file);
    std::string head(kFormatHead);
    head += std::to_string(kJsonVersion);
    head += kListingName;
    appendJsonString(listingFileName, head);
    head += kTranslatorsName;
    head += std::to_string(translators);
    head += kUsagesName;
    writer.append(head);
    putUsages(writer, usages);
    writer.append(kVariablesName);
    putVariables(writer, figures);
    writer.append(kDocumentEnd);
    writer.finish();
  }
  file.close();
  return usages.size();
}

}  // namespace listvars
