// The record and the transcript of the same run hold the same tableaux:
// every scripted session that writes a transcript is run again with
// --record; what a transcript of the record holds (the text format) is the
// transcript the run wrote, from its arithmetic line on, and every tableau
// format of the transcript is that of the record (at the transcript's four
// decimals).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export/exporter.h"
#include "export/formats.h"
#include "run/record_reader.h"
#include "tests/process_support.h"
#include "tests/session_files.h"
#include "tests/test_support.h"
#include "text/dialog_texts.h"

namespace kvadrix5::testing {
namespace {

namespace fs = std::filesystem;

// The transcripts a session leaves: its expected files that begin as a
// transcript does.
std::vector<std::string> transcriptsOf(const fs::path& session) {
  std::vector<std::string> names;
  if (!fs::exists(session / "expected_files")) return names;
  for (const auto& entry : fs::directory_iterator(session / "expected_files")) {
    if (readFile(entry.path()).starts_with(" filename: ")) names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(Sessions, TheRecordHoldsTheTableauxOfTheTranscript) {
  int compared = 0;
  for (const std::string& name : sessionNames()) {
    const fs::path session = kSessions / name;
    const std::vector<std::string> transcripts = transcriptsOf(session);
    if (transcripts.size() != 1) continue;
    SCOPED_TRACE(name);
    ScratchDirectory scratch;
    placeSessionFiles(session, scratch.path());
    std::vector<std::string> argv{KVADRIX5_BINARY, "--record", "run.jsonl"};
    for (const std::string& argument : sessionArguments(session)) argv.push_back(argument);
    const ProgramRun run =
        runProcess({.argv = argv, .directory = scratch.path(), .inputBytes = readFile(session / "input")});
    const std::string transcript = readFile(scratch.path() / transcripts[0]);
    const std::string record = readFile(scratch.path() / "run.jsonl");
    const std::size_t arithmetic = transcript.find(std::string("\r\n") + std::string(kDecimalStart));
    if (arithmetic == std::string::npos) {
      // A run that ended before its tableau was shown has an empty record.
      EXPECT_EQ(record, "");
      continue;
    }
    const std::string fromArithmetic = transcript.substr(arithmetic + 2);
    const std::string ofRecord = transcriptOfRun(readRunRecord(record));
    if (run.exitStatus == 0) {
      EXPECT_EQ(ofRecord, fromArithmetic);
    } else {
      // A failed step leaves its pivot record in the transcript, and no
      // line in the record.
      EXPECT_TRUE(fromArithmetic.starts_with(ofRecord)) << ofRecord;
    }
    // Every tableau format of the transcript is that of the record.
    RunInput fromRecord = readRunInput(record);
    RunInput fromTranscript = readRunInput(transcript);
    for (const ExportFormat format : {ExportFormat::Latex, ExportFormat::Markdown, ExportFormat::Csv,
                                      ExportFormat::Html}) {
      ExportOptions options;
      options.format = format;
      EXPECT_EQ(exportRun(fromTranscript, options), exportRun(fromRecord, options));
    }
    ++compared;
  }
  EXPECT_GE(compared, 3) << "sessions with a transcript";
}

}  // namespace
}  // namespace kvadrix5::testing
