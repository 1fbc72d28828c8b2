// Opening the files the user names. A name is used exactly as typed; an
// empty name stands for standard input or standard output, which the caller
// handles. Failures raise the messages of their cause.
#pragma once

#include <cstddef>
#include <string>

#include "io/streams.h"
#include "os/os.h"

namespace kvadrix5 {

// A typed file name is read as a line of at most this many characters.
constexpr std::size_t kFileNameLength = 50;

// An existing file, for reading. "File not found", "Invalid filename",
// "File access denied" (also for a directory), "Too many open files",
// otherwise "I/O error <n>".
os::Handle openForReading(Streams& streams, const std::string& name);

// Created, or emptied when it exists.
os::Handle openForWriting(Streams& streams, const std::string& name);

}  // namespace kvadrix5
