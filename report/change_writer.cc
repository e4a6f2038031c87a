#include "report/change_writer.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "report/csv_writer.h"
#include "table/packed_key.h"
#include "table/sections.h"
#include "table/usage_difference.h"
#include "text/code_page.h"

namespace listvars {
namespace {

// The output is handed on in blocks of about this size, each of whole
// lines: a UTF-8 character is never cut between two writes.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

constexpr std::string_view kCsvStart =
    "\xEF\xBB\xBF"
    "Change;Variable;Translator;Section\r\n";

// The UTF-8 text shown for a Windows-1252 byte in the lines form.
const std::array<std::string, 256>& shownForms() {
  static const std::array<std::string, 256> forms = [] {
    std::array<std::string, 256> table;
    for (int byte = 0; byte < 256; ++byte) {
      const char32_t ch = decodeCp1252(static_cast<unsigned char>(byte));
      const bool control = ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
      appendUtf8(control ? U'?' : ch, table[byte]);
    }
    return table;
  }();
  return forms;
}

void appendShown(std::string_view text, std::string& out) {
  const std::array<std::string, 256>& forms = shownForms();
  for (const char byte : text) out += forms[static_cast<unsigned char>(byte)];
}

// Whether every byte of `label` stands as it is in both forms: printable
// ASCII other than the space, ";", "," and the double quote.
bool isPlainLabel(std::string_view label) {
  for (const char byte : label) {
    const auto code = static_cast<unsigned char>(byte);
    if (code <= ' ' || code >= 127 || code == ';' || code == ',' ||
        code == '"') {
      return false;
    }
  }
  return true;
}

// Gathers the lines and hands them on a block at a time.
class ChangeLines {
 public:
  // The block grows with the lines, up to about its size: a short
  // comparison takes no more memory than its lines.
  ChangeLines(ChangeForm form, ByteSink& out) : form_(form), out_(out) {
    if (form_ == ChangeForm::kCsv) block_ += kCsvStart;
  }

  void add(const PackedKey& key, Sections section, Change change) {
    char text[kMaxKeyBytes];
    const std::size_t length = key.toText(text);
    const std::size_t variableLength = length - kLabelBytes - 1;
    const std::string_view label(text + length - kLabelBytes, kLabelBytes);
    // The variable's bytes and length, from the key's first bytes.
    const std::uint64_t variable =
        (variableLength == 0 ? 0 : key.head() >> (64 - 8 * variableLength))
            << 8 |
        variableLength;
    if (variable != variable_) {
      // The lines of one variable come together: its field is made once.
      variable_ = variable;
      variableField_.clear();
      if (form_ == ChangeForm::kCsv) {
        appendCsvField(std::string_view(text, variableLength), variableField_);
      } else {
        appendShown(std::string_view(text, variableLength), variableField_);
      }
    }
    const bool csv = form_ == ChangeForm::kCsv;
    const char separator = csv ? ';' : ' ';
    block_ += change == Change::kAdded ? '+' : '-';
    block_ += separator;
    block_ += variableField_;
    block_ += separator;
    if (isPlainLabel(label)) {
      block_ += label;
    } else if (csv) {
      appendCsvField(label, block_);
    } else {
      appendShown(label, block_);
    }
    block_ += separator;
    block_ += section == kRulesSection ? kRulesName : kOutgoingName;
    block_ += csv ? "\r\n" : "\n";
    if (block_.size() >= kBlockBytes) handOn();
  }

  // Hands on what is left; returns whether `out` took every byte.
  bool finish() {
    handOn();
    return written_;
  }

 private:
  void handOn() {
    if (written_ && !block_.empty()) written_ = out_.writeBytes(block_);
    block_.clear();
  }

  ChangeForm form_;
  ByteSink& out_;
  std::string block_;
  bool written_ = true;
  // The variable of the last line (its bytes above its length), and its
  // field.
  std::uint64_t variable_ = ~std::uint64_t{0};
  std::string variableField_;
};

}  // namespace

ChangeCounts writeChanges(const VariableOrder& older,
                          const VariableOrder& newer, ChangeForm form,
                          ByteSink& out) {
  ChangeCounts counts;
  ChangeLines lines(form, out);
  visitChanges(older, newer,
               [&](const PackedKey& key, Sections section, Change change) {
                 ++(change == Change::kAdded ? counts.added : counts.removed);
                 lines.add(key, section, change);
               });
  counts.written = lines.finish();
  return counts;
}

}  // namespace listvars
