#include "data/LoadedLibrary.h"

#include <dlfcn.h>

namespace gemglide {

LoadedLibrary::LoadedLibrary(const char* name) : _name(name) {
  // Bound now, and kept to itself: its symbols serve only the functions
  // bound here.
  _handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!_handle) {
    const char* why = dlerror();
    _error = "cannot load " + _name + ": " + (why ? why : "unknown error");
  }
}

void* LoadedLibrary::Find(const char* symbol) {
  if (!_handle) return nullptr;
  void* found = dlsym(_handle, symbol);
  if (!found && Ok()) _error = _name + " lacks " + symbol;
  return found;
}

}  // namespace gemglide
