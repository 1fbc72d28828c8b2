#include "export/exporter.h"

#include "run/unusable.h"

namespace kvadrix5 {

namespace {

std::string tableauText(const RunRecord& run, const std::vector<ShownTableau>& shown,
                        const ExportOptions& options) {
  switch (options.format) {
    case ExportFormat::Latex: return latexTableaux(run, shown, options);
    case ExportFormat::Markdown: return markdownTableaux(run, shown, options);
    case ExportFormat::Csv: return csvTableaux(run, shown, options);
    case ExportFormat::Html: return htmlTableaux(run, shown, options);
    case ExportFormat::Text: break;
  }
  return {};
}

}  // namespace

std::string exportRun(const RunInput& input, const ExportOptions& options) {
  const RunRecord& run = input.run;
  if (options.format == ExportFormat::Text) {
    return transcriptAsUtf8(input.transcript.empty() ? transcriptOfRun(run) : input.transcript, options.crlf);
  }
  // A value read back from a transcript is known to its decimals only:
  // rounding it to fewer would round it twice.
  if (run.arithmetic == ArithmeticMode::Decimal && run.decimalsKnown >= 0 && options.decimals != run.decimalsKnown) {
    raiseUnusable("a transcript holds " + std::to_string(run.decimalsKnown) +
                  " decimals; --decimals is for a run record");
  }
  const std::vector<int> steps = parseStepList(options.steps, static_cast<int>(run.steps.size()));
  const std::string text = tableauText(run, shownTableaux(run, steps), options);
  return options.crlf ? withCrLf(text) : text;
}

}  // namespace kvadrix5
