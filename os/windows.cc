// The operating-system seam on Windows, through the Win32 API alone: no C
// runtime stream or descriptor is used, so no byte is ever translated (the
// runtime's text mode would turn the program's CR LF into CR CR LF and the
// CR LF typed into LF). Handles 0, 1 and 2 are the process's standard
// handles as they stand at each call; files opened here take the numbers
// from 3 on.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "os/os.h"
#include "text/cp852.h"

namespace kvadrix5::os {

namespace {

// --- Handles ----------------------------------------------------------------

std::vector<HANDLE> openFiles;  // index: handle number; null: free

HANDLE systemHandle(Handle handle) {
  switch (handle) {
    case kStandardInput: return ::GetStdHandle(STD_INPUT_HANDLE);
    case kStandardOutput: return ::GetStdHandle(STD_OUTPUT_HANDLE);
    case kStandardError: return ::GetStdHandle(STD_ERROR_HANDLE);
    default: break;
  }
  if (handle < 0 || static_cast<std::size_t>(handle) >= openFiles.size()) return nullptr;
  return openFiles[static_cast<std::size_t>(handle)];
}

Handle numberFor(HANDLE file) {
  if (openFiles.size() < 3) openFiles.resize(3, nullptr);
  for (std::size_t i = 3; i < openFiles.size(); ++i) {
    if (openFiles[i] == nullptr) {
      openFiles[i] = file;
      return static_cast<Handle>(i);
    }
  }
  openFiles.push_back(file);
  return static_cast<Handle>(openFiles.size() - 1);
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

// --- Interruptions ------------------------------------------------------------

// The console's control handler runs on a thread of its own. It notes the
// interruption and cancels the main thread's read or write in progress,
// again and again until the main thread has seen the note: a cancel that
// comes just before the call would be lost. Seeing and cancelling take one
// lock, so that no cancel can reach the writes of the failure ending.
std::atomic<int> noted{0};
HANDLE mainThread = nullptr;
HANDLE notedEvent = nullptr;
CRITICAL_SECTION seeing;
bool seen = false;

void markSeen() {
  if (mainThread == nullptr) return;
  ::EnterCriticalSection(&seeing);
  seen = true;
  ::LeaveCriticalSection(&seeing);
}

[[noreturn]] void raiseSeenInterruption() {
  markSeen();
  raiseInterrupted(FailureSite::Interrupted);
}

// Ctrl-C, Ctrl-Break, and the console window closing (or the session
// ending), with the numbers of the signals the C runtime gives them.
int signalOf(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT: return SIGINT;
    case CTRL_BREAK_EVENT: return SIGBREAK;
    default: return SIGTERM;
  }
}

BOOL WINAPI noteInterruption(DWORD event) {
  int expected = 0;
  if (noted.compare_exchange_strong(expected, signalOf(event))) ::SetEvent(notedEvent);
  for (;;) {
    ::EnterCriticalSection(&seeing);
    const bool done = seen;
    if (!done) ::CancelSynchronousIo(mainThread);
    ::LeaveCriticalSection(&seeing);
    if (done) break;
    ::Sleep(5);
  }
  // The main thread now ends the program itself; returning would let the
  // system end it first, and for a closing window before the transcript is
  // passed on.
  ::Sleep(INFINITE);
  return TRUE;
}

// --- The console's code pages -------------------------------------------------

// 0: the code page was not changed.
UINT savedOutputCodePage = 0;
UINT savedInputCodePage = 0;

void restoreConsole() {
  if (savedOutputCodePage != 0) ::SetConsoleOutputCP(std::exchange(savedOutputCodePage, 0));
  if (savedInputCodePage != 0) ::SetConsoleCP(std::exchange(savedInputCodePage, 0));
}

// --- Files ----------------------------------------------------------------------

// File names are typed in code page 852; Windows names files in UTF-16.
// Every code page 852 character lies in the Basic Multilingual Plane.
std::wstring systemName(const std::string& name) {
  std::wstring wide;
  wide.reserve(name.size());
  for (const char byte : name) {
    wide.push_back(static_cast<wchar_t>(cp852CodePoint(static_cast<unsigned char>(byte))));
  }
  return wide;
}

std::string openFailure(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return "File not found";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_DIRECTORY:
      return "Invalid filename";
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return "File access denied";
    case ERROR_TOO_MANY_OPEN_FILES:
      return "Too many open files";
    default:
      return ioErrorMessage(static_cast<int>(error));
  }
}

// UTF-8, as commandLineArguments gives the arguments, in UTF-16 and back.
std::wstring wideOfUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string utf8OfWide(const wchar_t* wide) {
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
  text.pop_back();  // the terminating zero
  return text;
}

// The C library's number for the Windows errors it has one for, or 0.
int cErrorOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    default:
      return 0;
  }
}

Opened open(const std::wstring& name, DWORD access, DWORD disposition) {
  checkInterruption();
  const HANDLE file = ::CreateFileW(name.c_str(), access,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {-1, openFailure(::GetLastError())};
  // A directory cannot be opened this way (access denied); a device such
  // as a console or NUL can, and is read or written like a file.
  return {numberFor(file), {}};
}

}  // namespace

Opened openForReading(const std::string& name) { return open(systemName(name), GENERIC_READ, OPEN_EXISTING); }

Opened openForWriting(const std::string& name) { return open(systemName(name), GENERIC_WRITE, CREATE_ALWAYS); }

// Opening a file by name never waits on Windows: a named pipe without a
// server is not found.
Opened openForWritingWithoutWaiting(const std::string& name) { return openForWriting(name); }

Opened openForWritingAsGiven(const std::string& name) {
  return open(wideOfUtf8(name), GENERIC_WRITE, CREATE_ALWAYS);
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(utf8OfWide(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

WholeFile readFileAsGiven(const std::string& name) {
  WholeFile file;
  const HANDLE handle = ::CreateFileW(wideOfUtf8(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    file.error = static_cast<int>(::GetLastError());
    return file;
  }
  file.opened = true;
  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (::ReadFile(handle, buffer, sizeof buffer, &got, nullptr) == 0) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_BROKEN_PIPE) file.error = static_cast<int>(error);
      break;
    }
    if (got == 0) break;
    file.bytes.append(buffer, got);
  }
  ::CloseHandle(handle);
  return file;
}

OpenedAsGiven openForReadingAsGiven(const std::string& name) {
  OpenedAsGiven opened;
  const HANDLE handle = ::CreateFileW(wideOfUtf8(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    opened.error = static_cast<int>(::GetLastError());
  } else {
    opened.handle = numberFor(handle);
  }
  return opened;
}

std::size_t readPiece(Handle handle, char* buffer, std::size_t size, int& error) {
  const DWORD wanted = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
  DWORD got = 0;
  if (::ReadFile(systemHandle(handle), buffer, wanted, &got, nullptr) == 0) {
    const DWORD failed = ::GetLastError();
    // The writing end of a pipe has closed: the end of the input.
    if (failed != ERROR_BROKEN_PIPE) error = static_cast<int>(failed);
    return 0;
  }
  return got;
}

bool holdsSomething(const std::string& name) {
  WIN32_FILE_ATTRIBUTE_DATA info;
  if (::GetFileAttributesExW(systemName(name).c_str(), GetFileExInfoStandard, &info) == 0) return false;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (info.nFileSizeHigh != 0 || info.nFileSizeLow != 0);
}

namespace {

bool identityOf(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
  return file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &info) != 0;
}

// Opened for its attributes alone, so that opening it changes nothing.
HANDLE lookAt(const std::wstring& name) {
  return ::CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

bool namesOpenFile(const std::string& name, bool asGiven, Handle handle) {
  const HANDLE named = lookAt(asGiven ? wideOfUtf8(name) : systemName(name));
  BY_HANDLE_FILE_INFORMATION a;
  BY_HANDLE_FILE_INFORMATION b;
  const bool same = identityOf(named, a) && identityOf(systemHandle(handle), b) &&
                    a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                    a.nFileIndexLow == b.nFileIndexLow;
  if (named != INVALID_HANDLE_VALUE) ::CloseHandle(named);
  return same;
}

bool startOfFileAsGiven(const std::string& name, std::size_t size, std::string& start) {
  const HANDLE file = ::CreateFileW(wideOfUtf8(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD got = 0;
  start.assign(size, '\0');
  const bool isFile = ::GetFileType(file) == FILE_TYPE_DISK;
  const bool read = isFile && ::ReadFile(file, start.data(), static_cast<DWORD>(size), &got, nullptr) != 0;
  ::CloseHandle(file);
  start.resize(got);
  return read;
}

std::size_t readSome(Handle handle, char* buffer, std::size_t size, FailureSite site) {
  checkInterruption();
  const HANDLE from = systemHandle(handle);
  const DWORD wanted = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
  DWORD got = 0;
  if (::ReadFile(from, buffer, wanted, &got, nullptr) == 0) {
    const DWORD error = ::GetLastError();
    if (noted.load() != 0) raiseSeenInterruption();
    // The writing end of a pipe has closed: the end of the input.
    if (error == ERROR_BROKEN_PIPE) return 0;
    raiseIoError(static_cast<int>(error), site);
  }
  // Ctrl-C ends a console read with nothing read, before the handler's
  // thread has noted it: wait for the note a moment before taking the
  // empty read for the end of the input (Ctrl-Z).
  if (got == 0 && notedEvent != nullptr && isConsole(from)) {
    ::WaitForSingleObject(notedEvent, 200);
  }
  if (noted.load() != 0 && got == 0) raiseSeenInterruption();
  return got;
}

int writeAll(Handle handle, const char* data, std::size_t size, std::size_t* written) {
  const HANDLE to = systemHandle(handle);
  std::size_t done = 0;
  int error = 0;
  while (done < size) {
    const std::size_t left = size - done;
    const DWORD chunk = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
    DWORD wrote = 0;
    const BOOL succeeded = ::WriteFile(to, data + done, chunk, &wrote, nullptr);
    done += wrote;
    if (succeeded == 0) {
      const DWORD failed = ::GetLastError();
      // A write that an interruption cancelled gives up, so that the
      // program can end; once it is seen, nothing cancels the failure
      // ending's writes.
      if (noted.load() != 0) markSeen();
      error = failed != 0 ? static_cast<int>(failed) : -1;
      break;
    }
  }
  if (written != nullptr) *written = done;
  return error;
}

int writeUtf8(Handle handle, std::string_view text) {
  const HANDLE to = systemHandle(handle);
  if (!isConsole(to)) return writeAll(handle, text.data(), text.size());
  const std::wstring wide = wideOfUtf8(text);
  std::size_t done = 0;
  while (done < wide.size()) {
    const std::size_t left = wide.size() - done;
    const DWORD chunk = left > 0x4000 ? 0x4000 : static_cast<DWORD>(left);
    DWORD wrote = 0;
    if (::WriteConsoleW(to, wide.data() + done, chunk, &wrote, nullptr) == 0) {
      return static_cast<int>(::GetLastError());
    }
    done += wrote;
  }
  return 0;
}

int closeHandle(Handle handle) {
  const HANDLE file = systemHandle(handle);
  if (handle > kStandardError && static_cast<std::size_t>(handle) < openFiles.size()) {
    openFiles[static_cast<std::size_t>(handle)] = nullptr;
  }
  if (::CloseHandle(file) == 0) return static_cast<int>(::GetLastError());
  return 0;
}

// The C library's words where it has a number for the error, as on the
// other systems; otherwise the system's message in the language of its
// user interface, each UTF-16
// unit as its code page 852 byte ('?' where there is none), without the
// final point and line end that Windows adds.
std::string systemMessage(int error) {
  if (const int cError = cErrorOf(static_cast<DWORD>(error)); cError != 0) return std::strerror(cError);
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return ioErrorMessage(error);
  std::string message;
  for (DWORD i = 0; i < length; ++i) {
    const bool surrogate = text[i] >= 0xD800 && text[i] <= 0xDFFF;
    message.push_back(surrogate ? '?' : cp852Byte(static_cast<char32_t>(text[i])));
  }
  ::LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                              message.back() == '.')) {
    message.pop_back();
  }
  return message;
}

// The file the process runs from, whatever name it was started by (cmd.exe
// passes "kvadrix5" when that was typed), in code page 852.
std::string_view programFileName(const char* argv0) {
  static std::string name;
  if (!name.empty()) return name;
  std::wstring path(32768, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length > 0 && length < path.size()) {
    path.resize(length);
    const std::size_t separator = path.find_last_of(L"\\/");
    for (const wchar_t unit : path.substr(separator == std::wstring::npos ? 0 : separator + 1)) {
      const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
      name.push_back(surrogate ? '?' : cp852Byte(static_cast<char32_t>(unit)));
    }
    return name;
  }
  if (argv0 == nullptr || *argv0 == '\0') return "kvadrix5.exe";
  name = argv0;
  const std::size_t separator = name.find_last_of("\\/:");
  if (separator != std::string::npos) name.erase(0, separator + 1);
  return name;
}

// Windows has no broken-pipe signal: such a write fails with an error.
void ignoreBrokenPipe() {}

void ignoreFileSizeLimit() {}

bool isTerminal(Handle handle) { return isConsole(systemHandle(handle)); }

// Each stream's console separately: typed at a console with the output in
// a file (kvadrix5.exe > out.txt), ő and ű still arrive as code page 852.
void prepareConsole() {
  if (isConsole(::GetStdHandle(STD_OUTPUT_HANDLE))) {
    savedOutputCodePage = ::GetConsoleOutputCP();
    if (savedOutputCodePage != 0) ::SetConsoleOutputCP(852);
  }
  if (isConsole(::GetStdHandle(STD_INPUT_HANDLE))) {
    savedInputCodePage = ::GetConsoleCP();
    if (savedInputCodePage != 0) ::SetConsoleCP(852);
  }
  // The closing words and the failure ending return from main.
  if (savedOutputCodePage != 0 || savedInputCodePage != 0) std::atexit(restoreConsole);
}

// A console started for the program alone lists one process; cmd.exe or
// PowerShell would be a second. Without a console the list is empty.
bool consoleClosesWithProgram() {
  DWORD processes[2];
  return ::GetConsoleProcessList(processes, 2) == 1;
}

std::string manualLine(std::string_view) {
  return "The guide: WINDOWS.txt and docs\\guide.md in the folder of the programs\n";
}

std::string_view helpForThisSystem() {
  return "In cmd.exe, from the unpacked folder:\n"
         "  kvadrix5.exe < examples\\answers.txt > out.txt\n"
         "In PowerShell: .\\kvadrix5.exe, and for an answer file\n"
         "  cmd /c \"kvadrix5.exe < examples\\answers.txt > out.txt\"\n"
         "An answer file with accented letters must be saved as code page 852.\n"
         "\n"
         "Exit status: 0 after the closing words, 1 after a failure (reported on\n"
         "standard error), 2 for an unknown option or argument, 3221225786\n"
         "(0xC000013A) when Ctrl-C, Ctrl-Break or closing the window\n"
         "interrupted the run, the transcript kept.\n"
         "\n"
         "The guide, with every question of the dialog, the data file and the\n"
         "transcript: WINDOWS.txt and the docs folder beside kvadrix5.exe\n";
}

void watchInterruptions() {
  if (::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                        &mainThread, 0, FALSE, DUPLICATE_SAME_ACCESS) == 0) {
    mainThread = nullptr;
    return;  // then the system's default ends the program
  }
  notedEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ::InitializeCriticalSection(&seeing);
  ::SetConsoleCtrlHandler(noteInterruption, TRUE);
}

void checkInterruption() {
  if (noted.load(std::memory_order_relaxed) != 0) raiseSeenInterruption();
}

void pauseForInterruption() { checkInterruption(); }

int interruption() {
  const int signal = noted.load();
  if (signal != 0) markSeen();
  return signal;
}

void tellFrontEnd(std::string_view) {}

// As the system's own handler ends a program on Ctrl-C, Ctrl-Break or a
// closing window.
void endByInterruption(int) {
  restoreConsole();
  ::ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace kvadrix5::os
