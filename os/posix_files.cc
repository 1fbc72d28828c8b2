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

// A name goes through here once at most: a second conversion would take the UTF-8 bytes of an
// accented letter for code page 852 and name another file. The AsGiven functions skip this step.
std::string systemName(const std::string& name) {
  std::string converted;
  appendCp852AsUtf8(converted, name);
  return converted;
}

// For "a/b/c" this looks at "a/b", for "/c" at "/"; a name without a slash lies in the current
// directory, which is taken to exist.
bool directoryOfExists(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return true;
  const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
  struct stat info;
  return ::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string openFailure(int error, const std::string& path, bool forReading) {
  switch (error) {
    case ENOENT:
      // ENOENT covers a missing file and a missing directory alike. When reading "data/x.txt", an
      // existing "data" gives the first message, a missing one the second.
      if (forReading && directoryOfExists(path)) return "File not found";
      return "Invalid filename";
    case ENOTDIR:
      return "Invalid filename";
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return "File access denied";
    case EMFILE:
    case ENFILE:
      return "Too many open files";
    default:
      return ioErrorMessage(error);
  }
}

// Opening a FIFO waits until its other end is opened too: an interruption
// ends that wait.
Opened openPath(const std::string& path, int flags, bool forReading) {
  for (;;) {
    checkInterruption();
    const Handle handle = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (handle >= 0) return {handle, {}};
    // EINTR goes round again, so that checkInterruption can raise a noted interruption before the
    // next try.
    if (errno != EINTR) return {-1, openFailure(errno, path, forReading)};
  }
}

}  // namespace

Opened openForReading(const std::string& name) {
  const std::string path = systemName(name);
  const Opened opened = openPath(path, O_RDONLY, true);
  if (!opened.failure.empty()) return opened;
  // Opening a directory with O_RDONLY succeeds on POSIX, so it has to be refused here, and its
  // descriptor closed.
  struct stat info;
  if (::fstat(opened.handle, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(opened.handle);
    return {-1, "File access denied"};
  }
  return opened;
}

Opened openForWritingAsGiven(const std::string& name) { return openPath(name, O_WRONLY | O_CREAT | O_TRUNC, false); }

// A failed open leaves opened unset. A read that fails later sets error too, but keeps opened and
// the bytes that came before it.
WholeFile readFileAsGiven(const std::string& name) {
  WholeFile file;
  int handle = -1;
  do {
    handle = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) {
    file.error = errno;
    return file;
  }
  file.opened = true;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(handle, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) file.error = errno;
    if (got <= 0) break;
    file.bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(handle);
  return file;
}

OpenedAsGiven openForReadingAsGiven(const std::string& name) {
  OpenedAsGiven opened;
  do {
    opened.handle = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (opened.handle < 0 && errno == EINTR);
  if (opened.handle < 0) opened.error = errno;
  return opened;
}

// Zero means the end of the input or a failure. Only a failure sets error, so the caller must
// clear it beforehand to tell them apart.
std::size_t readPiece(Handle handle, char* buffer, std::size_t size, int& error) {
  for (;;) {
    const ssize_t got = ::read(handle, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) {
      error = errno;
      return 0;
    }
  }
}

Opened openForWritingWithoutWaiting(const std::string& name) {
  const std::string path = systemName(name);
  // With O_NONBLOCK, opening a FIFO that has no reader fails at once instead of waiting. The flag
  // is cleared after a successful open, so that later writes wait as usual.
  Opened opened = openPath(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK, false);
  if (!opened.failure.empty()) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) opened.failure = "No reader on the pipe";
    return opened;
  }
  ::fcntl(opened.handle, F_SETFL, ::fcntl(opened.handle, F_GETFL) & ~O_NONBLOCK);
  return opened;
}

Opened openForWriting(const std::string& name) { return openForWritingAsGiven(systemName(name)); }

bool holdsSomething(const std::string& name) {
  struct stat info;
  return ::stat(systemName(name).c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && info.st_size > 0;
}

// Device and inode together identify a file, so another spelling of the path, a link or a hard
// link still matches.
bool namesOpenFile(const std::string& name, bool asGiven, Handle handle) {
  struct stat named;
  struct stat open;
  return ::stat((asGiven ? name : systemName(name)).c_str(), &named) == 0 && ::fstat(handle, &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

bool startOfFileAsGiven(const std::string& name, std::size_t size, std::string& start) {
  struct stat info;
  // Checked before opening, since opening a FIFO would wait for a writer.
  if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const int file = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  start.assign(size, '\0');
  const ssize_t got = ::read(file, start.data(), size);
  ::close(file);
  // Cut to what one read brought: with size 16 and a file of 5 bytes, start holds 5. A failed read
  // leaves it empty.
  start.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return got >= 0;
}

// The view points into argv0, which must outlive it.
std::string_view programFileName(const char* argv0) {
  if (argv0 == nullptr) return "kvadrix5";
  const char* slash = std::strrchr(argv0, '/');
  return slash != nullptr ? slash + 1 : argv0;
}

}  // namespace kvadrix5::os
