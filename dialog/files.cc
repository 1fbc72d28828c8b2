#include "dialog/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/failure.h"

namespace kvadrix5 {

namespace {

constexpr FailureSite kSiteOpenRead = 0x00040001;
constexpr FailureSite kSiteOpenWrite = 0x00040002;
constexpr FailureSite kSiteName = 0x00040003;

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

std::string resolveName(const FileNaming& naming, const std::string& name) {
  // The system cuts a name at its first NUL byte, which would open a file
  // other than the one typed.
  if (name.find('\0') != std::string::npos) {
    raiseFailure(FailureKind::InOut, "Invalid filename", kSiteName);
  }
  if (naming.scratchDirectory.empty()) return name;
  std::string confined = name;
  for (char& c : confined) {
    if (c == '/') c = '_';
  }
  // Without a "/" only ".." can leave the directory: it names its parent.
  // It becomes the scratch directory itself, still a directory, so opening
  // it fails as it would have.
  if (confined == "..") confined.pop_back();
  return naming.scratchDirectory + "/" + confined;
}

int openForReading(const FileNaming& naming, const std::string& name) {
  const std::string path = resolveName(naming, name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) raiseOpenFailure(errno, path, true, kSiteOpenRead);
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    raiseFailure(FailureKind::InOut, "File access denied", kSiteOpenRead);
  }
  return fd;
}

int openForWriting(const FileNaming& naming, const std::string& name) {
  const std::string path = resolveName(naming, name);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) raiseOpenFailure(errno, path, false, kSiteOpenWrite);
  return fd;
}

}  // namespace kvadrix5
