/*
 * Runs a child program with its input from a file in the given directory, its output sent to NUL
 * and its errors to this process's standard error. The arguments are joined into one command line,
 * each quoted so that the child's C runtime splits them back. The call blocks until the child
 * ends.
 */
#include <windows.h>

#include "exercise/program_run.h"

namespace kvadrix5 {

std::string programBeside(const char*, const std::string& name) {
  char path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A path that does not fit is cut and the buffer size returned, so MAX_PATH means an incomplete
  // path.
  if (length == 0 || length == MAX_PATH) return "";
  const std::string self(path, length);
  return self.substr(0, self.find_last_of("\\/") + 1) + name + ".exe";
}

namespace {

// One argument as the C runtime splits a command line: quoted, with the
// backslashes before a quote doubled.
std::string quoted(const std::string& arg) {
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // With one backslash before a quote, 2 * 1 + 1 = 3 are written and then the quote; before
    // another character the one stays single.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

}  // namespace

int runInDirectory(const std::string& program, const std::vector<std::string>& args, const std::string& directory,
                   const std::string& input) {
  std::string commandLine;
  for (const std::string& arg : args) commandLine += (commandLine.empty() ? "" : " ") + quoted(arg);
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const std::string inputPath = directory + "\\" + input;
  HANDLE in = ::CreateFileA(inputPath.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE out = ::CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) {
    if (in != INVALID_HANDLE_VALUE) ::CloseHandle(in);
    if (out != INVALID_HANDLE_VALUE) ::CloseHandle(out);
    return -1;
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  // The child inherits its own copies of in and out, so this process can close its handles whether
  // or not the start succeeded.
  const BOOL started = ::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        directory.c_str(), &startup, &process);
  ::CloseHandle(in);
  ::CloseHandle(out);
  if (!started) return -1;
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  return static_cast<int>(code);
}

}  // namespace kvadrix5
