/*
 * Turns a typed name into an OpenedFile holding either a handle or a Failure. The open functions
 * differ only in the Streams member and site they hand to settled.
 */
#include "dialog/files.h"

#include <utility>

namespace kvadrix5 {

namespace {

// The system cuts a name at its first NUL byte, which would open a file
// other than the one typed.
bool isCutShort(const std::string& name) { return name.find('\0') != std::string::npos; }

OpenedFile settled(const std::string& name, os::Opened (Streams::*open)(const std::string&), Streams& streams,
                   FailureSite site) {
  // Tested before the call: "a\0b" would reach the system as "a", and opening that for writing
  // would empty the wrong file.
  if (isCutShort(name)) return {-1, Failure{FailureKind::InOut, "Invalid filename", FailureSite::FileName}};
  os::Opened opened = (streams.*open)(name);
  // An empty failure text means the open succeeded.
  if (opened.failure.empty()) return {opened.handle, std::nullopt};
  return {-1, Failure{FailureKind::InOut, std::move(opened.failure), site}};
}

}  // namespace

OpenedFile openForReading(Streams& streams, const std::string& name) {
  return settled(name, &Streams::openForReading, streams, FailureSite::OpenForReading);
}

OpenedFile openForWriting(Streams& streams, const std::string& name) {
  return settled(name, &Streams::openForWriting, streams, FailureSite::OpenForWriting);
}

OpenedFile openForWritingWithoutWaiting(Streams& streams, const std::string& name) {
  return settled(name, &Streams::openForWritingWithoutWaiting, streams, FailureSite::OpenForWriting);
}

bool holdsSomething(Streams& streams, const std::string& name) {
  // A name with a NUL counts as holding nothing, so no overwrite question is asked and the opening
  // itself refuses it.
  return !isCutShort(name) && streams.holdsSomething(name);
}

}  // namespace kvadrix5
