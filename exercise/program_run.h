// The companion runs the kvadrix5 beside it, one run per exercise, so that
// every solution is the program's own.
#pragma once

#include <string>
#include <vector>

namespace kvadrix5 {

// The path of the program `name` in this executable's own directory; empty
// when this executable cannot be found.
std::string programBeside(const char* argv0, const std::string& name);

// Runs `program` with `args` (args[0] included) in `directory`, its
// standard input the file `input` there, its screen (standard output)
// discarded and its standard error this process's own. The exit status,
// 128 + the signal's number when a signal ended it, or -1 when it could not
// be started.
int runInDirectory(const std::string& program, const std::vector<std::string>& args, const std::string& directory,
                   const std::string& input);

}  // namespace kvadrix5
