#include "files/text_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "files/run_error.h"
#include "text/code_page.h"

namespace listvars {
namespace {

constexpr char kEndOfFileMark = 26;
// Input that is not mapped is read in blocks of this size.
constexpr std::size_t kReadBlock = std::size_t{1} << 20;

// Cuts `text` at its first end-of-file mark at or after `from`; returns
// whether there was one.
bool cutAtMark(std::string& text, std::size_t from) {
  const void* mark =
      std::memchr(text.data() + from, kEndOfFileMark, text.size() - from);
  if (mark == nullptr) return false;
  text.resize(
      static_cast<std::size_t>(static_cast<const char*>(mark) - text.data()));
  return true;
}

// The Windows-1252 text of `bytes`, a UTF-16 file that begins with the
// byte-order mark for `order`, up to its first end-of-file mark; raises 62
// when nothing comes before it.
ListingText convertedListing(std::string_view bytes, ByteOrder order) {
  std::size_t used = 0;
  std::string text = convertUtf16ToCp1252(bytes.substr(kUtf16MarkSize), order,
                                          kEndOfFileMark, used);
  if (text.empty()) throw RunError(kInputPastEnd);
  return ListingText(std::move(text), kUtf16MarkSize + used);
}

}  // namespace

void TextFile::checkNameAndState(const FileName& name) const {
  if (isOpen()) throw RunError(kChannelAlreadyOpen);
  if (name.empty()) throw RunError(kBadFileName);
}

void TextFile::requireMode(Mode mode) const {
  if (!isOpen()) throw RunError(kChannelNotOpen);
  if (mode_ != mode) throw RunError(kWrongFileMode);
}

void TextFile::openForInput(const FileName& name) {
  checkNameAndState(name);
  handle_ = FileHandle::openForReading(name);
  mode_ = Mode::kInput;
  atMark_ = false;
}

void TextFile::prepareOutput(const FileName& name) {
  checkNameAndState(name);
  // A name made ready again gives up its earlier file first, which holds
  // the older file at the name.
  std::erase_if(prepared_, [&](const PreparedOutput& prepared) {
    return prepared.name == name.system();
  });
  ReplacementFile file = ReplacementFile::prepare(name);
  prepared_.push_back({name.system(), std::move(file)});
}

void TextFile::openForOutput(const FileName& name) {
  checkNameAndState(name);
  const auto prepared = std::find_if(
      prepared_.begin(), prepared_.end(),
      [&](const PreparedOutput& p) { return p.name == name.system(); });
  if (prepared != prepared_.end()) {
    output_ = std::move(prepared->file);
    prepared_.erase(prepared);
  } else {
    output_ = ReplacementFile::prepare(name);
  }
  mode_ = Mode::kOutput;
  pending_.clear();
}

ListingText TextFile::readLine() {
  requireMode(Mode::kInput);
  if (atMark_) throw RunError(kInputPastEnd);
  // A regular file is mapped where it can be; only the bytes up to the
  // mark are ever looked at, so a mark near the start of a huge file costs
  // no more than the bytes before it.
  MappedBytes mapped = handle_.mapForReading(handle_.sizeHint());
  if (mapped.data() != nullptr) {
    const std::string_view bytes(mapped.data(), mapped.size());
    if (const auto order = utf16OrderOf(bytes)) {
      atMark_ = true;
      ListingText converted = convertedListing(bytes, *order);
      // Bytes that another program cut off while they were converted read
      // as zero bytes: no text is made of them.
      if (!mapped.intact()) throw RunError(kDiskMediaError);
      return converted;
    }
    const void* mark =
        std::memchr(mapped.data(), kEndOfFileMark, mapped.size());
    const std::size_t size =
        mark == nullptr ? mapped.size()
                        : static_cast<std::size_t>(
                              static_cast<const char*>(mark) - mapped.data());
    atMark_ = true;
    if (size == 0) throw RunError(kInputPastEnd);
    return ListingText(std::move(mapped), size);
  }
  std::string text;
  std::string block(kReadBlock, '\0');
  while (!atMark_) {
    const std::size_t got = handle_.readSome(block.data(), block.size());
    if (got == 0) break;
    const std::size_t from = text.size();
    text.append(block, 0, got);
    // In UTF-16 a byte 26 may be half of another character.
    if (!utf16OrderOf(text)) atMark_ = cutAtMark(text, from);
  }
  if (const auto order = utf16OrderOf(text)) {
    atMark_ = true;
    return convertedListing(text, *order);
  }
  if (text.empty()) throw RunError(kInputPastEnd);
  return ListingText(std::move(text));
}

void TextFile::writeItem(std::string_view text) {
  requireMode(Mode::kOutput);
  if (pending_.empty() && text.size() >= kBlockBytes) {
    // A whole block or more: no need to gather it first.
    try {
      output_.writeAll(text);
    } catch (...) {
      abandon();
      throw;
    }
    return;
  }
  pending_.append(text);
  if (pending_.size() >= kBlockBytes) flush();
}

void TextFile::flush() {
  if (pending_.empty()) return;
  try {
    output_.writeAll(pending_);
  } catch (...) {
    abandon();
    throw;
  }
  pending_.clear();
}

void TextFile::close() {
  const Mode mode = std::exchange(mode_, Mode::kClosed);
  if (mode == Mode::kInput) handle_.close();
  if (mode != Mode::kOutput) return;
  try {
    flush();
    output_.commit();
  } catch (...) {
    abandon();
    throw;
  }
}

void TextFile::abandon() noexcept {
  if (handle_.isOpen()) {
    try {
      handle_.close();
    } catch (...) {
      // Released all the same.
    }
  }
  output_.abandon();
  for (PreparedOutput& prepared : prepared_) prepared.file.abandon();
  prepared_.clear();
  pending_.clear();
  mode_ = Mode::kClosed;
}

}  // namespace listvars
