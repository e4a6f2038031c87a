// libFuzzer target: arbitrary bytes as what a terminal sends, through the
// key reader. Whatever the bytes:
//   - the reader takes each byte from its source once, in order, and all
//     of them, and asks for nothing once the source has said it is closed;
//   - every key comes from bytes of its own: there are never more keys
//     than bytes, no typed character is a control, and there are no more
//     Enter and Backspace keys than bytes that can give them; where the
//     bytes hold neither ESC nor anything above ASCII, each byte is one key
//     (a LF after a CR excepted), the one that keyForChar gives;
//   - the same bytes split into two arrivals give the same keys when the
//     second comes at once, and, when it comes after a pause, the keys of
//     each part on its own (a pause ends whatever sequence was open), one
//     after the other; only a CR LF pair split by the pause stays one
//     Enter.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/key_reader.h"

namespace listvars {
namespace {

// Inputs up to this size are split at every point.
constexpr std::size_t kSplitLimit = 256;

// Gives the bytes one at a time. At `pauseAt` (when set) a read that may
// time out does so once, as if the rest arrived later. Records every read.
class RecordingSource final : public ByteSource {
 public:
  RecordingSource(const std::uint8_t* data, std::size_t size,
                  std::size_t pauseAt = SIZE_MAX)
      : data_(data), size_(size), pauseAt_(pauseAt) {}

  ByteRead readByte(int timeoutMs) override {
    if (closedReported_) fail("a read after the source was closed");
    if (next_ == pauseAt_ && !paused_ && timeoutMs >= 0) {
      paused_ = true;
      return ByteRead{ByteRead::Status::kTimeout};
    }
    if (next_ == size_) {
      closedReported_ = true;
      return ByteRead{ByteRead::Status::kClosed};
    }
    timeouts_.push_back(timeoutMs);
    return ByteRead{ByteRead::Status::kByte, data_[next_++]};
  }

  std::size_t taken() const { return next_; }
  bool closedReported() const { return closedReported_; }
  // The timeout of the read that took each byte.
  const std::vector<int>& timeouts() const { return timeouts_; }

  [[noreturn]] static void fail(const char* what) {
    std::fprintf(stderr, "key_fuzzer: %s\n", what);
    std::abort();
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pauseAt_;
  std::size_t next_ = 0;
  bool paused_ = false;
  bool closedReported_ = false;
  std::vector<int> timeouts_;
};

std::vector<Key> readKeys(RecordingSource& source, std::size_t limit) {
  KeyReader reader(source);
  std::vector<Key> keys;
  for (std::size_t i = 0; i <= limit + 1; ++i) {
    const Key key = reader.next();
    if (key.kind == Key::Kind::kClosed) return keys;
    keys.push_back(key);
  }
  RecordingSource::fail("more keys than bytes");
}

bool sameKeys(const std::vector<Key>& a, const std::vector<Key>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].ch != b[i].ch) return false;
  }
  return true;
}

void checkKeys(const std::uint8_t* data, std::size_t size,
               const std::vector<Key>& keys) {
  std::size_t enters = 0;
  std::size_t backspaces = 0;
  bool plain = true;  // neither ESC nor anything above ASCII
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\r' || data[i] == '\n') ++enters;
    if (data[i] == 0x08 || data[i] == 0x7F) ++backspaces;
    if (data[i] == 0x1B || data[i] >= 0x80) plain = false;
  }
  for (const Key& key : keys) {
    if (key.kind == Key::Kind::kChar &&
        (key.ch < 0x20 || (key.ch >= 0x7F && key.ch <= 0x9F))) {
      RecordingSource::fail("a control character typed as text");
    }
    if (key.kind == Key::Kind::kEnter && enters-- == 0) {
      RecordingSource::fail("an Enter from no CR or LF");
    }
    if (key.kind == Key::Kind::kBackspace && backspaces-- == 0) {
      RecordingSource::fail("a Backspace from no BS or DEL");
    }
  }
  if (!plain) return;
  std::size_t k = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n' && i > 0 && data[i - 1] == '\r') continue;
    const Key expected = keyForChar(data[i]);
    if (k >= keys.size() || keys[k].kind != expected.kind ||
        keys[k].ch != expected.ch) {
      RecordingSource::fail("a plain byte that is not its own key");
    }
    ++k;
  }
  if (k != keys.size()) RecordingSource::fail("keys from no byte");
}

}  // namespace
}  // namespace listvars

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using listvars::kSplitLimit;
  using listvars::RecordingSource;
  RecordingSource whole(data, size);
  const std::vector<listvars::Key> keys = listvars::readKeys(whole, size);
  if (whole.taken() != size || !whole.closedReported()) {
    RecordingSource::fail("bytes left unread at the end");
  }
  listvars::checkKeys(data, size, keys);

  // Every split point up to kSplitLimit; beyond, a spread of them.
  const std::size_t step = size <= kSplitLimit ? 1 : size / kSplitLimit;
  for (std::size_t i = 1; i < size; i += step) {
    RecordingSource atOnce(data, size, SIZE_MAX);
    if (!listvars::sameKeys(listvars::readKeys(atOnce, size), keys)) {
      RecordingSource::fail("a split changed the keys");
    }
    if (data[i - 1] == '\r' && data[i] == '\n') continue;
    RecordingSource paused(data, size, i);
    RecordingSource first(data, i);
    RecordingSource second(data + i, size - i);
    std::vector<listvars::Key> parts = listvars::readKeys(first, i);
    const std::vector<listvars::Key> rest =
        listvars::readKeys(second, size - i);
    parts.insert(parts.end(), rest.begin(), rest.end());
    if (!listvars::sameKeys(listvars::readKeys(paused, size), parts)) {
      RecordingSource::fail("a pause gave other keys than the two parts");
    }
  }
  return 0;
}
