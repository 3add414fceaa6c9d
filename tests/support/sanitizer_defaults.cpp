// Sanitizer settings built into every test program, so that they hold however the
// test is started (ctest, by hand, under a debugger).
extern "C" {

// The sanitizer runtimes look these up by name; declared here for the program's own
// rule that every global procedure has a declaration.
const char* __lsan_default_suppressions();
const char* __asan_default_options();
const char* __ubsan_default_options();
const char* __tsan_default_options();

// Leaks inside system libraries that the program cannot free.
const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n"
         "leak:libQt6\n"
         "leak:libdbus\n"
         "leak:libglib\n"
         "leak:libgobject\n";
}

const char* __asan_default_options() { return "detect_leaks=1"; }

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Both stacks of a lock-order inversion, not only the one that closed the cycle.
const char* __tsan_default_options() { return "second_deadlock_stack=1"; }

}  // extern "C"
