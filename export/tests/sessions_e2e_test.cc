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
#include "run/run_input.h"
#include "run/run_stream.h"
#include "record/transcript_reader.h"
#include "run/unusable.h"
#include "tests/process_support.h"
#include "tests/session_files.h"
#include "tests/test_support.h"
#include "text/cp852.h"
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

// The sessions that leave exactly one transcript.
std::vector<std::string> sessionsWithOneTranscript() {
  std::vector<std::string> names;
  for (const std::string& name : sessionNames()) {
    if (transcriptsOf(kSessions / name).size() == 1) names.push_back(name);
  }
  return names;
}

// One of those sessions run again in scratch with --record run.jsonl: its
// exit status, its transcript and the record.
struct RecordedSession {
  int exitStatus = 0;
  std::string transcript;
  std::string record;
};

RecordedSession runWithRecord(const std::string& name, const ScratchDirectory& scratch) {
  const fs::path session = kSessions / name;
  const std::string transcriptName = transcriptsOf(session).at(0);
  placeSessionFiles(session, scratch.path());
  std::vector<std::string> argv{KVADRIX5_BINARY, "--record", "run.jsonl"};
  for (const std::string& argument : sessionArguments(session)) argv.push_back(argument);
  const ProgramRun run =
      runProcess({.argv = argv, .directory = scratch.path(), .inputBytes = readFile(session / "input")});
  return {run.exitStatus, readFile(scratch.path() / transcriptName), readFile(scratch.path() / "run.jsonl")};
}

std::string withCrLf(const std::string& lf) {
  std::string crlf;
  for (const char c : lf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

// The run read, or the refusal in place of its transcript.
RunInput readOrRefusal(const std::string& bytes) {
  try {
    return readRunInput(bytes);
  } catch (const UnusableInput& unusable) {
    RunInput refused;
    refused.stoppedAt = "refused: " + unusable.message;
    return refused;
  }
}

// Every session's transcript is read alike in the forms it takes on the
// way: as the program writes it (code page 852, CR LF), as iconv and the
// text export write it (UTF-8), with LF line ends, with a byte order mark.
TEST(Sessions, ATranscriptIsReadInCodePage852OrUtf8WithCrLfOrLf) {
  int compared = 0;
  for (const std::string& name : sessionNames()) {
    for (const std::string& transcript : transcriptsOf(kSessions / name)) {
      SCOPED_TRACE(name + "/" + transcript);
      // The expected files are kept in UTF-8 with LF line ends.
      const std::string utf8 = readFile(kSessions / name / "expected_files" / transcript);
      Utf8Decoder decoder;
      std::string cp852;
      appendUtf8AsCp852(decoder, cp852, utf8);
      finishUtf8(decoder, cp852);
      const RunInput written = readOrRefusal(withCrLf(cp852));
      for (const std::string& form : {utf8, withCrLf(utf8), cp852, "\xEF\xBB\xBF" + utf8}) {
        const RunInput read = readOrRefusal(form);
        EXPECT_EQ(read.run, written.run);
        EXPECT_EQ(read.stoppedAt, written.stoppedAt);
        EXPECT_EQ(read.transcript, written.transcript);
      }
      if (!written.stoppedAt.starts_with("refused")) ++compared;
    }
  }
  EXPECT_GE(compared, 5) << "transcripts read";
}

TEST(Sessions, TheRecordHoldsTheTableauxOfTheTranscript) {
  int compared = 0;
  for (const std::string& name : sessionsWithOneTranscript()) {
    SCOPED_TRACE(name);
    ScratchDirectory scratch;
    const RecordedSession run = runWithRecord(name, scratch);
    const std::string& transcript = run.transcript;
    const std::string& record = run.record;
    const std::size_t arithmetic = transcript.find(std::string("\r\n") + std::string(kDecimalStart));
    if (arithmetic == std::string::npos) {
      // A run that ended before its tableau was shown has an empty record.
      EXPECT_EQ(record, "");
      continue;
    }
    const std::string fromArithmetic = transcript.substr(arithmetic + 2);
    const std::string ofRecord = transcriptOfRun(readRunRecord(record).run);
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

// What a reader made of a run: its tableaux with their pivots, where it
// stopped, or its refusal.
struct Reading {
  RunRecord run;
  std::string stoppedAt;
  friend bool operator==(const Reading&, const Reading&) = default;
};

// The whole-text readers, which take the bytes apart themselves.
Reading wholeReading(const std::string& bytes) {
  try {
    if (isRunRecord(bytes)) {
      RecordReading reading = readRunRecord(bytes);
      return {std::move(reading.run), std::move(reading.stoppedAt)};
    }
    TranscriptReading reading = readTranscript(bytes);
    if (reading.tableaux == 0) return {{}, "refused"};
    return {std::move(reading.record), std::move(reading.error)};
  } catch (const UnusableInput&) {
    return {{}, "refused"};
  }
}

Reading streamReading(RunStream stream) {
  Reading reading;
  reading.run = runOfStream(stream);
  reading.stoppedAt = stream.stoppedAt();
  return reading;
}

Reading streamReadingOf(const std::string& bytes) {
  try {
    return streamReading(RunStream::ofBytes(bytes));
  } catch (const UnusableInput&) {
    return {{}, "refused"};
  }
}

Reading streamReadingOfFile(const fs::path& file) {
  try {
    return streamReading(RunStream::ofFile(file.string(), ""));
  } catch (const UnusableInput&) {
    return {{}, "refused"};
  }
}

// Every session's record and transcript, whole and cut short at many
// places (inside lines and at their ends), one line of each longer than the
// pieces the stream reads a file in: the stream hands on the tableaux the
// whole-text readers read, stops where they stop, and refuses what they
// refuse, from bytes in memory and from a file; skipped to a step, it holds
// that step's tableau; and every export of the stream is the export of the
// whole run.
TEST(Sessions, TheStreamReadsWhatTheWholeReadersRead) {
  int compared = 0;
  for (const std::string& name : sessionsWithOneTranscript()) {
    SCOPED_TRACE(name);
    ScratchDirectory scratch;
    const RecordedSession run = runWithRecord(name, scratch);
    const std::string& transcript = run.transcript;
    const std::string& record = run.record;
    if (record.empty()) continue;
    // JSON allows blanks between values, and a transcript's remark (its
    // eleventh line) is any text: both made longer than a piece of 128 KiB.
    std::string paddedRecord = record;
    paddedRecord.insert(1, std::string(140000, ' '));
    std::string longRemark = transcript;
    std::size_t remark = 0;
    for (int line = 1; line < 11; ++line) remark = longRemark.find("\r\n", remark) + 2;
    longRemark.insert(remark, std::string(140000, 'x'));
    // A tool's blank lines after the last line are no steps, and blanks
    // after a line cut short are no part of it.
    const std::string blankTail = record + "\n \r\n\n";
    const std::string cutThenBlanks = record.substr(0, record.size() / 2) + std::string(300, ' ');
    for (const std::string& whole : {record, paddedRecord, blankTail, cutThenBlanks, transcript, longRemark}) {
      std::vector<std::size_t> cuts;
      for (std::size_t end = 0; end <= whole.size(); end += 1 + whole.size() / 61) cuts.push_back(end);
      for (std::size_t end = whole.find('\n'); end != std::string::npos; end = whole.find('\n', end + 1)) {
        cuts.push_back(end);
        cuts.push_back(end + 1);
      }
      cuts.push_back(whole.size());
      for (const std::size_t end : cuts) {
        const std::string bytes = whole.substr(0, end);
        SCOPED_TRACE(end);
        const Reading expected = wholeReading(bytes);
        EXPECT_EQ(streamReadingOf(bytes), expected);
        if (expected.stoppedAt == "refused") continue;
        // Skipped to a step, the stream has the tableau read to it.
        const int last = static_cast<int>(expected.run.steps.size());
        for (const int step : {0, 1, 2, 3, last - 1, last, last + 1}) {
          if (step < 0) continue;
          RunStream stream = RunStream::ofBytes(bytes);
          const bool reached = stream.skipTo(step);
          EXPECT_EQ(reached, step <= last) << step;
          if (!reached) continue;
          EXPECT_EQ(stream.tableau(), step == 0 ? expected.run.entered
                                                : expected.run.steps[static_cast<std::size_t>(step - 1)].after);
          if (step > 0) EXPECT_EQ(stream.pivot(), expected.run.steps[static_cast<std::size_t>(step - 1)].pivot);
        }
      }
      writeFile(scratch.path() / "run.file", whole);
      EXPECT_EQ(streamReadingOfFile(scratch.path() / "run.file"), wholeReading(whole));
      const RunInput input = readOrRefusal(whole);
      if (input.stoppedAt.starts_with("refused")) continue;
      for (const ExportFormat format : {ExportFormat::Text, ExportFormat::Latex, ExportFormat::Markdown,
                                        ExportFormat::Csv, ExportFormat::Html}) {
        for (const std::string steps : {"all", "0", "1-", "1,0", "0,0-1"}) {
          ExportOptions options;
          options.format = format;
          options.steps = format == ExportFormat::Text ? "all" : steps;
          options.standalone = format == ExportFormat::Latex;
          std::string expected;
          try {
            expected = exportRun(input, options);
          } catch (const UnusableInput& unusable) {
            expected = "refused: " + unusable.message;
          }
          std::string streamed;
          try {
            RunStream stream = RunStream::ofBytes(whole);
            exportStream(stream, options, [&](std::string_view piece) { streamed += piece; });
          } catch (const UnusableInput& unusable) {
            EXPECT_EQ(streamed, "") << "written before the refusal";
            streamed = "refused: " + unusable.message;
          }
          EXPECT_EQ(streamed, expected) << steps;
        }
      }
    }
    ++compared;
  }
  EXPECT_GE(compared, 3) << "sessions with a transcript";
}

// A transcript's scientific cells (from 1.3E+0036 on) stand in every
// tableau as it wrote them, whether the run is exported as it is read or
// read whole first.
TEST(SessionsE2e, ATranscriptsScientificCellsAreExportedAsWritten) {
  std::string transcript = toProgramText(readFile(kSessions / "keyboard_decimal" / "expected_files" / "t.txt"));
  int rows = 0;
  for (std::size_t line = 0; line < transcript.size(); line = transcript.find("\r\n", line) + 2) {
    if (transcript.compare(line + 3, 1, "|") == 0) {
      transcript.replace(line + 4, 11, rows % 2 == 0 ? " 1.3E+0036 " : "-2.7E+0040 ");
      ++rows;
    }
    if (transcript.find("\r\n", line) == std::string::npos) break;
  }
  ASSERT_GE(rows, 6);
  RunInput input;
  input.run = readTranscript(transcript).record;
  input.transcript = transcript;
  for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::Markdown}) {
    ExportOptions options;
    options.format = format;
    std::string streamed;
    RunStream stream = RunStream::ofBytes(transcript);
    exportStream(stream, options, [&](std::string_view piece) { streamed += piece; });
    EXPECT_EQ(streamed, exportRun(input, options));
    int shown = 0;
    for (std::size_t at = streamed.find("E+00"); at != std::string::npos; at = streamed.find("E+00", at + 1)) {
      EXPECT_TRUE(streamed.compare(at - 3, 9, "1.3E+0036") == 0 || streamed.compare(at - 3, 9, "2.7E+0040") == 0);
      ++shown;
    }
    EXPECT_EQ(shown, rows);
  }
}

}  // namespace
}  // namespace kvadrix5::testing
