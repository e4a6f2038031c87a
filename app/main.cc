// listvars: lists which variables the translators of a listing use.
#include "app/main_dialogue.h"
#include "textio/console.h"
#include "textio/text_file.h"

int main() {
  const auto console = listvars::openConsole();
  listvars::TextFile file;
  return listvars::runMainDialogue(*console, file);
}
