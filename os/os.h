// The program's one seam to the operating system. Every system call the
// program makes is behind these functions; one source file per system
// implements them, chosen by the build (os/posix.cc, os/windows.cc,
// os/browser.cc for a web page; the POSIX systems and the page share
// os/posix_files.cc for files by name), so that core/, output/ and
// dialog/ hold no system header and no system #ifdef.
//
// Files and the standard streams are named by small integer handles. Names
// arrive as the user typed them, in code page 852; each system opens them in
// its own form of that text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/failure.h"

namespace kvadrix5::os {

using Handle = int;
constexpr Handle kStandardInput = 0;
constexpr Handle kStandardOutput = 1;
constexpr Handle kStandardError = 2;

// A file opened by name: its handle, or why it could not be opened in the
// words of the failure ending: "File not found", "Invalid filename", "File
// access denied" (also for a directory), "Too many open files", otherwise
// "I/O error <n>". Opening reports rather than raises, so that whoever
// asked for the name decides whether to ask for another or to end the run;
// only an interruption (below) noted before the opening, or while it waits
// (a FIFO whose other end nobody has opened yet), raises an Interrupted
// failure.
struct Opened {
  Handle handle = -1;
  std::string failure;  // empty when the file is open
};

// An existing file, for reading.
Opened openForReading(const std::string& name);

// Created, or emptied when it exists.
Opened openForWriting(const std::string& name);

// The same without waiting for anyone, for a person at the keyboard, who
// could not see why nothing happens: a FIFO opened for writing whose other
// end nobody has open fails at once, "No reader on the pipe". Writes to
// the file then wait as they do to any other.
Opened openForWritingWithoutWaiting(const std::string& name);

// Whether the name is that of an existing file, not a directory, holding at
// least one byte: one that opening for writing would empty. Never raises.
bool holdsSomething(const std::string& name);

// The arguments after the program's name, as the system's command line
// holds them: the bytes of argv on POSIX and in a page; on Windows UTF-8,
// from the UTF-16 command line (GetCommandLineW), so that no letter outside
// the ANSI code page is lost or changed.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Whether the name is that of the file the handle has open (the same
// device and inode; on Windows the same volume and file index), the name
// in code page 852 as typed or, with asGiven, as the command line gives it.
// False where either cannot be looked at. Never raises.
bool namesOpenFile(const std::string& name, bool asGiven, Handle handle);

// Whether the name, as the command line gives it, is an existing file that
// is not a directory or a device; its first bytes, up to size, in start.
// Never raises.
bool startOfFileAsGiven(const std::string& name, std::size_t size, std::string& start);

// Created, or emptied, under a name as commandLineArguments gives it.
Opened openForWritingAsGiven(const std::string& name);

// A file named as commandLineArguments gives it, read whole: its bytes, or
// the system's error number of the opening (opened false) or of the read
// that failed.
struct WholeFile {
  std::string bytes;
  bool opened = false;
  int error = 0;
};
WholeFile readFileAsGiven(const std::string& name);

// The same file read in pieces, so that a reader holds only what it works
// on: opened (handle -1 and the system's error number when it cannot be),
// then readPiece until it gives 0, then closeHandle. A read that fails
// gives 0 with its error number in `error`, as readFileAsGiven reports it.
struct OpenedAsGiven {
  Handle handle = -1;
  int error = 0;
};
OpenedAsGiven openForReadingAsGiven(const std::string& name);
std::size_t readPiece(Handle handle, char* buffer, std::size_t size, int& error);

// Up to size bytes into buffer; 0 at the end of the input. A failed read
// raises "I/O error <n>"; an interruption noted before the read, or while
// it waits, raises an Interrupted failure.
std::size_t readSome(Handle handle, char* buffer, std::size_t size, FailureSite site);

// Writes every byte; returns 0, or the system's error number of the write
// that failed, with `written` (where given) set to the count of bytes that
// went out. An interruption that comes while the write goes on (a full
// pipe, a reader that pauses) ends it with the interruption's error number
// (EINTR), so that the program can end; one that was already noted when
// the write began does not, so that the failure ending can complete what
// an interruption cut short. The screen (standard output) is the
// exception: once an interruption has been noted, its reader is taken to
// have stopped, and a write to it passes on only what goes out without
// waiting, failing at the first wait (the transcript and the record, passed
// on first, lose nothing). Never raises, so that the failure ending can
// use it.
int writeAll(Handle handle, const char* data, std::size_t size, std::size_t* written = nullptr);

// Returns 0, or the system's error number.
int closeHandle(Handle handle);

// UTF-8 text to an output: to a Windows console through its UTF-16 writing
// (WriteConsoleW), whatever the console's code page; elsewhere the bytes as
// they are, as writeAll writes them. Returns 0 or the system's error number.
int writeUtf8(Handle handle, std::string_view text);

// The system's own words for an error number ("No space left on device"),
// in code page 852, without a final point: the C library's, the same on
// every system for the faults they share (on Windows for the error numbers
// that have a C library one; the system's message for the others).
std::string systemMessage(int error);

// The running program's file name without its directory, for the report;
// argv0 may be null.
std::string_view programFileName(const char* argv0);

// A reader that has gone away makes a write fail with an error (the
// failure ending) instead of ending the program silently.
void ignoreBrokenPipe();

// A file grown to the system's size limit makes a write fail with an error
// (EFBIG, the failure ending) instead of ending the program silently.
void ignoreFileSizeLimit();

// Whether the handle is a terminal, where a person types.
bool isTerminal(Handle handle);

// Readies the consoles of the standard streams for the program's code page
// 852 bytes, where the system needs that: on Windows the output code page
// of a console on standard output and the input code page of a console on
// standard input are each set to 852 until the program ends (the previous
// code pages are put back by every ending). Call it before anything is
// written or read.
void prepareConsole();

// Whether the console window closes as soon as the program ends, so that
// its last words would be gone before anyone reads them: on Windows, the
// program is the only process of its console (it was started by a
// double-click, not from cmd.exe or PowerShell). False elsewhere.
bool consoleClosesWithProgram();

// What the help says that holds only on this system: how to see the dialog,
// what the exit status of an interruption is, and where the manual is.
std::string_view helpForThisSystem();

// The last line of a companion's help: where its manual is on this system
// (its manual page; on Windows, where there is none, the guides beside it).
std::string manualLine(std::string_view program);

// From now on an interruption (SIGINT, SIGTERM, SIGHUP, SIGQUIT; on Windows
// Ctrl-C, Ctrl-Break or closing the console; in a page its Ctrl-C) does not
// end the program at once: it is noted, and the next read, write or opening
// of a file, or the next pivot step, raises an Interrupted failure; a wait
// in progress (for input, for a partner of a FIFO, for room in a full pipe)
// ends at once. The failure ending then passes on what the transcript
// holds before endByInterruption. It takes no descriptor, so it holds with
// every descriptor in use. A signal that was ignored when the program
// started stays ignored.
void watchInterruptions();

// Raises an Interrupted failure when an interruption has been noted. One
// load of a flag: it is called before every write and every read, so that
// work that never waits still ends within one block of output.
void checkInterruption();

// The same between two pivot steps, so that a run that works through
// buffered answers ends within one step. A page has no signals: there it
// first lets the page run its events, among them the Ctrl-C it notes.
void pauseForInterruption();

// The signal number of the interruption noted, or 0.
int interruption();

// Tells a front end that drives the dialog (the page) what the program asks
// next, by the question's name ("pivot-row", "another", "cell 2 3", ...),
// or what it has been told ("display pattern"), so that the front end
// never reads the program's state off its screen text. Called after the
// question's prompt is written and before its answer is read; nothing on
// systems without such a front end.
void tellFrontEnd(std::string_view event);

// Ends the program as the interruption would have ended it.
[[noreturn]] void endByInterruption(int signal);

}  // namespace kvadrix5::os
