// kxrec: inspects record files.
#include <cstdio>

int main(int argc, char** argv) {
  std::fprintf(stderr, "usage: kxrec dump [--as CLASS] FILE\n");
  return 2;
}
