#include "report/block_writer.h"

#include <algorithm>

#include "threads/two_threads.h"

namespace listvars {

BlockWriter::~BlockWriter() {
  if (writing_.joinable()) writing_.join();
}

void BlockWriter::append(std::string_view text) {
  filled(std::copy(text.begin(), text.end(), cursor(text.size())), 0);
}

void BlockWriter::finish() {
  wait();
  file_.writeItem(std::string_view(blocks_[filling_].data(), used_));
}

void BlockWriter::handOn() {
  wait();
  const std::string_view full(blocks_[filling_].data(), used_);
  filling_ ^= 1;
  used_ = 0;
  if (!startThread(writing_, [this, full] { write(full); })) write(full);
}

void BlockWriter::write(std::string_view block) {
  try {
    file_.writeItem(block);
  } catch (...) {
    error_ = std::current_exception();
  }
}

void BlockWriter::wait() {
  if (writing_.joinable()) writing_.join();
  if (error_) std::rethrow_exception(error_);
}

}  // namespace listvars
