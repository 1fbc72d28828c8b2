#include "dialog/files.h"

#include "core/failure.h"

namespace kvadrix5 {

namespace {

// The system cuts a name at its first NUL byte, which would open a file
// other than the one typed.
const std::string& checkedName(const std::string& name) {
  if (name.find('\0') != std::string::npos) {
    raiseFailure(FailureKind::InOut, "Invalid filename", FailureSite::FileName);
  }
  return name;
}

}  // namespace

os::Handle openForReading(Streams& streams, const std::string& name) {
  return streams.openForReading(checkedName(name), FailureSite::OpenForReading);
}

os::Handle openForWriting(Streams& streams, const std::string& name) {
  return streams.openForWriting(checkedName(name), FailureSite::OpenForWriting);
}

}  // namespace kvadrix5
