#include "console/key_reader.h"

#include <string>

namespace listvars {
namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kBell = 0x07;

// The bytes after ESC that open a string ended by BEL or ESC \ (device
// control, operating system command, start of string, privacy message,
// application program command).
bool opensControlString(unsigned char byte) {
  return byte == 'P' || byte == ']' || byte == 'X' || byte == '^' ||
         byte == '_';
}

// Continuation bytes that a UTF-8 lead byte announces; 0 for other bytes.
int continuationsAfter(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return 0;
}

}  // namespace

Key keyForChar(char32_t ch) {
  if (ch == U'\r' || ch == U'\n') return Key{Key::Kind::kEnter};
  if (ch == 0x08 || ch == 0x7F) return Key{Key::Kind::kBackspace};
  if (ch < 0x20 || (ch >= 0x80 && ch <= 0x9F)) return Key{Key::Kind::kIgnored};
  return Key{Key::Kind::kChar, ch};
}

Key KeyReader::next() {
  std::u32string chars;
  while (pending_.empty()) {
    if (closed_) return Key{Key::Kind::kClosed};
    const ByteRead result =
        read(decoder_.pending() ? kSequenceTimeoutMs : ByteSource::kNoTimeout);
    chars.clear();
    switch (result.status) {
      case ByteRead::Status::kByte:
        decoder_.feed(result.byte, chars);
        break;
      case ByteRead::Status::kTimeout:
        // The rest of a UTF-8 character never came: its lead stands alone.
        decoder_.finish(chars);
        break;
      case ByteRead::Status::kClosed:
        decoder_.finish(chars);
        closed_ = true;
        break;
    }
    for (char32_t ch : chars) {
      // A terminal that ends lines with CR LF sends both for one Enter.
      const bool secondHalfOfEnter = afterCarriageReturn_ && ch == U'\n';
      afterCarriageReturn_ = ch == U'\r';
      if (secondHalfOfEnter) continue;
      // ESC is ASCII, so the decoder gives it last: the characters before
      // it are queued first, in order.
      if (ch == kEsc) {
        skipEscapeSequence();
        pending_.push_back(Key{Key::Kind::kIgnored});
      } else {
        pending_.push_back(keyForChar(ch));
      }
    }
  }
  const Key key = pending_.front();
  pending_.pop_front();
  return key;
}

ByteRead KeyReader::read(int timeoutMs) {
  if (pushedBack_ >= 0) {
    const auto byte = static_cast<unsigned char>(pushedBack_);
    pushedBack_ = -1;
    return ByteRead{ByteRead::Status::kByte, byte};
  }
  return source_.readByte(timeoutMs);
}

void KeyReader::pushBack(unsigned char byte) { pushedBack_ = byte; }

void KeyReader::noteClosed(const ByteRead& result) {
  if (result.status == ByteRead::Status::kClosed) closed_ = true;
}

// Called after an ESC. Nothing within the timeout makes it a lone Esc.
void KeyReader::skipEscapeSequence() {
  ByteRead next = read(kSequenceTimeoutMs);
  while (next.status == ByteRead::Status::kByte) {
    const unsigned char byte = next.byte;
    if (byte == '[') {
      // The Linux console sends F1 to F5 as ESC [ [ and one letter.
      next = read(kSequenceTimeoutMs);
      if (next.status == ByteRead::Status::kByte && next.byte == '[') {
        skipLinuxFunctionKey();
        return;
      }
      if (next.status == ByteRead::Status::kByte) {
        pushBack(next.byte);
        skipControlSequence();
      }
      noteClosed(next);
      return;
    }
    if (byte == 'O') {
      // SS3, as cursor and function keys send it.
      skipControlSequence();
      return;
    }
    if (opensControlString(byte)) {
      if (!skipControlString(next)) return;
      continue;  // an ESC cut the string short and opens a sequence of its own
    }
    if (byte == kEsc) {
      // A doubled ESC: the first one was a lone Esc or Alt with Esc.
      next = read(kSequenceTimeoutMs);
      continue;
    }
    // Alt with a key: the key's character goes with the ESC.
    skipCharacter(byte);
    return;
  }
  noteClosed(next);
}

// Parameter and intermediate bytes (0x20 to 0x3F) up to a final byte (0x40
// to 0x7E). Any other byte ends the sequence and is read again as input.
void KeyReader::skipControlSequence() {
  for (;;) {
    const ByteRead next = read(kSequenceTimeoutMs);
    if (next.status != ByteRead::Status::kByte) {
      noteClosed(next);
      return;
    }
    if (next.byte >= 0x20 && next.byte <= 0x3F) continue;
    if (next.byte < 0x40 || next.byte > 0x7E) pushBack(next.byte);
    return;
  }
}

// The one byte after ESC [ [. A byte that cannot end a sequence is read
// again as input.
void KeyReader::skipLinuxFunctionKey() {
  const ByteRead next = read(kSequenceTimeoutMs);
  if (next.status != ByteRead::Status::kByte) {
    noteClosed(next);
  } else if (next.byte < 0x40 || next.byte > 0x7E) {
    pushBack(next.byte);
  }
}

// Up to BEL or ESC \. Returns true when an ESC followed by another byte
// cut the string short; `next` then holds that byte.
bool KeyReader::skipControlString(ByteRead& next) {
  for (;;) {
    next = read(kSequenceTimeoutMs);
    if (next.status != ByteRead::Status::kByte) {
      noteClosed(next);
      return false;
    }
    if (next.byte == kBell) return false;
    if (next.byte == kEsc) {
      next = read(kSequenceTimeoutMs);
      if (next.status != ByteRead::Status::kByte) {
        noteClosed(next);
        return false;
      }
      return next.byte != '\\';
    }
  }
}

void KeyReader::skipCharacter(unsigned char lead) {
  for (int left = continuationsAfter(lead); left > 0; --left) {
    const ByteRead next = read(kSequenceTimeoutMs);
    if (next.status != ByteRead::Status::kByte) {
      noteClosed(next);
      return;
    }
    if (next.byte < 0x80 || next.byte > 0xBF) {
      pushBack(next.byte);
      return;
    }
  }
}

}  // namespace listvars
