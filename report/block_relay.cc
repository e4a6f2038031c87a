#include "report/block_relay.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>

#include "report/two_threads.h"

namespace listvars {

BlockRelay::BlockRelay(const Writer& write) : write_(write) {
  for (auto& block : blocks_) block.reset(new char[kBlockBytes + kSpareBytes]);
}

void BlockRelay::run(int threads, const Writer& write,
                     const std::function<void(BlockRelay&)>& fill) {
  BlockRelay relay(write);
  std::thread writer;
  // Where no thread can be had, the blocks are written on this one.
  relay.relayed_ =
      threads > 1 && startThread(writer, [&relay] { relay.writeBlocks(); });
  std::exception_ptr fillError;
  try {
    fill(relay);
    if (relay.used_ > 0) relay.handOn();
  } catch (...) {
    fillError = std::current_exception();
  }
  if (writer.joinable()) {
    {
      std::lock_guard<std::mutex> lock(relay.mutex_);
      relay.ended_ = true;
    }
    relay.changed_.notify_all();
    writer.join();
  }
  if (fillError) std::rethrow_exception(fillError);
  if (relay.writeError_) std::rethrow_exception(relay.writeError_);
}

bool BlockRelay::filled(const char* end) {
  used_ = static_cast<std::size_t>(end - blocks_[filling_].get());
  return used_ < kBlockBytes || handOn();
}

bool BlockRelay::append(std::string_view text) {
  while (!text.empty()) {
    const std::size_t part = std::min(text.size(), kBlockBytes - used_);
    std::memcpy(cursor(), text.data(), part);
    text.remove_prefix(part);
    if (!filled(cursor() + part)) return false;
  }
  return true;
}

bool BlockRelay::handOn() {
  const std::size_t size = std::exchange(used_, 0);
  if (!relayed_) {
    write_(std::string_view(blocks_[filling_].get(), size));
    return true;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  sizes_[filling_] = size;
  full_[filling_] = true;
  changed_.notify_all();
  filling_ ^= 1;
  changed_.wait(lock, [this] { return !full_[filling_] || writeError_; });
  return !writeError_;
}

void BlockRelay::writeBlocks() {
  for (int block = 0;; block ^= 1) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return full_[block] || ended_; });
      if (!full_[block]) return;
    }
    std::exception_ptr error;
    try {
      write_(std::string_view(blocks_[block].get(), sizes_[block]));
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      full_[block] = false;
      writeError_ = error;
    }
    changed_.notify_all();
    if (error) return;
  }
}

}  // namespace listvars
