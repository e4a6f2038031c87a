// How many cells of a terminal or console a character takes, as the screen
// shows it: the line editor lays out its echo with it.
#ifndef LISTVARS_CONSOLE_CHAR_WIDTH_H_
#define LISTVARS_CONSOLE_CHAR_WIDTH_H_

namespace listvars {

// Returns the number of cells that `ch` takes: 0 for combining marks and
// zero-width characters, 2 for wide characters (East Asian, fullwidth,
// most emoji), else 1. A character that the width source does not know
// takes 1.
int measureColumns(char32_t ch);

}  // namespace listvars

#endif  // LISTVARS_CONSOLE_CHAR_WIDTH_H_
