// The standard streams a program may be started without: a launcher or a service can start it with
// descriptor 0, 1 or 2 closed. The next file opened would then take that number, and every line meant
// for stderr would land in it (the lock file, the report, a save, the X server's connection).
#pragma once

#include <string_view>

namespace plat {

// Opens /dev/null on each of descriptors 0 to 2 that is closed (where /dev/null cannot be opened, a
// pipe whose other end is closed takes the place: reads see the end, writes fail). Called first of
// all, before anything opens a file; false when a descriptor could not be filled.
bool FillClosedStandardStreams();

// Writes the text on the program's standard error, as one write where it can, even while a
// QuietStderr has descriptor 2 shut: the program's own lines (the report's echo, the boxes' answers)
// are never lost to a quieting.
void WriteStderr(std::string_view text);

// For its time, whatever is written on descriptor 2 goes nowhere but what WriteStderr writes: the
// libraries that print on stderr themselves (the sound drivers on a device that is missing) are kept
// quiet. The whole process's descriptor 2 is shut meanwhile, for every thread: a line printed there
// without WriteStderr is lost (a library's; of the program's own, only the few it prints before its
// report opens, or as it ends on a lost display, go so).
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;  // where descriptor 2 went before
};

}  // namespace plat
