// Memory refused where no catch stands: while the program's static objects are made, before main
// runs (the dialogs' tables, the data's defaults), or past every catch of a thread.
#pragma once

namespace plat {

// From here on, memory refused that nothing caught ends the process with status 1 and one line on
// stderr, after removing the temporary files of the writes under way, where it would have aborted.
// Anything else uncaught still aborts, as a fault of the program should. Called before any other
// static object of the program is made.
void EndOnUncaughtMemoryRefusal();

}  // namespace plat
