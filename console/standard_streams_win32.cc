#include <windows.h>

#include <string>

#include "console/standard_streams.h"
#include "text/code_page.h"

namespace listvars {
namespace {

// Appends the UTF-16 form of `ch` to `out`.
void appendUtf16(char32_t ch, std::wstring& out) {
  if (ch < 0x10000) {
    out += static_cast<wchar_t>(ch);
  } else {
    ch -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (ch >> 10));
    out += static_cast<wchar_t>(0xDC00 + (ch & 0x3FF));
  }
}

class HandleSink final : public ByteSink {
 public:
  explicit HandleSink(DWORD which) : handle_(::GetStdHandle(which)) {
    broken_ = handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE;
    DWORD mode = 0;
    isConsole_ = !broken_ && ::GetConsoleMode(handle_, &mode);
  }

  bool writeBytes(std::string_view bytes) override {
    if (isConsole_) {
      writeToConsole(bytes);
    } else {
      writeToFile(bytes);
    }
    return !broken_;
  }

 private:
  // A console takes characters: WriteFile would show the UTF-8 bytes as
  // characters of its own code page.
  void writeToConsole(std::string_view bytes) {
    Utf8Decoder decoder;
    std::u32string chars;
    for (char byte : bytes)
      decoder.feed(static_cast<unsigned char>(byte), chars);
    decoder.finish(chars);
    std::wstring units;
    for (char32_t ch : chars) appendUtf16(ch, units);
    std::wstring_view rest(units);
    while (!broken_ && !rest.empty()) {
      DWORD put = 0;
      if (!::WriteConsoleW(handle_, rest.data(),
                           static_cast<DWORD>(rest.size()), &put, nullptr) ||
          put == 0) {
        broken_ = true;
      }
      rest.remove_prefix(put);
    }
  }

  void writeToFile(std::string_view bytes) {
    while (!broken_ && !bytes.empty()) {
      DWORD put = 0;
      if (!::WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()),
                       &put, nullptr) ||
          put == 0) {
        broken_ = true;
      }
      bytes.remove_prefix(put);
    }
  }

  HANDLE handle_;
  bool broken_ = false;
  bool isConsole_ = false;
};

}  // namespace

ByteSink& standardOutput() {
  static HandleSink sink(STD_OUTPUT_HANDLE);
  return sink;
}

ByteSink& standardError() {
  static HandleSink sink(STD_ERROR_HANDLE);
  return sink;
}

}  // namespace listvars
