// Provisional entry: the shell comes with the window layer.
#include <cstdio>

int main() {
  std::puts("kestrix: the window layer is not built yet");
  return 0;
}
