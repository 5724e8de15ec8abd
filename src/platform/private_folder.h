// The user's own folder for what keeps one player per user: the instance lock and the editor's
// notification socket. It must be a place where no other user can make a file, or another user could
// make the lock first and keep every start of this user out, or listen at the socket in the editor's
// place: never a shared folder such as /tmp.
#pragma once

#include <string>

namespace plat {

struct PRIVATEFOLDER {
  // The folder, "" when no place could be used.
  std::string strPath;
  // When XDG_RUNTIME_DIR is set but cannot be used: its value and why ("" otherwise).
  std::string strRuntimePassedOver;
  // When no place could be used: what failed at each.
  std::string strWhy;
};

// The first of these that can be used: $XDG_RUNTIME_DIR; else a folder "kestrix" made for it in the
// XDG state home ($XDG_STATE_HOME, or ~/.local/state), else in the cache home ($XDG_CACHE_HOME, or
// ~/.cache). A place can be used when its path is absolute and it is a folder of this user's own that
// only the user can make files in (no write permission for all) and the user can write in. Two starts
// with the same environment find the same place. Found anew at each call.
PRIVATEFOLDER FindPrivateFolder();

// The process's own: found at the first call, the same from then on.
const PRIVATEFOLDER& UserPrivateFolder();

}  // namespace plat
