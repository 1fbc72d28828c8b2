// kvadrix5-export: a run of kvadrix5 (a transcript or a run record) as
// UTF-8 text, LaTeX, Markdown, CSV or an HTML page.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command/reply.h"
#include "export/export_command_line.h"
#include "export/exporter.h"
#include "os/os.h"
#include "run/run_stream.h"
#include "run/unusable.h"

namespace {
constexpr std::string_view kProgram = "kvadrix5-export";
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> given = kvadrix5::os::commandLineArguments(argc, argv);
  const std::vector<std::string_view> arguments(given.begin(), given.end());
  const kvadrix5::ExportCommand command = kvadrix5::parseExportCommandLine(arguments);
  if (!command.run) return kvadrix5::writeReply(command.reply, kProgram);
  kvadrix5::os::ignoreBrokenPipe();
  // Written as it is read, in pieces of about 64 KiB; a write that fails
  // ends the reading.
  struct OutputLost {};
  std::string pending;
  const auto flush = [&] {
    if (kvadrix5::writeReply({std::exchange(pending, std::string()), false, 0}, kProgram) != 0) throw OutputLost{};
  };
  try {
    kvadrix5::RunStream stream = kvadrix5::RunStream::ofFile(command.file, kProgram);
    kvadrix5::exportStream(stream, command.options, [&](std::string_view piece) {
      pending += piece;
      if (pending.size() >= std::size_t{1} << 16) flush();
    });
    flush();
    return 0;
  } catch (const kvadrix5::UnusableInput& unusable) {
    return kvadrix5::reportUnusable(kProgram, unusable);
  } catch (const OutputLost&) {
    return 1;
  }
}
