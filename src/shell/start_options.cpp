#include "shell/start_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

bool ParseStartOptions(int argc, const char* const* argv, STARTOPTIONS& out, std::string& error) {
  out = STARTOPTIONS{};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An empty value would read as the option left out (--game "" as the current folder).
    auto value = [&](std::string& v) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        error = arg + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    if (arg == "--game") {
      if (!value(out.strGameDir)) return false;
    } else if (arg == "--test-play") {
      out.bTestPlay = true;
      // The stage may be left out: test play without a stage file.
      if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) out.strStage = argv[++i];
    } else if (arg == "--headless") {
      out.bHeadless = true;
    } else if (arg == "--frames") {
      std::string v;
      if (!value(v)) return false;
      char* end = nullptr;
      errno = 0;
      const long n = std::strtol(v.c_str(), &end, 10);
      // A count too large to hold is refused, not cut to the largest one.
      if (*end != '\0' || n < 0 || errno == ERANGE) {
        error = "--frames needs a count of frames, not \"" + v + "\"";
        return false;
      }
      out.nFrames = n;
    } else if (arg == "--input") {
      if (!value(out.strInput)) return false;
    } else if (arg == "--screenshot") {
      if (!value(out.strScreenshot)) return false;
    } else if (arg == "--unpaced") {
      out.bUnpaced = true;
    } else if (arg == "--trace") {
      if (!value(out.strTrace)) return false;
    } else if (arg.rfind("--", 0) == 0) {
      error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}
