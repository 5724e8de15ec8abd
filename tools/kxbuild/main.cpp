// kxbuild: writes a game folder. "kxbuild DIR" writes the small folder the start-up tests use;
// "kxbuild demo DIR" writes the demo game.
#include <cstdio>
#include <cstring>
#include <string>

#include "demo_game.h"
#include "game_builder.h"
#include "gamedata/game_records.h"

namespace {
// Picks one of two builders from the argument count, runs it once and turns its outcome into the
// exit code: 0 for success or help, 1 for a failed build, 2 for bad usage.
constexpr const char* kUsage =
    "usage: kxbuild DIR        write the small game folder the start-up tests use\n"
    "       kxbuild demo DIR   write the demo game (a short story, challenge worlds, music and sounds)\n";
}

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const char* dir = nullptr;
  // The word counts only with a folder after it: "kxbuild demo" alone writes the small folder into
  // a directory called demo.
  const bool demo = argc == 3 && std::strcmp(argv[1], "demo") == 0;
  if (argc == 2) dir = argv[1];
  else if (demo) dir = argv[2];
  // Also catches an empty argument, before anything is written.
  if (!dir || !*dir) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  cGameRecordsOwner records;
  std::string error;
  if (!(demo ? kxbuild::BuildDemoGame(dir, error) : kxbuild::BuildGameFolder(dir, error))) {
    std::fprintf(stderr, "kxbuild: %s\n", error.c_str());
    return 1;
  }
  std::printf("kxbuild: wrote %s to %s\n", demo ? "the demo game" : "the small game folder", dir);
  return 0;
}
