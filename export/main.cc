// kvadrix5-export: a run of kvadrix5 (a transcript or a run record) as
// UTF-8 text, LaTeX, Markdown, CSV or an HTML page.
#include <string_view>
#include <vector>

#include "command/reply.h"
#include "export/export_command_line.h"
#include "export/exporter.h"
#include "os/os.h"
#include "run/run_input.h"
#include "run/unusable.h"

namespace {
constexpr std::string_view kProgram = "kvadrix5-export";
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const kvadrix5::ExportCommand command = kvadrix5::parseExportCommandLine(arguments);
  if (!command.run) return kvadrix5::writeReply(command.reply, kProgram);
  kvadrix5::os::ignoreBrokenPipe();
  try {
    const std::string text = kvadrix5::exportRun(kvadrix5::readRunFile(command.file, kProgram), command.options);
    return kvadrix5::writeReply({text, false, 0}, kProgram);
  } catch (const kvadrix5::UnusableInput& unusable) {
    return kvadrix5::reportUnusable(kProgram, unusable);
  }
}
