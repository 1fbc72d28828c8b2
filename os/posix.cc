// The operating-system seam on POSIX systems (Linux, macOS, the BSDs).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "os/os.h"

namespace kvadrix5::os {

namespace {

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

}  // namespace

Handle openForReading(const std::string& name, FailureSite site) {
  const Handle handle = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) raiseOpenFailure(errno, name, true, site);
  struct stat info;
  if (::fstat(handle, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(handle);
    raiseFailure(FailureKind::InOut, "File access denied", site);
  }
  return handle;
}

Handle openForWriting(const std::string& name, FailureSite site) {
  const Handle handle = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (handle < 0) raiseOpenFailure(errno, name, false, site);
  return handle;
}

std::size_t readSome(Handle handle, char* buffer, std::size_t size, FailureSite site) {
  for (;;) {
    const ssize_t got = ::read(handle, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) raiseIoError(errno, site);
  }
}

int writeAll(Handle handle, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(handle, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

int closeHandle(Handle handle) {
  // After EINTR the descriptor is already released on Linux: closing it
  // again could close another file, and nothing was lost.
  if (::close(handle) != 0 && errno != EINTR) return errno;
  return 0;
}

std::string_view programFileName(const char* argv0) {
  if (argv0 == nullptr) return "kvadrix5";
  const char* slash = std::strrchr(argv0, '/');
  return slash != nullptr ? slash + 1 : argv0;
}

void ignoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace kvadrix5::os
