#include "report/json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

#include "report/block_writer.h"
#include "table/sections.h"
#include "table/usage.h"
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

// Puts the decimal digits of `number`; room for 20.
char* putNumber(std::size_t number, char* out) {
  return std::to_chars(out, out + 20, number).ptr;
}

constexpr std::string_view kFormatHead =
    "{\"format\": \"listvars\", \"version\": ";
constexpr std::string_view kListingName = ", \"listing\": ";
constexpr std::string_view kTranslatorsName = ", \"translators\": ";
constexpr std::string_view kUsagesName = ",\n \"usages\": [";
constexpr std::string_view kVariablesName = ",\n \"variables\": [";
// Before each element of an array: the first, the others.
constexpr std::string_view kFirstElement = "\n  ";
constexpr std::string_view kNextElement = ",\n  ";
// The end of an array: after its elements, or of one without any.
constexpr std::string_view kArrayEnd = "\n ]";
constexpr std::string_view kEmptyArrayEnd = "]";
constexpr std::string_view kDocumentEnd = "}\n";

constexpr std::string_view kUsageVariable = "{\"variable\": ";
constexpr std::string_view kUsageTranslator = ", \"translator\": ";
constexpr std::string_view kUsageRules = ", \"sections\": [\"Rules\"]}";
constexpr std::string_view kUsageOutgoing = ", \"sections\": [\"Outgoing\"]}";
constexpr std::string_view kUsageBoth =
    ", \"sections\": [\"Rules\", \"Outgoing\"]}";

constexpr std::string_view kFiguresVariable = "{\"variable\": ";
constexpr std::string_view kFiguresTranslators = ", \"translators\": ";
constexpr std::string_view kFiguresRules = ", \"rules\": ";
constexpr std::string_view kFiguresOutgoing = ", \"outgoing\": ";

std::string_view sectionsOf(Sections sections) {
  if (sections == kBothSections) return kUsageBoth;
  return sections == kOutgoingSection ? kUsageOutgoing : kUsageRules;
}

// The most bytes of one element of either array, its separator included.
constexpr std::size_t kElementRoom =
    kNextElement.size() + kUsageVariable.size() +
    stringRoom(kMaxVariableBytes) + kUsageTranslator.size() +
    stringRoom(kLabelBytes) + kUsageBoth.size() + 3 * 20 + 64;

// Puts the elements that `putElement(item, out)` puts for each of
// `items`, with their separators and the array's end.
template <typename Items, typename PutElement>
void putArray(BlockWriter& writer, const Items& items, std::size_t count,
              PutElement&& putElement) {
  constexpr std::size_t kBlockRoom = TextFile::kBlockBytes + kElementRoom;
  char* out =
      writer.cursor(std::min(count * kElementRoom, kBlockRoom) + kElementRoom);
  const char* limit = writer.limit();
  std::string_view separator = kFirstElement;
  for (const auto& item : items) {
    out = put(separator, out);
    separator = kNextElement;
    out = putElement(item, out);
    if (out >= limit) {
      out = writer.filled(out, kBlockRoom);
      limit = writer.limit();
    }
  }
  out = put(count > 0 ? kArrayEnd : kEmptyArrayEnd, out);
  writer.filled(out, 0);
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
  // Small beside the usages: one entry per variable.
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

    putArray(writer, usages, usages.size(),
             [](const PackedKey& key, char* out) {
               const Usage usage(key);
               out = put(kUsageVariable, out);
               out = putString(usage.variable(), out);
               out = put(kUsageTranslator, out);
               out = putString(usage.translator(), out);
               return put(sectionsOf(usage.sections()), out);
             });
    writer.append(kVariablesName);
    putArray(writer, figures, figures.size(),
             [](const VariableFigures& variable, char* out) {
               out = put(kFiguresVariable, out);
               out = putString(variable.variable(), out);
               out = put(kFiguresTranslators, out);
               out = putNumber(variable.translators, out);
               out = put(kFiguresRules, out);
               out = putNumber(variable.rules, out);
               out = put(kFiguresOutgoing, out);
               out = putNumber(variable.outgoing, out);
               return put("}", out);
             });
    writer.append(kDocumentEnd);
    writer.finish();
  }
  file.close();
  return usages.size();
}

}  // namespace listvars
