// kxbuild: writes a complete game folder (the demo game). Usage: kxbuild [demo] DIR
#include <cstdio>
#include <cstring>
#include <string>

#include "game_builder.h"

int main(int argc, char** argv) {
  const char* dir = nullptr;
  if (argc == 2) dir = argv[1];
  else if (argc == 3 && std::strcmp(argv[1], "demo") == 0) dir = argv[2];
  if (!dir || !*dir) {
    std::fprintf(stderr, "usage: kxbuild [demo] DIR\n");
    return 2;
  }
  std::string error;
  if (!kxbuild::BuildGameFolder(dir, error)) {
    std::fprintf(stderr, "kxbuild: %s\n", error.c_str());
    return 1;
  }
  std::printf("kxbuild: wrote the demo game to %s\n", dir);
  return 0;
}
