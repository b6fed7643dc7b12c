// Linked into every program of the sanitizer build (tests, benchmarks, fuzz
// targets), so that the same rules hold however the program is started: by
// ctest, by the test discovery at build time, by hand or by the fuzz script.
// Options given in the environment still come on top of these.

// Leaks that Qt's own libraries leave at exit are suppressed by name in the
// file beside this one; leak detection itself stays on for our code.
extern "C" const char* __lsan_default_options() {
  return "suppressions=" MURMEL_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

// Any report is a failure: stop at the first one, with the stack.
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

extern "C" const char* __asan_default_options() { return "check_initialization_order=1:strict_init_order=1"; }
