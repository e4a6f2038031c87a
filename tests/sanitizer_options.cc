// Linked into the programs of a sanitized build (LISTVARS_SANITIZE). A
// finding of AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer
// ends the process with exit status 86, which no run of listvars gives:
// so a test that expects status 1 (an error was shown) cannot take a leak
// or a fault in the program it started for that error. Leak detection is
// on unless ASAN_OPTIONS turns it off.
extern "C" {

__attribute__((used, visibility("default"))) const char*
__asan_default_options() {
  return "detect_leaks=1:exitcode=86";
}

__attribute__((used, visibility("default"))) const char*
__ubsan_default_options() {
  return "print_stacktrace=1:exitcode=86";
}

}  // extern "C"
