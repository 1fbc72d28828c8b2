#include "tests/test_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kvadrix5::testing {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (fs::temp_directory_path() / "kvadrix5-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string toProgramText(std::string_view utf8) {
  struct Letter {
    std::string_view utf8;
    char cp852;
  };
  static constexpr Letter kLetters[] = {
      {"á", '\xA0'}, {"é", '\x82'}, {"í", '\xA1'}, {"ó", '\xA2'}, {"ö", '\x94'},
      {"ú", '\xA3'}, {"ü", '\x81'}, {"É", '\x90'}, {"Ö", '\x99'},
  };
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    if (utf8[i] == '\n') {
      out += "\r\n";
      ++i;
      continue;
    }
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out += utf8[i++];
      continue;
    }
    bool known = false;
    for (const Letter& letter : kLetters) {
      if (utf8.substr(i, letter.utf8.size()) == letter.utf8) {
        out += letter.cp852;
        i += letter.utf8.size();
        known = true;
        break;
      }
    }
    if (!known) throw std::runtime_error("no code page 852 letter for byte at " + std::to_string(i));
  }
  return out;
}

ProgramRun runProgram(const std::string& program, const fs::path& workingDirectory,
                      const std::string& input, const std::vector<std::string>& arguments) {
  const fs::path inputPath = workingDirectory / ".stdin";
  const fs::path outputPath = workingDirectory / ".stdout";
  const fs::path errorPath = workingDirectory / ".stderr";
  writeFile(inputPath, input);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int in = ::open(inputPath.c_str(), O_RDONLY);
    const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || ::chdir(workingDirectory.c_str()) != 0) ::_exit(127);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ProgramRun run;
  run.standardOutput = readFile(outputPath);
  run.standardError = readFile(errorPath);
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  fs::remove(inputPath);
  fs::remove(outputPath);
  fs::remove(errorPath);
  return run;
}

MeasuredRun runProgramWith(const std::string& program, const fs::path& workingDirectory,
                           const ProgramStreams& streams) {
  const fs::path outputPath =
      streams.output.empty() ? workingDirectory / ".stdout" : streams.output;
  const fs::path errorPath = workingDirectory / ".stderr";
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : streams.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int out = streams.outputFd >= 0
                        ? ::dup(streams.outputFd)
                        : ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::chdir(workingDirectory.c_str()) != 0) ::_exit(127);
    if (streams.input >= 0) {
      ::dup2(streams.input, STDIN_FILENO);
    } else {
      ::close(STDIN_FILENO);
    }
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::close(out);
    ::close(err);
    ::signal(SIGPIPE, SIG_DFL);
    if (streams.timeLimitSeconds > 0) ::alarm(streams.timeLimitSeconds);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  MeasuredRun measured;
  measured.peakResidentKilobytes = usage.ru_maxrss;
  ProgramRun& run = measured.run;
  if (streams.output.empty() && streams.outputFd < 0) {
    run.standardOutput = readFile(outputPath);
    fs::remove(outputPath);
  }
  run.standardError = readFile(errorPath);
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  fs::remove(errorPath);
  return measured;
}

}  // namespace kvadrix5::testing
