// The companion's bridge: runs the program as a child joined by pipes and
// converts everything between them and this process's own standard streams.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvadrix5 {

// Starts `program` with the arguments `args` (args[0] included) and, until
// it ends, passes its standard output and standard error on to this
// process's own, code page 852 to UTF-8, as soon as bytes arrive, and this
// process's standard input to the child, UTF-8 to code page 852; the end of
// that input closes the child's input. Returns the child's exit status; 1
// when this process's own standard output is closed or fails (said on
// standard error), also when its reader goes away after the child has
// written everything. A child ended by a signal ends this process by the
// same signal, so that a calling shell stops as it would for the program
// itself; once the child has ended so, a write to this process's own
// output that waits (its reader has stopped) is given up, and so it is
// when the child has ended at all and this process has been sent a
// signal, which then ends it. When the child cannot be started, writes why
// on standard error and returns 127. On Linux the child ends (as by
// SIGHUP) when this process does, however it ends.
int bridgeChild(const std::string& program, const std::vector<std::string>& args);

// Writes the companion's own text (its help, its version) to standard
// output: 0, or 1 after saying on standard error why the write failed.
int writeOwnOutput(std::string_view text);

// One line on standard error: "kvadrix5-utf8: " and the text.
void reportLine(std::string_view text);

}  // namespace kvadrix5
