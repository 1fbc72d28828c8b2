#include "utf8/own_path.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

#include <cerrno>
#include <cstdint>
#include <string_view>

namespace kvadrix5 {
namespace {

std::string resolved(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string result(real);
  ::free(real);
  return result;
}

bool isExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// PATH, or the system's default search path when it is not set.
std::string searchPath() {
  if (const char* path = ::getenv("PATH")) return path;
  // The size confstr reports includes the terminating zero, and is 0 when the system has no value.
  std::string path(::confstr(_CS_PATH, nullptr, 0), '\0');
  if (path.empty()) return "/bin:/usr/bin";
  ::confstr(_CS_PATH, path.data(), path.size());
  path.pop_back();  // the terminating zero
  return path;
}

// The file the system runs this process from, where the system says so:
// empty elsewhere, or when it cannot tell.
std::string executableTheSystemNames() {
#if defined(__linux__)
  return resolved("/proc/self/exe");
#elif defined(__APPLE__)
  std::uint32_t size = 0;
  ::_NSGetExecutablePath(nullptr, &size);
  std::string path(size, '\0');
  if (::_NSGetExecutablePath(path.data(), &size) != 0) return {};
  path.resize(path.find('\0'));
  return resolved(path);
#else
  return {};
#endif
}

// Where a shell would have found the name it started this process by.
std::string executableByName(std::string_view name) {
  if (name.empty()) {
    errno = ENOENT;
    return {};
  }
  if (name.find('/') != std::string_view::npos) return resolved(std::string(name));
  const std::string path = searchPath();
  std::string_view rest = path;
  for (;;) {
    const std::size_t colon = rest.find(':');
    const std::string_view directory = rest.substr(0, colon);
    // An empty entry is the current directory.
    const std::string candidate =
        directory.empty() ? std::string(name) : std::string(directory) + "/" + std::string(name);
    if (isExecutableFile(candidate)) {
      std::string found = resolved(candidate);
      if (!found.empty()) return found;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  errno = ENOENT;
  return {};
}

}  // namespace

std::string ownExecutablePath(const char* argv0) {
  std::string path = executableTheSystemNames();
  if (!path.empty()) return path;
  return executableByName(argv0 != nullptr ? argv0 : "");
}

}  // namespace kvadrix5
