// Opening the files the user names. A name is used exactly as typed; an
// empty name stands for standard input or standard output, which the caller
// handles. A file that cannot be opened comes back with the failure of its
// cause, for the dialog to decide whether the name is asked again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/failure.h"
#include "io/streams.h"
#include "os/os.h"

namespace kvadrix5 {

// A typed file name is read as a line of at most this many characters.
constexpr std::size_t kFileNameLength = 50;

// A typed name opened: its handle, or the failure that ends the run where
// nobody can type another name.
struct OpenedFile {
  os::Handle handle = -1;
  std::optional<Failure> failure;
};

// An existing file, for reading. "File not found", "Invalid filename",
// "File access denied" (also for a directory), "Too many open files",
// otherwise "I/O error <n>".
OpenedFile openForReading(Streams& streams, const std::string& name);

// Created, or emptied when it exists; the same failures.
OpenedFile openForWriting(Streams& streams, const std::string& name);

// The same without waiting for anyone (os::openForWritingWithoutWaiting).
OpenedFile openForWritingWithoutWaiting(Streams& streams, const std::string& name);

// Whether opening the name for writing would empty a file that holds
// something. Never raises.
bool holdsSomething(Streams& streams, const std::string& name);

}  // namespace kvadrix5
