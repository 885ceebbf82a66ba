/*
 * Checks a web address and hands it to a launcher process, which a detached thread waits for so
 * that the caller need not.
 */
#include "shell/BrowserLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace gemglide {

bool BrowserLauncher::IsWebAddress(const std::string& url) {
  std::string lower(url.size(), '\0');
  std::transform(url.begin(), url.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::size_t hostStart = 0;
  if (lower.rfind("https://", 0) == 0) {
    hostStart = 8;
  } else if (lower.rfind("http://", 0) == 0) {
    hostStart = 7;
  } else {
    return false;
  }
  if (hostStart >= url.size() || url[hostStart] == '/') return false;
  // Bytes are compared unsigned, so those from 0x80 up pass instead of counting as negative.
  return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

bool BrowserLauncher::Open(const std::string& launcher, const std::string& url, std::string& error) {
  if (!IsWebAddress(url)) {
    error = "not an http or https address: \"" + url + "\"";
    return false;
  }
  if (launcher.empty()) {
    error = "no program to open web pages with";
    return false;
  }
  // argv takes writable, null-terminated text, hence the copies.
  std::vector<char> program(launcher.begin(), launcher.end());
  program.push_back('\0');
  std::vector<char> address(url.begin(), url.end());
  address.push_back('\0');
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.data(), nullptr, nullptr, argv, environ);
  // posix_spawnp returns the error number itself, so the message is made from rc, not errno.
  if (rc != 0) {
    error = "cannot start \"" + launcher + "\": " + std::strerror(rc);
    return false;
  }
  // Reap the launcher when it ends so that it leaves no zombie behind.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace gemglide
