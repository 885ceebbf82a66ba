/*
 * Fills the table of libcurl functions by name through LoadApi and runs the library's global
 * set-up.
 */
#include "eventlog/Curl.h"

#include "data/LoadedLibrary.h"

namespace gemglide {

const CurlApi* Curl(std::string* why) {
  return LoadApi<CurlApi>(
      GEMGLIDE_CURL_LIBRARY,
      [](LoadedLibrary& library, CurlApi& api) {
        // Kept out of CurlApi because only this set-up calls it. It stays null if the symbol is
        // missing, which is why Ok() is tested before the call below.
        decltype(&curl_global_init) globalInit = nullptr;
        library.Bind(globalInit, "curl_global_init");
        // A function added to CurlApi needs its own Bind line here; without one its pointer keeps
        // the default null even when loading succeeds.
        library.Bind(api.easy_init, "curl_easy_init");
        library.Bind(api.easy_cleanup, "curl_easy_cleanup");
        library.Bind(api.easy_reset, "curl_easy_reset");
        library.Bind(api.easy_setopt, "curl_easy_setopt");
        library.Bind(api.easy_getinfo, "curl_easy_getinfo");
        library.Bind(api.easy_perform, "curl_easy_perform");
        library.Bind(api.easy_strerror, "curl_easy_strerror");
        library.Bind(api.easy_escape, "curl_easy_escape");
        library.Bind(api.free, "curl_free");
        library.Bind(api.slist_append, "curl_slist_append");
        library.Bind(api.slist_free_all, "curl_slist_free_all");
        library.Bind(api.url, "curl_url");
        library.Bind(api.url_cleanup, "curl_url_cleanup");
        library.Bind(api.url_set, "curl_url_set");
        library.Bind(api.url_get, "curl_url_get");
        // The library's global set-up, once, before any other use (the
        // loading runs once, whatever thread comes first).
        return library.Ok() && globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
      },
      why);
}

}  // namespace gemglide
