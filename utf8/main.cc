// kvadrix5-utf8: runs kvadrix5 from its own directory for a UTF-8 terminal.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "utf8/bridge.h"

int main(int argc, char** argv) {
  std::string self(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= self.size()) {
    if (length > 0) errno = ENAMETOOLONG;
    const std::string message =
        std::string("kvadrix5-utf8: cannot find its own directory: ") + std::strerror(errno) + "\n";
    (void)!::write(STDERR_FILENO, message.data(), message.size());
    return 127;
  }
  self.resize(static_cast<std::size_t>(length));
  const std::string program = self.substr(0, self.rfind('/') + 1) + "kvadrix5";

  std::vector<std::string> args{program};
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return kvadrix5::bridgeChild(program, args);
}
