#include "report/text_writer.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <thread>

#include "text/number_text.h"
#include "threads/two_threads.h"

namespace listvars {
namespace {

constexpr std::string_view kVariablesHeading =
    "ORDRE ALPHABETIQUE DES VARIABLES";
constexpr std::string_view kVariablesColumns = "Variable - Translator";
constexpr std::string_view kTranslatorsHeading = "ORDRE DES TRANSLATORS";
constexpr std::string_view kTranslatorsColumns = "Translator - Variable";
constexpr std::string_view kSectionSeparator = "  ";
constexpr std::string_view kCountPrefix = "Nombre variables : ";

// The report's lines on their way to the file, in blocks of the file
// channel's size, which it writes without a copy: each full block is
// written on a thread of its own (here, where none can be had) while the
// next one fills, so that putting lines together overlaps the system's
// copying. The blocks reach the file in order; a failed write is raised at
// the next hand-over or at the end, and no block after it is written.
class BlockWriter {
 public:
  explicit BlockWriter(TextFile& file) : file_(file) {}
  ~BlockWriter() {
    if (writing_.joinable()) writing_.join();
  }

  // Where the next bytes go, with room for `bytes` of them.
  char* cursor(std::size_t bytes) {
    std::string& block = blocks_[filling_];
    if (block.size() < used_ + bytes) block.resize(used_ + bytes);
    return block.data() + used_;
  }
  // Where a block is full.
  const char* limit() const {
    return blocks_[filling_].data() + TextFile::kBlockBytes;
  }
  // Takes the bytes up to `end`, hands the block on once it reaches
  // limit(), and returns cursor(bytes).
  char* filled(const char* end, std::size_t bytes) {
    used_ = static_cast<std::size_t>(end - blocks_[filling_].data());
    if (used_ >= TextFile::kBlockBytes) handOn();
    return cursor(bytes);
  }
  void append(std::string_view text) {
    filled(std::copy(text.begin(), text.end(), cursor(text.size())), 0);
  }

  // Writes what the last block holds.
  void finish() {
    wait();
    file_.writeItem(std::string_view(blocks_[filling_].data(), used_));
  }

 private:
  void handOn() {
    wait();
    const std::string_view full(blocks_[filling_].data(), used_);
    filling_ ^= 1;
    used_ = 0;
    if (!startThread(writing_, [this, full] { write(full); })) write(full);
  }
  void write(std::string_view block) {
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
  std::string blocks_[2];  // their sizes only grow
  int filling_ = 0;
  std::size_t used_ = 0;  // of the block being filled
  std::thread writing_;
  std::exception_ptr error_;
};

// Puts `text` and a line end.
void putLine(BlockWriter& writer, std::string_view text) {
  writer.append(text);
  writer.append("\r\n");
}

// Puts a heading and the hyphens that underline it.
void putHeading(BlockWriter& writer, std::string_view heading) {
  putLine(writer, heading);
  putLine(writer, repeatChar(textLength(heading), '-'));
}

void putCount(BlockWriter& writer, std::size_t lines) {
  writer.append(kCountPrefix);
  putLine(writer, numberText(static_cast<double>(lines), kIntegerDigits));
}

// Puts one line per key, with its line end.
template <typename Keys>
void putKeys(BlockWriter& writer, const Keys& keys) {
  constexpr std::size_t kLineBytes = kMaxKeyBytes + 2;
  constexpr std::size_t kBlockRoom = TextFile::kBlockBytes + kLineBytes;
  char* out = writer.cursor(
      std::min(keys.size() * kLineBytes, TextFile::kBlockBytes) + kLineBytes);
  const char* limit = writer.limit();
  for (const PackedKey& key : keys) {
    out += key.toText(out);
    *out++ = '\r';
    *out++ = '\n';
    if (out >= limit) {
      out = writer.filled(out, kBlockRoom);
      limit = writer.limit();
    }
  }
  writer.filled(out, 0);
}

}  // namespace

std::size_t writeTextReport(std::string_view listingFileName,
                            const FileName& report, const UsageTable& table,
                            TextFile& file) {
  const std::size_t lines = table.byVariable().size();
  file.openForOutput(report);
  {
    BlockWriter writer(file);
    putLine(writer, listingFileName);
    putLine(writer, repeatChar(textLength(listingFileName), '-'));
    putLine(writer, "");
    putHeading(writer, kVariablesHeading);
    putLine(writer, kVariablesColumns);
    putKeys(writer, table.byVariable());
    putCount(writer, lines);
    putLine(writer, kSectionSeparator);
    putHeading(writer, kTranslatorsHeading);
    putLine(writer, kTranslatorsColumns);
    for (const auto& keys : table.byTranslator()) putKeys(writer, keys);
    putCount(writer, lines);
    writer.finish();
  }
  file.close();
  return lines;
}

}  // namespace listvars
