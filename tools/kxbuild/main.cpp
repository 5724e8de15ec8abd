// kxbuild: writes game data trees (the demo game and test fixtures).
#include <cstdio>

int main(int argc, char** argv) {
  std::fprintf(stderr, "usage: kxbuild demo DIR\n");
  return 2;
}
