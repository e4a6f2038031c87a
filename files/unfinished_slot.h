// What the ways out of the process share with a file that is being
// written under a temporary name (ReplacementFile): whether there is one,
// and who removes it. An ending signal or a console control event may come
// at any moment, on any thread; the owner may be writing the file, giving
// it its name, or removing it. The slot decides, lock-free, which of the
// two acts, so that the file is removed exactly once, or renamed and then
// never touched. Each of the files written at once has a slot of its own.
// Used by the two file_handle_* files only.
#ifndef LISTVARS_FILES_UNFINISHED_SLOT_H_
#define LISTVARS_FILES_UNFINISHED_SLOT_H_

#include <atomic>

namespace listvars {

class UnfinishedSlot {
 public:
  // Claims the slot for a new file; false when another file holds it. The
  // owner then stores the file's name where discard can read it, and calls
  // publish once the file exists, or release when it was not created.
  // Between the two, a way out waits: the owner's thread must not take an
  // ending signal then (POSIX blocks them).
  bool claim() {
    int expected = kFree;
    return state_.compare_exchange_strong(expected, kBusy);
  }
  void publish() { state_.store(kWriting); }
  void release() { state_.store(kFree); }

  // For the owner, before it removes the file itself: true when it may;
  // false when a way out has removed it already (waited for, with
  // `pause`). The slot is free again either way.
  bool takeBack(void (*pause)()) { return endWriting(kFree, pause); }

  // For the owner, before it renames the file: true when it may, and a
  // way out then waits until endCommit; false as for takeBack. The owner's
  // thread must not take an ending signal until endCommit.
  bool beginCommit(void (*pause)()) { return endWriting(kBusy, pause); }
  void endCommit() { state_.store(kFree); }

  // For a way out: true when the caller must remove the file now, and
  // then call discarded. Waits, with `pause`, while the owner is creating
  // or renaming the file.
  bool beginDiscard(void (*pause)()) {
    for (;;) {
      int state = state_.load();
      if (state == kBusy) {
        pause();
        continue;
      }
      if (state != kWriting) return false;
      if (state_.compare_exchange_strong(state, kRemoving)) return true;
    }
  }
  void discarded() { state_.store(kRemoved); }

 private:
  enum : int { kFree, kBusy, kWriting, kRemoving, kRemoved };

  // Moves the slot from kWriting to `next`: true. When a way out has taken
  // the file, waits until it is removed, frees the slot and returns false.
  bool endWriting(int next, void (*pause)()) {
    int expected = kWriting;
    if (state_.compare_exchange_strong(expected, next)) return true;
    while (state_.load() == kRemoving) pause();
    state_.store(kFree);
    return false;
  }

  std::atomic<int> state_{kFree};
  static_assert(std::atomic<int>::is_always_lock_free,
                "signal handlers read the slot");
};

// Claims the first free slot of `slots`; returns its index, or -1 when
// every one is held.
template <int kCount>
int claimSlot(UnfinishedSlot (&slots)[kCount]) {
  for (int i = 0; i < kCount; ++i) {
    if (slots[i].claim()) return i;
  }
  return -1;
}

}  // namespace listvars

#endif  // LISTVARS_FILES_UNFINISHED_SLOT_H_
