#include "dialog/files.h"

#include "core/failure.h"

namespace kvadrix5 {

std::string resolveName(const FileNaming& naming, const std::string& name) {
  // The system cuts a name at its first NUL byte, which would open a file
  // other than the one typed.
  if (name.find('\0') != std::string::npos) {
    raiseFailure(FailureKind::InOut, "Invalid filename", FailureSite::FileName);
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

os::Handle openForReading(const FileNaming& naming, const std::string& name) {
  return os::openForReading(resolveName(naming, name), FailureSite::OpenForReading);
}

os::Handle openForWriting(const FileNaming& naming, const std::string& name) {
  return os::openForWriting(resolveName(naming, name), FailureSite::OpenForWriting);
}

}  // namespace kvadrix5
