// Files by name through POSIX calls, for the systems whose files have
// them: POSIX itself and the page's file system in memory (os/browser.cc).
// Names are typed in code page 852; these file systems name files in UTF-8,
// and a path's directories are separated by "/".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "os/os.h"
#include "text/cp852.h"

namespace kvadrix5::os {

namespace {

std::string systemName(const std::string& name) {
  std::string converted;
  appendCp852AsUtf8(converted, name);
  return converted;
}

bool directoryOfExists(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return true;
  const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
  struct stat info;
  return ::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

[[noreturn]] void raiseOpenFailure(int error, const std::string& path, bool forReading,
                                   FailureSite site) {
  switch (error) {
    case ENOENT:
      if (forReading && directoryOfExists(path)) {
        raiseFailure(FailureKind::InOut, "File not found", site);
      }
      raiseFailure(FailureKind::InOut, "Invalid filename", site);
    case ENOTDIR:
      raiseFailure(FailureKind::InOut, "Invalid filename", site);
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      raiseFailure(FailureKind::InOut, "File access denied", site);
    case EMFILE:
    case ENFILE:
      raiseFailure(FailureKind::InOut, "Too many open files", site);
    default:
      raiseIoError(error, site);
  }
}

// Opening a FIFO waits until its other end is opened too: an interruption
// ends that wait.
Handle openPath(const std::string& path, int flags, bool forReading, FailureSite site) {
  for (;;) {
    checkInterruption();
    const Handle handle = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (handle >= 0) return handle;
    if (errno != EINTR) raiseOpenFailure(errno, path, forReading, site);
  }
}

}  // namespace

Handle openForReading(const std::string& name, FailureSite site) {
  const std::string path = systemName(name);
  const Handle handle = openPath(path, O_RDONLY, true, site);
  struct stat info;
  if (::fstat(handle, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(handle);
    raiseFailure(FailureKind::InOut, "File access denied", site);
  }
  return handle;
}

Handle openForWritingAsGiven(const std::string& name, FailureSite site) {
  return openPath(name, O_WRONLY | O_CREAT | O_TRUNC, false, site);
}

Handle openForWriting(const std::string& name, FailureSite site) {
  return openForWritingAsGiven(systemName(name), site);
}

std::string_view programFileName(const char* argv0) {
  if (argv0 == nullptr) return "kvadrix5";
  const char* slash = std::strrchr(argv0, '/');
  return slash != nullptr ? slash + 1 : argv0;
}

}  // namespace kvadrix5::os
