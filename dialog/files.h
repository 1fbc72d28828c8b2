// Opening the files the user names. A name is used exactly as typed; an
// empty name stands for standard input or standard output, which the caller
// handles. Failures raise the messages of their cause.
#pragma once

#include <cstddef>
#include <string>

#include "os/os.h"

namespace kvadrix5 {

// A typed file name is read as a line of at most this many characters.
constexpr std::size_t kFileNameLength = 50;

// Where named files are looked up. The real program uses names as typed;
// tests and the fuzzer confine every name to a scratch directory, so that
// no generated name can reach a path outside it.
struct FileNaming {
  std::string scratchDirectory;  // empty: names as typed
};

// The path a typed name opens: the name itself, or, when confined, the name
// with every "/" made "_" inside the scratch directory.
std::string resolveName(const FileNaming& naming, const std::string& name);

// An existing file, for reading. "File not found", "Invalid filename",
// "File access denied" (also for a directory), "Too many open files",
// otherwise "I/O error <n>".
os::Handle openForReading(const FileNaming& naming, const std::string& name);

// Created, or emptied when it exists.
os::Handle openForWriting(const FileNaming& naming, const std::string& name);

}  // namespace kvadrix5
