#include "shell/start_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

const char kStartUsage[] =
    "usage: kestrix [--game DIR] [--test-play STAGEFILE] [--headless] [--frames N] [--input FILE]"
    " [--screenshot FILE] [--unpaced] [--trace FILE]\n";
const char kStartHelp[] =
    "  --game DIR            the game folder (default: the current folder)\n"
    "  --test-play STAGEFILE play the stage file at once, as the editor's test play does\n"
    "  --headless            no window and no sound device\n"
    "  --frames N            close after N frames\n"
    "  --input FILE          scripted input, one line per frame\n"
    "  --screenshot FILE     write the last frame shown as PNG at the end\n"
    "  --unpaced             run the frames back to back\n"
    "  --trace FILE          append one JSON line per frame\n"
    "  --help, --version     print this or the version, and end\n";
const char kStartVersion[] = "kestrix 996\n";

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
    if (arg == "--help" || arg == "--version") {
      out = STARTOPTIONS{};
      (arg == "--help" ? out.bHelp : out.bVersion) = true;
      return true;
    }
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
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
      return false;
    } else {
      // A folder named without --game would otherwise start the game of the current folder.
      error = "unexpected argument " + arg + " (the game folder is named with --game DIR)";
      return false;
    }
  }
  return true;
}
