// Leaks the leak checker would report in libraries we do not own; linked into every test binary of
// an address-sanitizer build, so that a test run by hand is checked as ctest checks it.
extern "C" const char* __lsan_default_suppressions() {
  // ALSA keeps its error output attached for the life of the process once a device search used it.
  // libvorbisenc's setup of six channels (the fixtures' 5.1 songs) loses a block it made.
  return "leak:libasound.so\n"
         "leak:libvorbisenc.so\n";
}
