// LoadedLibrary: a shared library opened at run time, when it is first
// needed, rather than with the program. Every library the program loads at
// start delays its first frame (the graphics driver, loaded later, looks its
// symbols up through all of them), so the big optional ones (the sound
// mixer with its codecs, the HTTP client with its TLS stack) are opened by
// name once their part starts. Kept open for the life of the process: their
// threads and callbacks may outlive any one user.
#pragma once

#include <string>
#include <type_traits>

namespace gemglide {

class LoadedLibrary {
 public:
  // Opens the library of that file name (searched as the dynamic linker
  // does); see Ok and Error.
  explicit LoadedLibrary(const char* name);
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // Sets function to the library's symbol of that name; a missing one leaves
  // it null and makes the library not Ok (the first one missing is named).
  template <typename Function>
  void Bind(Function& function, const char* symbol) {
    static_assert(std::is_pointer_v<Function>);
    function = reinterpret_cast<Function>(Find(symbol));
  }
  // True when the library opened and every symbol bound so far was found.
  bool Ok() const { return _error.empty(); }
  // Why not Ok: the library's name and what is wrong.
  const std::string& Error() const { return _error; }

 private:
  void* Find(const char* symbol);

  std::string _name;
  void* _handle = nullptr;
  std::string _error;
};

// The functions of the library of that name as an Api struct, bound by
// bind(library, api), once for the process (the first call opens it, and
// calls racing to it wait for that); null, with the reason in *why when
// given, when the library or a function is missing or bind returns false
// (its own set-up failed).
template <typename Api, typename Binder>
const Api* LoadApi(const char* name, Binder bind, std::string* why) {
  static LoadedLibrary library(name);
  static Api api;
  static const bool ok = [&] {
    const bool bound = bind(library, api);
    return library.Ok() && bound;
  }();
  if (!ok && why) *why = library.Ok() ? std::string(name) + " could not start" : library.Error();
  return ok ? &api : nullptr;
}

}  // namespace gemglide
