#include "text/code_page.h"

#include <cstddef>

namespace listvars {
namespace {

// Unicode characters of the Windows-1252 bytes 0x80 to 0x9F; the rest of
// the code page is Latin-1. The undefined bytes keep their own value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char32_t kReplacementChar = 0xFFFD;

constexpr HighHalf makeCp1252HighHalf() {
  HighHalf half{};
  for (int i = 0; i < 128; ++i) {
    half[i] = i < 32 ? kHighControls[i] : static_cast<char32_t>(0x80 + i);
  }
  return half;
}

constexpr HighHalf kCp1252HighHalf = makeCp1252HighHalf();

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

char32_t joinSurrogates(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

}  // namespace

const HighHalf& cp1252HighHalf() { return kCp1252HighHalf; }

char32_t decodeCp1252(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

char encodeCp1252(char32_t ch) {
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<char>(ch);
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == ch) return static_cast<char>(0x80 + i);
  }
  return '?';
}

std::string encodeCp1252(std::u32string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (char32_t ch : text) bytes += encodeCp1252(ch);
  return bytes;
}

void appendUtf8(char32_t ch, std::string& out) {
  if ((ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) ch = kReplacementChar;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::string convertCp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char byte : text) {
    appendUtf8(decodeCp1252(static_cast<unsigned char>(byte)), out);
  }
  return out;
}

std::u16string convertCp1252ToUtf16(std::string_view text) {
  std::u16string out(text.size(), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    out[i] = static_cast<char16_t>(
        decodeCp1252(static_cast<unsigned char>(text[i])));
  }
  return out;
}

void Utf8Decoder::feed(unsigned char byte, std::u32string& out) {
  if (count_ > 0) {
    if (byte >= lowest_ && byte <= highest_) {
      bytes_[count_++] = byte;
      value_ = (value_ << 6) | (byte & 0x3F);
      lowest_ = 0x80;
      highest_ = 0xBF;
      if (count_ == needed_) {
        out += value_;
        count_ = 0;
      }
      return;
    }
    // The open sequence is broken: its bytes stand for themselves, and
    // this byte starts afresh.
    flush(out);
  }

  if (byte < 0x80) {
    out += static_cast<char32_t>(byte);
    return;
  }
  // The bounds of the second byte rule out overlong forms, surrogates (but
  // in WTF-8) and values above U+10FFFF.
  if (byte >= 0xC2 && byte <= 0xDF) {
    needed_ = 2;
    value_ = byte & 0x1F;
    lowest_ = 0x80;
    highest_ = 0xBF;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    needed_ = 3;
    value_ = byte & 0x0F;
    lowest_ = byte == 0xE0 ? 0xA0 : 0x80;
    highest_ = byte == 0xED && !surrogates_ ? 0x9F : 0xBF;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    needed_ = 4;
    value_ = byte & 0x07;
    lowest_ = byte == 0xF0 ? 0x90 : 0x80;
    highest_ = byte == 0xF4 ? 0x8F : 0xBF;
  } else {
    out += fallbackOf(byte);
    return;
  }
  bytes_[0] = byte;
  count_ = 1;
}

void Utf8Decoder::finish(std::u32string& out) {
  if (count_ > 0) flush(out);
}

void Utf8Decoder::flush(std::u32string& out) {
  for (int i = 0; i < count_; ++i) out += fallbackOf(bytes_[i]);
  count_ = 0;
  lowest_ = 0x80;
  highest_ = 0xBF;
}

// Only bytes from 0x80 up are ever invalid.
char32_t Utf8Decoder::fallbackOf(unsigned char byte) const {
  return (*fallback_)[byte - 0x80];
}

std::string convertUtf16ToWtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    if (isHighSurrogate(unit) && i + 1 < units.size() &&
        isLowSurrogate(units[i + 1])) {
      appendUtf8(joinSurrogates(unit, units[i + 1]), out);
      ++i;
    } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
      // What appendUtf8 would write for the value, were it not a
      // surrogate.
      out += static_cast<char>(0xE0 | (unit >> 12));
      out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      appendUtf8(unit, out);
    }
  }
  return out;
}

std::u16string convertWtf8ToUtf16(std::string_view bytes) {
  Utf8Decoder decoder(cp1252HighHalf(), /*surrogates=*/true);
  std::u32string chars;
  for (char byte : bytes) decoder.feed(static_cast<unsigned char>(byte), chars);
  decoder.finish(chars);
  std::u16string units;
  units.reserve(chars.size());
  for (char32_t ch : chars) {
    if (ch >= 0x10000) {
      units += static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10));
      units += static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF));
    } else {
      units += static_cast<char16_t>(ch);
    }
  }
  return units;
}

std::optional<ByteOrder> utf16OrderOf(std::string_view bytes) {
  if (bytes.size() < kUtf16MarkSize) return std::nullopt;
  if (bytes[0] == '\xFF' && bytes[1] == '\xFE') return ByteOrder::kLittleEndian;
  if (bytes[0] == '\xFE' && bytes[1] == '\xFF') return ByteOrder::kBigEndian;
  return std::nullopt;
}

void Utf16Decoder::feed(unsigned char byte, std::u32string& out) {
  if (!hasFirstByte_) {
    firstByte_ = byte;
    hasFirstByte_ = true;
    return;
  }
  hasFirstByte_ = false;
  const unsigned char low =
      order_ == ByteOrder::kLittleEndian ? firstByte_ : byte;
  const unsigned char high =
      order_ == ByteOrder::kLittleEndian ? byte : firstByte_;
  take(static_cast<char16_t>((high << 8) | low), out);
}

void Utf16Decoder::take(char16_t unit, std::u32string& out) {
  if (high_ != 0) {
    const char16_t high = high_;
    high_ = 0;
    if (isLowSurrogate(unit)) {
      out += joinSurrogates(high, unit);
      return;
    }
    out += kReplacementChar;  // a high half without its low half
  }
  if (isHighSurrogate(unit)) {
    high_ = unit;
  } else if (isLowSurrogate(unit)) {
    out += kReplacementChar;
  } else {
    out += unit;
  }
}

void Utf16Decoder::finish(std::u32string& out) {
  if (high_ != 0 || hasFirstByte_) out += kReplacementChar;
  high_ = 0;
  hasFirstByte_ = false;
}

std::string convertUtf16ToCp1252(std::string_view bytes, ByteOrder order,
                                 char32_t end, std::size_t& used) {
  const std::size_t lowByte = order == ByteOrder::kLittleEndian ? 0 : 1;
  const auto unitAt = [&](std::size_t at) -> char32_t {
    return static_cast<unsigned char>(bytes[at + lowByte]) |
           static_cast<unsigned char>(bytes[at + 1 - lowByte]) << 8;
  };
  std::string text;
  text.reserve(bytes.size() / 2);
  std::size_t at = 0;
  while (at + 1 < bytes.size()) {
    char32_t ch = unitAt(at);
    std::size_t size = 2;
    if (isHighSurrogate(ch) && at + 3 < bytes.size() &&
        isLowSurrogate(unitAt(at + 2))) {
      ch = joinSurrogates(ch, unitAt(at + 2));
      size = 4;
    }
    if (ch == end) break;
    // A lone surrogate has no byte in the code page: it becomes "?".
    text += encodeCp1252(ch);
    at += size;
  }
  if (at + 1 == bytes.size()) {
    text += '?';  // an odd byte at the end, half a unit
    at = bytes.size();
  }
  used = at;
  return text;
}

}  // namespace listvars
