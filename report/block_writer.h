// A report's bytes on their way to its file, in blocks of the file
// channel's size, which the channel writes without a copy. Each full block
// is written on a thread of its own (here, where none can be had) while
// the next one fills, so that putting the lines together overlaps the
// system's copying. Every writer of reports writes through one.
#ifndef LISTVARS_REPORT_BLOCK_WRITER_H_
#define LISTVARS_REPORT_BLOCK_WRITER_H_

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <thread>

#include "files/text_file.h"

namespace listvars {

// The blocks reach the file in order; a failed write is raised at the next
// hand-over or at finish, and no block after it is written.
class BlockWriter {
 public:
  // Writes to `file`, open for output.
  explicit BlockWriter(TextFile& file) : file_(file) {}
  // Waits for the block being written, if any; raises nothing.
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // Where the next bytes go, with room for `bytes` of them.
  char* cursor(std::size_t bytes) {
    std::string& block = blocks_[filling_];
    if (block.size() < used_ + bytes) block.resize(used_ + bytes);
    return block.data() + used_;
  }
  // Where a block is full: bytes put up to here may be handed on.
  const char* limit() const {
    return blocks_[filling_].data() + TextFile::kBlockBytes;
  }
  // Takes the bytes put up to `end`, hands the block on once it reaches
  // limit(), and returns cursor(bytes). Raises the RunError of an earlier
  // block's write.
  char* filled(const char* end, std::size_t bytes) {
    used_ = static_cast<std::size_t>(end - blocks_[filling_].data());
    if (used_ >= TextFile::kBlockBytes) handOn();
    return cursor(bytes);
  }
  // Puts `text`.
  void append(std::string_view text);

  // Writes what the last block holds, after the blocks before it. Raises
  // the RunError of any write.
  void finish();

 private:
  void handOn();
  void write(std::string_view block);
  void wait();

  TextFile& file_;
  std::string blocks_[2];  // their sizes only grow
  int filling_ = 0;
  std::size_t used_ = 0;  // of the block being filled
  std::thread writing_;
  std::exception_ptr error_;
};

}  // namespace listvars

#endif  // LISTVARS_REPORT_BLOCK_WRITER_H_
