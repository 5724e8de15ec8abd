#include "platform/memory_refused.h"
#include "shell/win_main.h"

namespace {

// Made before any other static object of the program, which allocate too.
struct cEarlyStart {
  cEarlyStart() { plat::EndOnUncaughtMemoryRefusal(); }
};
__attribute__((init_priority(101))) const cEarlyStart gEarlyStart;

}  // namespace

int main(int argc, char** argv) { return EndProcess(KestrixMain(argc, argv)); }
