// BrowserLauncher: opens a web page in the system's browser.
//
// The launcher program is started directly with the address as its one
// argument — never through a shell — so nothing in an address can become a
// command. Only http and https addresses without spaces or control
// characters are accepted.
#pragma once

#include <string>

namespace gemglide {

class BrowserLauncher {
 public:
  // True for an http(s) address with a host and no whitespace or control
  // characters.
  static bool IsWebAddress(const std::string& url);
  // Starts `launcher url`; false (with the reason in error) when the address
  // is refused or the program cannot be started. Does not wait for it.
  static bool Open(const std::string& launcher, const std::string& url, std::string& error);
};

}  // namespace gemglide
