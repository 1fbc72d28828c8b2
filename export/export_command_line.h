// kvadrix5-export's command line:
//   kvadrix5-export [--format F] [--steps LIST] [--decimals N] [--standalone]
//                   [--crlf] [--separator C] [FILE]
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "command/reply.h"
#include "export/formats.h"

namespace kvadrix5 {

struct ExportCommand {
  bool run = false;        // false: `reply` answers the command line
  CommandReply reply;      // the help, the version or the refusal (status 2)
  ExportOptions options;
  std::string file = "-";  // "-": standard input
};

// Reads the arguments after the program name, left to right, as kvadrix5
// reads its own: the first of --help, -h, --version or an argument that is
// refused decides at once. An option's value follows it ("--format latex")
// or is joined to it ("--format=latex"); "--" ends the options. An option
// that does not apply to the format is refused too.
ExportCommand parseExportCommandLine(const std::vector<std::string_view>& arguments);

}  // namespace kvadrix5
