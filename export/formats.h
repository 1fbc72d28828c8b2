// The formats kvadrix5-export writes: the transcript as UTF-8 text, and the
// chosen tableaux as LaTeX, Markdown, CSV or an HTML page. Every format is
// UTF-8 with LF line ends (CR LF on request); in each, the pivot of the next
// step is marked in the tableau that it is taken in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "export/selection.h"
#include "record/run_record.h"
#include "run/value_text.h"

namespace kvadrix5 {

enum class ExportFormat { Text, Latex, Markdown, Csv, Html };

struct ExportOptions {
  ExportFormat format = ExportFormat::Text;
  std::string steps = "all";       // a step list (parseStepList)
  int decimals = kTranscriptDecimals;
  bool standalone = false;         // LaTeX: a whole document for pdflatex
  bool crlf = false;               // CR LF line ends in place of LF
  char separator = ',';            // CSV: ',' or ';', and with ';' decimal commas
};

// A transcript (code page 852, as the program writes it) in UTF-8, each CR
// LF turned into LF, or kept with crlf.
std::string transcriptAsUtf8(std::string_view transcript, bool crlf);

// What a transcript of the run holds from its arithmetic line to its end,
// in the program's own bytes (code page 852, CR LF): the record knows
// neither the file names nor the comment of the lines before.
std::string transcriptOfRun(const RunRecord& run);

// The tableaux in one of the tableau formats, with LF line ends.
std::string latexTableaux(const RunRecord& run, const std::vector<ShownTableau>& shown,
                          const ExportOptions& options);
std::string markdownTableaux(const RunRecord& run, const std::vector<ShownTableau>& shown,
                             const ExportOptions& options);
std::string csvTableaux(const RunRecord& run, const std::vector<ShownTableau>& shown,
                        const ExportOptions& options);
std::string htmlTableaux(const RunRecord& run, const std::vector<ShownTableau>& shown,
                         const ExportOptions& options);

// Every LF of the text as CR LF.
std::string withCrLf(std::string_view text);

}  // namespace kvadrix5
