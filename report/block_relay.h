// Bytes on their way to a file in blocks of about a megabyte. On two
// threads one fills a block while the other writes the one before, so that
// putting lines together and the system's writing overlap; on one thread
// each block is written as soon as it is full. The blocks reach the writer
// in order and whole, so a file takes the same bytes either way, also when
// a write fails.
#ifndef LISTVARS_REPORT_BLOCK_RELAY_H_
#define LISTVARS_REPORT_BLOCK_RELAY_H_

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

namespace listvars {

class BlockRelay {
 public:
  // A block is handed on once it holds this many bytes.
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
  // Room past kBlockBytes in each block for the end of one short item.
  static constexpr std::size_t kSpareBytes = 64;

  using Writer = std::function<void(std::string_view)>;

  // Calls fill(relay), which puts bytes into the relay's blocks, and hands
  // each full block, and the last one, to `write`: on a second thread when
  // `threads` is 2 and one can be started, on this one otherwise. Raises
  // what `fill` raised, or else what `write` raised; `fill` is told to stop
  // once a write has failed, and no block after it is written.
  static void run(int threads, const Writer& write,
                  const std::function<void(BlockRelay&)>& fill);

  // Where the next bytes go: up to kSpareBytes past limit() may be put
  // there before filled() is called.
  char* cursor() const { return blocks_[filling_].get() + used_; }
  const char* limit() const { return blocks_[filling_].get() + kBlockBytes; }
  // Takes the bytes up to `end` as filled, and hands the block on once it
  // reaches limit(). Returns false once a write has failed: the filler
  // should stop.
  bool filled(const char* end);
  // Puts `text`, of any length; returns as filled() does.
  bool append(std::string_view text);

 private:
  explicit BlockRelay(const Writer& write);
  // Hands the block on: writes it here, or passes it to the writing thread
  // and waits for the other block to be free.
  bool handOn();
  // The writing thread: writes full blocks in turn until the end.
  void writeBlocks();

  const Writer& write_;
  bool relayed_ = false;
  std::unique_ptr<char[]> blocks_[2];
  std::size_t sizes_[2] = {0, 0};  // of the blocks handed on
  int filling_ = 0;
  std::size_t used_ = 0;  // of the block being filled
  std::mutex mutex_;
  std::condition_variable changed_;
  bool full_[2] = {false, false};
  bool ended_ = false;
  std::exception_ptr writeError_;
};

}  // namespace listvars

#endif  // LISTVARS_REPORT_BLOCK_RELAY_H_
