// kxrec: shows record files as JSON and rewrites them in the current layout.
#include <cstdio>

#include "kxrec.h"
#include "gamedata/game_records.h"

int main(int argc, char** argv) {
  cGameRecordsOwner records;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string out, err;
  int code = RunKxrec(args, out, err);
  std::fputs(out.c_str(), stdout);
  std::fputs(err.c_str(), stderr);
  return code;
}
