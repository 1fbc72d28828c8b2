// Where the companion's executable file is.
#pragma once

#include <string>

namespace kvadrix5 {

// The absolute path of the executable this process runs, with every
// symlink resolved: as the system names it (/proc/self/exe on Linux,
// _NSGetExecutablePath on macOS), whatever name it was started under.
// Elsewhere from that name (argv[0]): a name with a slash is a path from
// the current directory; a bare name is looked up in PATH as the shell
// looked it up, the first executable file of that name. Empty, with errno
// set, when it cannot be found.
std::string ownExecutablePath(const char* argv0);

}  // namespace kvadrix5
