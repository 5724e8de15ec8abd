// Linked into every test binary of a thread-sanitizer build, so that a test run by hand is checked
// as the CI run checks it.
//
// SDL is not built with the sanitizer: the spin locks and atomics its audio layer takes between its
// own threads (the device search and ALSA's hot-plug thread) are invisible to it, so the string and
// memory calls SDL itself makes look unordered. "called_from_lib" leaves out only the memory those
// calls touch when SDL makes them; locks taken through SDL still order our code, and our own code,
// called back from SDL's threads, is checked as any other.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libSDL2-2.0.so.0\n"; }
