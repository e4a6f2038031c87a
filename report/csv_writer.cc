#include "report/csv_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "report/block_writer.h"
#include "text/code_page.h"

namespace listvars {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader = "Variable;Translator;Section\r\n";
constexpr std::string_view kRulesField = "Rules";
constexpr std::string_view kOutgoingField = "Outgoing";
constexpr std::string_view kBothField = "Rules+Outgoing";
static_assert(kRulesField == kRulesName && kOutgoingField == kOutgoingName);

// The UTF-8 form of a Windows-1252 byte: one to three bytes.
struct Utf8Form {
  char bytes[3];
  std::uint8_t size;
};

// The UTF-8 form of every byte, from the code page's table.
const std::array<Utf8Form, 256>& utf8Forms() {
  static const std::array<Utf8Form, 256> forms = [] {
    std::array<Utf8Form, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
      std::string form;
      appendUtf8(decodeCp1252(static_cast<unsigned char>(byte)), form);
      std::memcpy(table[byte].bytes, form.data(), form.size());
      table[byte].size = static_cast<std::uint8_t>(form.size());
    }
    return table;
  }();
  return forms;
}

bool needsQuotes(std::string_view field) {
  if (field.empty()) return false;
  if (field.front() == ' ' || field.back() == ' ') return true;
  for (char byte : field) {
    const auto code = static_cast<unsigned char>(byte);
    if (code == ';' || code == ',' || code == '"' || code < 32 || code == 127) {
      return true;
    }
  }
  return false;
}

// The most bytes that putField puts for a field of `bytes` bytes: every
// byte a double quote (doubled) or three bytes of UTF-8, and the quotes.
constexpr std::size_t fieldRoom(std::size_t bytes) { return 3 * bytes + 2; }

// Puts the CSV form of `field` at `out`, and returns the end.
char* putField(std::string_view field, char* out) {
  const std::array<Utf8Form, 256>& forms = utf8Forms();
  const bool quoted = needsQuotes(field);
  if (quoted) *out++ = '"';
  for (char byte : field) {
    if (byte == '"') *out++ = '"';
    const Utf8Form& form = forms[static_cast<unsigned char>(byte)];
    std::memcpy(out, form.bytes, sizeof form.bytes);
    out += form.size;
  }
  if (quoted) *out++ = '"';
  return out;
}

// The end of a line, after the label, for each set of sections.
struct LineEnd {
  char bytes[24];
  std::uint8_t size;
};

constexpr LineEnd lineEndOf(std::string_view section) {
  LineEnd end{};
  end.bytes[0] = ';';
  for (std::size_t i = 0; i < section.size(); ++i)
    end.bytes[i + 1] = section[i];
  end.bytes[section.size() + 1] = '\r';
  end.bytes[section.size() + 2] = '\n';
  end.size = static_cast<std::uint8_t>(section.size() + 3);
  return end;
}

// By marks: none (which no row has), Rules, Outgoing, both.
constexpr LineEnd kLineEnds[] = {lineEndOf(""), lineEndOf(kRulesField),
                                 lineEndOf(kOutgoingField),
                                 lineEndOf(kBothField)};
static_assert(kBothSections == 3);

// Whether a label's byte may stand as it is, in no quotes, anywhere in
// it: a printable ASCII byte other than the space, ";", "," and the
// double quote.
bool isPlainLabelByte(unsigned char byte) {
  return byte > ' ' && byte < 127 && byte != ';' && byte != ',' && byte != '"';
}

// Puts the field of the label of the entry `entry` (see
// VariableOrder::entries) at `out`, which has room for fieldRoom of it
// and 8 more bytes, and returns the end. A label of digits, as nearly all
// are, is copied as it is.
char* putLabel(std::uint64_t entry, char* out) {
  char label[8];
  bool plain = true;
  for (int i = 0; i < 8; ++i)
    label[i] = static_cast<char>(entry >> (56 - 8 * i));
  for (std::size_t i = 0; i < kLabelBytes; ++i) {
    plain &= isPlainLabelByte(static_cast<unsigned char>(label[i]));
  }
  if (!plain) return putField(std::string_view(label, kLabelBytes), out);
  std::memcpy(out, label, sizeof label);
  return out + kLabelBytes;
}

}  // namespace

void appendCsvField(std::string_view field, std::string& out) {
  const std::size_t size = out.size();
  out.resize(size + fieldRoom(field.size()) + sizeof(Utf8Form::bytes));
  out.resize(static_cast<std::size_t>(putField(field, out.data() + size) -
                                      out.data()));
}

std::size_t writeCsvReport(const FileName& report, const UsageTable& table,
                           TextFile& file) {
  // The bytes that a line puts before its label: its variable's field and
  // ";", with room for the last UTF-8 form's three.
  constexpr std::size_t kHeadRoom = 16;
  static_assert(fieldRoom(kMaxVariableBytes) + 1 + 3 <= kHeadRoom);
  // A line's most bytes, and what the fixed-size copies may write past it.
  constexpr std::size_t kLineRoom =
      kHeadRoom + fieldRoom(kLabelBytes) + 8 + sizeof(LineEnd::bytes);
  const VariableOrder& order = table.byVariable();
  file.openForOutput(report);
  {
    BlockWriter writer(file);
    writer.append(kByteOrderMark);
    writer.append(kHeader);
    char* out = writer.cursor(
        std::min(order.size() * kLineRoom, TextFile::kBlockBytes) + kLineRoom);
    const char* limit = writer.limit();
    const std::uint64_t* entry = order.entries();
    for (const VariableOrder::Run& run : order.runs()) {
      // What every line of the variable begins with, made once.
      char variable[kMaxVariableBytes];
      const std::size_t length =
          VariableOrder::variableText(run.code, variable);
      char head[kHeadRoom] = {};
      char* headEnd = putField(std::string_view(variable, length), head);
      *headEnd++ = ';';
      const auto headSize = static_cast<std::size_t>(headEnd - head);
      for (const std::uint64_t* end = entry + run.count; entry != end;
           ++entry) {
        std::memcpy(out, head, sizeof head);
        out = putLabel(*entry, out + headSize);
        const LineEnd& lineEnd = kLineEnds[*entry & kBothSections];
        std::memcpy(out, lineEnd.bytes, sizeof lineEnd.bytes);
        out += lineEnd.size;
        if (out >= limit) {
          out = writer.filled(out, TextFile::kBlockBytes + kLineRoom);
          limit = writer.limit();
        }
      }
    }
    writer.filled(out, 0);
    writer.finish();
  }
  file.close();
  return order.size();
}

}  // namespace listvars
