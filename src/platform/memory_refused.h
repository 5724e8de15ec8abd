// Memory refused where no catch stands: while the program's static objects are made, before main
// runs (the dialogs' tables, the data's defaults), or past every catch of a thread; and memory looked
// for before a library that checks none of its own allocations is let loose on it.
#pragma once

#include <cstddef>

namespace plat {

// Whether `bytes` more of memory can be had now. A mapping of that size is asked for and given back at
// once, never touched: it counts against the address-space limit (ulimit -v) and, where the system
// commits no more than it has, against that, and commits nothing where it overcommits. No allocation
// is made, so the heap's thresholds (which a large malloc and free move for the whole process) stay as
// they are, and the mix may look too.
bool RoomFor(std::size_t bytes);

// From here on, memory refused that nothing caught ends the process with status 1 and one line on
// stderr, after removing the temporary files of the writes under way, where it would have aborted.
// Anything else uncaught still aborts, as a fault of the program should. Called before any other
// static object of the program is made.
void EndOnUncaughtMemoryRefusal();

}  // namespace plat
