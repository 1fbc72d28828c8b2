/*
 * Words the refusals in one shared form and writes a finished reply to the stream it names. The
 * reply's own status is returned only when the whole text was written.
 */
#include "command/reply.h"

#include "os/os.h"

namespace kvadrix5 {

std::string usageRefusal(std::string_view program, std::string_view what) {
  return std::string(program) + ": " + std::string(what) + " (try '" + std::string(program) + " --help')\n";
}

std::string argumentRefusal(std::string_view program, std::string_view argument) {
  const bool looksLikeOption = argument.starts_with('-');
  return usageRefusal(program, (looksLikeOption ? "unknown option '" : "unexpected argument '") +
                                   std::string(argument) + "'");
}

int writeReply(const CommandReply& reply, std::string_view program) {
  const os::Handle stream = reply.toStandardError ? os::kStandardError : os::kStandardOutput;
  if (os::writeAll(stream, reply.text.data(), reply.text.size()) != 0) {
    // When standard error itself fails, no stream is left to say so, and the status alone tells.
    if (!reply.toStandardError) {
      const std::string lost = std::string(program) + ": cannot write to standard output\n";
      os::writeAll(os::kStandardError, lost.data(), lost.size());
    }
    return 1;
  }
  return reply.exitStatus;
}

}  // namespace kvadrix5
