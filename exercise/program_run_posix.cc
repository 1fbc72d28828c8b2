/*
 * Runs a child program with its standard input read from a file and its standard output discarded,
 * waits for it and folds the outcome into one int: the exit status, 128 plus the signal that ended
 * it, or -1 when it could not be run.
 */
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "exercise/program_run.h"
#include "utf8/own_path.h"

namespace kvadrix5 {

std::string programBeside(const char* argv0, const std::string& name) {
  const std::string self = ownExecutablePath(argv0);
  if (self.empty()) return "";
  return self.substr(0, self.rfind('/') + 1) + name;
}

int runInDirectory(const std::string& program, const std::vector<std::string>& args, const std::string& directory,
                   const std::string& input) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    // Only calls that are safe between fork and exec.
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    // Opened after the chdir, so a relative input path is taken from directory.
    const int in = ::open(input.c_str(), O_RDONLY);
    const int out = ::open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0) ::_exit(127);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  const int code = WEXITSTATUS(status);
  // The child's own failures before or at execv come back as 127.
  return code == 127 ? -1 : code;
}

}  // namespace kvadrix5
