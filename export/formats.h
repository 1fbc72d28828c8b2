// The formats kvadrix5-export writes: the transcript as UTF-8 text, and the
// chosen tableaux as LaTeX, Markdown, CSV or an HTML page. Every format is
// UTF-8 with LF line ends (CR LF on request); in each, the pivot of the next
// step is marked in the tableau that it is taken in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "assist/assist.h"
#include "run/language.h"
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
  bool readOff = false;            // the assistant's line under each tableau (LaTeX, Markdown, HTML)
  AssistOptions assist;            // its view: the basis exchange, or the LP with its layout
  Language language = Language::English;  // of the captions and the page's texts
};

// A transcript (code page 852, as the program writes it) in UTF-8, each CR
// LF turned into LF, or kept with crlf.
std::string transcriptAsUtf8(std::string_view transcript, bool crlf);

// What a transcript of the run holds from its arithmetic line to its end,
// in the program's own bytes (code page 852, CR LF): the record knows
// neither the file names nor the comment of the lines before.
std::string transcriptOfRun(const RunRecord& run);

// The same one tableau at a time: from the arithmetic line to the entered
// rows, and one step's pivot record and rows, so that a run's text may be
// written as it is read.
std::string transcriptOfEntered(ArithmeticMode arithmetic, const RecordedTableau& entered);
std::string transcriptOfStep(ArithmeticMode arithmetic, const RecordedStep& step);

// The tableaux in one of the tableau formats, with LF line ends.
std::string latexTableaux(const RunRecord& run, const std::vector<ShownTableau>& shown,
                          const ExportOptions& options);
std::string markdownTableaux(const RunRecord& run, const std::vector<ShownTableau>& shown,
                             const ExportOptions& options);
std::string csvTableaux(const RunRecord& run, const std::vector<ShownTableau>& shown,
                        const ExportOptions& options);
std::string htmlTableaux(const RunRecord& run, const std::vector<ShownTableau>& shown,
                         const ExportOptions& options);

// The pieces of the LaTeX format, for documents of other programs: a label
// as math ("A12" as \mathrm{A}_{12}), the beginning of a whole document
// (A4 landscape, for pdflatex with the base packages) and its end, and one
// tableau with its caption under it, shrunk to the line's width when
// shrinkWide (a whole document's) and wider than the line.
std::string latexLabel(const std::string& label);
std::string latexDocumentStart();
std::string latexDocumentEnd();
std::string latexTableauBlock(const RunRecord& run, const ShownTableau& shown, int decimals, bool shrinkWide,
                              Language language = Language::English);

// Every LF of the text as CR LF.
std::string withCrLf(std::string_view text);

}  // namespace kvadrix5
