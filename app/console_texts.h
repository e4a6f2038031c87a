// The command line's words for the error numbers: one French description
// for each number, which the error line of a listing shows after the name
// of the file whose operation failed. The dialogue keeps its own messages
// (errorMessageOf).
#ifndef LISTVARS_APP_CONSOLE_TEXTS_H_
#define LISTVARS_APP_CONSOLE_TEXTS_H_

#include <string>
#include <string_view>

namespace listvars {

// Returns what went wrong for the error `number`, in French, UTF-8, with
// neither the number nor a final full stop: "listing vide, ou commençant
// par l'octet 26" for 62. A number that the program never raises gets a
// description that says so.
std::string_view errorDescriptionOf(int number);

// Returns the error line of a listing's run, with its "\n":
// "listvars: <fileName>: <description> (erreur <number>)". `fileName` is
// UTF-8, as the user gave it.
std::string errorLineOf(std::string_view fileName, int number);

}  // namespace listvars

#endif  // LISTVARS_APP_CONSOLE_TEXTS_H_
