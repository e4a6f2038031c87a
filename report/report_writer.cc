#include "report/report_writer.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <thread>

#include "report/two_threads.h"
#include "textio/text.h"

namespace listvars {
namespace {

constexpr std::string_view kVariablesHeading =
    "ORDRE ALPHABETIQUE DES VARIABLES";
constexpr std::string_view kVariablesColumns = "Variable - Translator";
constexpr std::string_view kTranslatorsHeading = "ORDRE DES TRANSLATORS";
constexpr std::string_view kTranslatorsColumns = "Translator - Variable";
constexpr std::string_view kSectionSeparator = "  ";
constexpr std::string_view kCountPrefix = "Nombre variables : ";
// The console texts, in Windows-1252 (0xE9 is the e with an acute accent).
constexpr std::string_view kUsedCountPrefix =
    "Nbre variables utilis\xE9"
    "es : ";
constexpr std::string_view kReportNamePrefix = "liste des variables dans : ";

// Lines are gathered up to about this size before they go to the file.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

// Puts `text` and a line end.
void putLine(std::string& block, std::string_view text) {
  block += text;
  block += "\r\n";
}

// Puts a heading and the hyphens that underline it.
void putHeading(std::string& block, std::string_view heading) {
  putLine(block, heading);
  putLine(block, repeatChar(textLength(heading), '-'));
}

void putCount(std::string& block, std::size_t lines) {
  block += kCountPrefix;
  putLine(block, numberText(static_cast<double>(lines), kIntegerDigits));
}

// The report's lines on their way to the file, in blocks of about
// kBlockBytes: each full block is written on a thread of its own (here,
// where none can be had) while the next one fills, so that putting lines
// together overlaps the system's copying. The blocks reach the file in
// order; a failed write is raised at the next hand-over or at the end, and
// no block after it is written.
class BlockWriter {
 public:
  explicit BlockWriter(TextFile& file) : file_(file) {}
  ~BlockWriter() {
    if (writing_.joinable()) writing_.join();
  }

  // The block being filled.
  std::string& block() { return blocks_[filling_]; }

  // Writes the block being filled and returns the next one, empty.
  std::string& handOn() {
    wait();
    const std::string& full = blocks_[filling_];
    filling_ ^= 1;
    if (!startThread(writing_, [this, &full] { write(full); })) write(full);
    blocks_[filling_].clear();
    return blocks_[filling_];
  }

  // Writes the block being filled, the last one.
  void finish() {
    wait();
    file_.writeItem(block());
  }

 private:
  void write(const std::string& block) {
    try {
      file_.writeItem(block);
    } catch (...) {
      error_ = std::current_exception();
    }
  }
  void wait() {
    if (writing_.joinable()) writing_.join();
    if (error_) std::rethrow_exception(error_);
  }

  TextFile& file_;
  std::string blocks_[2];
  int filling_ = 0;
  std::thread writing_;
  std::exception_ptr error_;
};

// Puts one line per key, with its line end.
template <typename Keys>
void putKeys(BlockWriter& writer, const Keys& keys) {
  constexpr std::size_t kLineBytes = kMaxKeyBytes + 2;
  std::string* block = &writer.block();
  std::size_t used = block->size();
  block->resize(used + std::min(kBlockBytes, keys.size() * kLineBytes) +
                kLineBytes);
  for (const PackedKey& key : keys) {
    used += key.toText(block->data() + used);
    (*block)[used++] = '\r';
    (*block)[used++] = '\n';
    if (used >= kBlockBytes) {
      block->resize(used);
      block = &writer.handOn();
      block->resize(kBlockBytes + kLineBytes);
      used = 0;
    }
  }
  block->resize(used);
}

}  // namespace

void writeReport(std::string_view listingFileName,
                 std::string_view reportFileName, const UsageTable& table,
                 TextFile& file, ConsoleText& console) {
  const std::size_t lines = table.byVariable().size();
  file.openForOutput(reportFileName);
  {
    BlockWriter writer(file);
    std::string& block = writer.block();
    putLine(block, listingFileName);
    putLine(block, repeatChar(textLength(listingFileName), '-'));
    putLine(block, "");
    putHeading(block, kVariablesHeading);
    putLine(block, kVariablesColumns);
    putKeys(writer, table.byVariable());
    putCount(writer.block(), lines);
    putLine(writer.block(), kSectionSeparator);
    putHeading(writer.block(), kTranslatorsHeading);
    putLine(writer.block(), kTranslatorsColumns);
    for (const auto& keys : table.byTranslator()) putKeys(writer, keys);
    putCount(writer.block(), lines);
    writer.finish();
  }
  file.close();

  printReportSummary(console, static_cast<std::int64_t>(lines), reportFileName);
}

void printReportSummary(ConsoleText& console, std::int64_t lines,
                        std::string_view reportFileName) {
  console.printItem(kUsedCountPrefix);
  console.printNumber(static_cast<double>(lines), kIntegerDigits);
  console.endLine();
  console.printItem(kReportNamePrefix);
  console.printItem(reportFileName);
  console.endLine();
}

}  // namespace listvars
