#include "textio/stream_console.h"

#include "textio/code_page.h"
#include "textio/typed_line.h"

namespace listvars {

StreamConsole::StreamConsole(ByteSource& input, ByteSink& output)
    : input_(input), output_(output) {}

void StreamConsole::printItem(std::string_view text) {
  if (text.empty()) return;
  output_.writeBytes(convertCp1252ToUtf8(text));
}

void StreamConsole::endLine() { output_.writeBytes("\n"); }

std::string StreamConsole::inputField() {
  TypedLine line;
  Utf8Decoder decoder;
  std::u32string chars;
  bool lineEnded = false;
  while (!lineEnded) {
    chars.clear();
    const ByteRead result = input_.readByte(ByteSource::kNoTimeout);
    if (result.status == ByteRead::Status::kByte) {
      decoder.feed(result.byte, chars);
    } else {
      decoder.finish(chars);
      lineEnded = true;
    }
    for (char32_t ch : chars) {
      if (ch == U'\n') {
        lineEnded = true;
        break;  // a line feed is ASCII: nothing was decoded after it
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

void StreamConsole::waitForKey() { input_.readByte(ByteSource::kNoTimeout); }

}  // namespace listvars
