// Calls looked up in a library opened at run time (dlopen), typed as the caller declares them.
#pragma once

#include <dlfcn.h>

#include <string>

namespace plat {

// Finds `name` in the open library `handle` into `fn`; when it is missing, the first such miss is
// put into `error` as "<library> lacks <name>".
template <typename Fn>
bool FindSymbol(void* handle, const char* library, const char* name, Fn& fn, std::string& error) {
  fn = reinterpret_cast<Fn>(dlsym(handle, name));
  if (fn == nullptr && error.empty()) error = std::string(library) + " lacks " + name;
  return fn != nullptr;
}

}  // namespace plat
