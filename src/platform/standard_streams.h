// The standard streams a program may be started without: a launcher or a service can start it with
// descriptor 0, 1 or 2 closed. The next file opened would then take that number, and every line meant
// for stderr would land in it (the lock file, the report, a save, the X server's connection).
#pragma once

namespace plat {

// Opens /dev/null on each of descriptors 0 to 2 that is closed (where /dev/null cannot be opened, a
// pipe whose other end is closed takes the place: reads see the end, writes fail). Called first of
// all, before anything opens a file; false when a descriptor could not be filled.
bool FillClosedStandardStreams();

}  // namespace plat
