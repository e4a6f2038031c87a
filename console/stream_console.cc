#include "console/stream_console.h"

#include "console/typed_line.h"
#include "text/code_page.h"

namespace listvars {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Whether `bytes`, shorter than a whole mark, may be the start of one.
bool startsAMark(std::string_view bytes) {
  return kUtf8Mark.starts_with(bytes) || bytes == "\xFF" || bytes == "\xFE";
}

}  // namespace

StreamConsole::StreamConsole(ByteSource& input, ByteSink& output,
                             const HighHalf& fallback)
    : input_(input), output_(output), utf8_(fallback) {}

void StreamConsole::printItem(std::string_view text) {
  if (text.empty()) return;
  std::string shown;
  shown.reserve(text.size() + text.size() / 4);
  for (char byte : text) {
    const char32_t ch = decodeCp1252(static_cast<unsigned char>(byte));
    // A control character would act on a terminal that shows the stream:
    // it is shown, not obeyed.
    const bool control = ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
    appendUtf8(control ? U'?' : ch, shown);
  }
  output_.writeBytes(shown);
}

void StreamConsole::endLine() { output_.writeBytes("\n"); }

void StreamConsole::takeFirstByte(unsigned char byte, std::u32string& chars) {
  firstBytes_ += static_cast<char>(byte);
  if (firstBytes_ == kUtf8Mark) {
    form_ = Form::kUtf8;
  } else if (const auto order = utf16OrderOf(firstBytes_)) {
    form_ = Form::kUtf16;
    utf16_ = Utf16Decoder(*order);
  } else if (startsAMark(firstBytes_)) {
    return;  // a mark may still come
  } else {
    // No mark: the bytes are the text's own.
    form_ = Form::kUtf8;
    for (char first : firstBytes_) {
      utf8_.feed(static_cast<unsigned char>(first), chars);
    }
  }
  firstBytes_.clear();
}

bool StreamConsole::readChars(std::u32string& chars) {
  const ByteRead result = input_.readByte(ByteSource::kNoTimeout);
  if (result.status != ByteRead::Status::kByte) {
    // What was left open stands on its own.
    for (char first : firstBytes_) {
      utf8_.feed(static_cast<unsigned char>(first), chars);
    }
    firstBytes_.clear();
    utf8_.finish(chars);
    utf16_.finish(chars);
    return false;
  }
  switch (form_) {
    case Form::kUnknown:
      takeFirstByte(result.byte, chars);
      break;
    case Form::kUtf8:
      utf8_.feed(result.byte, chars);
      break;
    case Form::kUtf16:
      utf16_.feed(result.byte, chars);
      break;
  }
  return true;
}

std::string StreamConsole::inputField() {
  TypedLine line;
  std::u32string chars;
  bool lineEnded = false;
  while (!lineEnded) {
    chars.clear();
    lineEnded = !readChars(chars);
    for (char32_t ch : chars) {
      if (ch == U'\n') {
        lineEnded = true;
        break;  // a line feed ends what the last byte completed
      }
      if (ch == U'\r') continue;  // CR LF line ends lose their CR
      const Key key = keyForChar(ch);
      if (key.kind == Key::Kind::kChar) {
        line.add(key.ch);
      } else if (key.kind == Key::Kind::kBackspace) {
        line.removeLast();
      }
    }
  }
  endLine();
  return line.firstField();
}

void StreamConsole::waitForKey() {
  const ByteRead first = input_.readByte(ByteSource::kNoTimeout);
  if (form_ == Form::kUtf16 && first.status == ByteRead::Status::kByte) {
    input_.readByte(ByteSource::kNoTimeout);
  }
}

}  // namespace listvars
