// The few libcurl functions the event log uses (its sender and the check of
// a collector's address), from the library opened on first use rather than
// with the program (see LoadedLibrary): libcurl brings its TLS, SSH, LDAP
// and Kerberos libraries, some twenty-five, which a game that never uploads
// in this run does not need before its first frame.
#pragma once

#include <string>

#include <curl/curl.h>

namespace gemglide {

struct CurlApi {
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_reset) easy_reset = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_easy_escape) easy_escape = nullptr;
  decltype(&curl_free) free = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_url_cleanup) url_cleanup = nullptr;
  decltype(&curl_url_set) url_set = nullptr;
  decltype(&curl_url_get) url_get = nullptr;
};

// libcurl, opened and initialised once for the process; null, with the reason
// in *why (when given), when it or one of its functions is missing.
const CurlApi* Curl(std::string* why = nullptr);

}  // namespace gemglide
