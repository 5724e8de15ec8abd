// Leaks the leak checker would report in libraries we do not own; linked into every test binary of
// an address-sanitizer build, so that a test run by hand is checked as ctest checks it.
extern "C" const char* __lsan_default_suppressions() {
  // ALSA keeps its error output attached for the life of the process once a device search used it.
  return "leak:libasound.so\n";
}
