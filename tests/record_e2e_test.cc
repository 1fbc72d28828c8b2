// The real program with --record: every session writes the same bytes with
// the option as without it, and the record holds one line per tableau
// shown; a record that cannot be created ends the run before the dialog;
// an interruption leaves the lines of the steps shown. The record's JSON
// itself is checked by Python's json module (tests/record_json_test.py).
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/process_support.h"
#include "tests/session_files.h"
#include "tests/test_support.h"
#include "tests/tested_program.h"

namespace fs = std::filesystem;

namespace kvadrix5::testing {
namespace {

const std::string kRecordName = "r.jsonl";

struct SessionRun {
  ProgramRun run;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes; the record apart
  std::string record;
  bool recorded = false;
};

// The session in a scratch directory of its own, with `extra` after its
// arguments.
SessionRun runSession(const fs::path& session, const std::vector<std::string>& extra) {
  ScratchDirectory scratch;
  placeSessionFiles(session, scratch.path());
  std::vector<std::string> argv{KVADRIX5_BINARY};
  for (const std::string& argument : sessionArguments(session)) argv.push_back(argument);
  argv.insert(argv.end(), extra.begin(), extra.end());
  SessionRun result;
  result.run = runProcess({.argv = argv, .directory = scratch.path(), .inputBytes = readFile(session / "input")});
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(scratch.path())) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    if (path.filename() == kRecordName) {
      result.record = readFile(path);
      result.recorded = true;
    } else {
      result.files.emplace_back(path.filename().string(), readFile(path));
    }
  }
  return result;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class RecordedSession : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordedSession, WritesTheSameBytesAndOneLinePerShownTableau) {
  const fs::path session = kSessions / GetParam();
  const SessionRun plain = runSession(session, {});
  const SessionRun recorded = runSession(session, {"--record", kRecordName});
  EXPECT_EQ(recorded.run.standardOutput, plain.run.standardOutput);
  EXPECT_EQ(recorded.run.standardError, plain.run.standardError);
  EXPECT_EQ(recorded.run.exitStatus, plain.run.exitStatus);
  EXPECT_EQ(recorded.files, plain.files);
  EXPECT_FALSE(plain.recorded);
  ASSERT_TRUE(recorded.recorded);

  const std::string& screen = plain.run.standardOutput;
  const std::size_t shown = occurrences(screen, toProgramText(" Az eredeti táblázat :\n")) +
                            occurrences(screen, toProgramText(" A táblázat a(z) "));
  const std::string& record = recorded.record;
  EXPECT_EQ(occurrences(record, "\n"), shown);
  EXPECT_TRUE(record.empty() || record.ends_with("}\n"));
  std::istringstream lines(record);
  int step = 0;
  for (std::string line; std::getline(lines, line); ++step) {
    const std::string start = "{\"format\":\"kvadrix5-record\",\"version\":1,\"arithmetic\":\"";
    EXPECT_TRUE(line.starts_with(start)) << line;
    EXPECT_NE(line.find("\",\"step\":" + std::to_string(step) + ","), std::string::npos) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, RecordedSession, ::testing::ValuesIn(sessionNames()),
                         [](const auto& info) { return info.param; });

TEST(RecordOption, AFileThatCannotBeCreatedEndsTheRunBeforeTheDialog) {
  ScratchDirectory scratch;
  const ProgramRun run = runProcess({.argv = {KVADRIX5_BINARY, "--record", "missing/r.jsonl"},
                                     .directory = scratch.path(),
                                     .inputBytes = readFile(kSessions / "keyboard_decimal" / "input")});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(run.standardError, "Exception InOutError in module " + testedProgramName() +
                                   " at 000A0001.\r\nInvalid filename.\r\n\r\n");
  EXPECT_TRUE(fs::is_empty(scratch.path()));
}

// A file that is not a record is never emptied, and a record never goes
// where the dialog's screen goes: both refused before the dialog.
TEST(RecordOption, NeverEmptiesAFileThatIsNotARecordNorWritesIntoTheScreen) {
  const std::string input = readFile(kSessions / "keyboard_decimal" / "input");
  const std::string data = "2\r\n2\r\n1 2\r\n3 4\r\n";
  {
    ScratchDirectory scratch;
    writeFile(scratch.path() / "data.txt", data);
    const ProgramRun run = runProcess(
        {.argv = {KVADRIX5_BINARY, "--record", "data.txt"}, .directory = scratch.path(), .inputBytes = input});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(run.standardError, "kvadrix5: data.txt holds something other than a run record; it is left as it is\n");
    EXPECT_EQ(readFile(scratch.path() / "data.txt"), data);
  }
  // An earlier record, a record cut short inside its first key, an empty
  // file: written over.
  for (const std::string& earlier : {std::string(R"({"format":"kvadrix5-record","version":1})" "\n"),
                                     std::string(R"({"format":"kvadr)"), std::string()}) {
    SCOPED_TRACE(earlier);
    ScratchDirectory scratch;
    writeFile(scratch.path() / kRecordName, earlier);
    const ProgramRun run = runProcess(
        {.argv = {KVADRIX5_BINARY, "--record", kRecordName}, .directory = scratch.path(), .inputBytes = input});
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(occurrences(readFile(scratch.path() / kRecordName), "\n"), 3u);
  }
  if (testedProgramIsForWindows()) return;  // no /dev/stdout
  ScratchDirectory scratch;
  const ProgramRun run = runProcess(
      {.argv = {KVADRIX5_BINARY, "--record", "/dev/stdout"}, .directory = scratch.path(), .inputBytes = input});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(run.standardError,
            "kvadrix5: /dev/stdout is where the dialog is written; the run record needs a file of its own\n");
}

// A name typed for the transcript or a data file that is the record's own
// file cannot be opened: in an answer file the run ends with the failure
// ending, at the keyboard the name is asked again; the record is never
// emptied or mixed with the transcript.
TEST(RecordOption, ATypedNameThatIsTheRecordCannotBeOpened) {
  const std::string data = "2\r\n2\r\n2 1\r\n1 3\r\n";
  const auto answers = [](const std::string& transcript, const std::string& dataFile) {
    return "n\ni\n" + transcript + "\nFirst example\ni\n" + dataFile + "\nt\ne\n2\n1\ny\n1\n2\nn\n";
  };
  for (const auto& [transcript, dataFile] : {std::pair<std::string, std::string>{kRecordName, "data.txt"},
                                             std::pair<std::string, std::string>{"t.txt", kRecordName}}) {
    SCOPED_TRACE(transcript + " " + dataFile);
    ScratchDirectory scratch;
    writeFile(scratch.path() / "data.txt", data);
    const ProgramRun run = runProcess({.argv = {KVADRIX5_BINARY, "--record", kRecordName},
                                       .directory = scratch.path(),
                                       .inputBytes = answers(transcript, dataFile)});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.standardError.find("File access denied"), std::string::npos) << run.standardError;
    EXPECT_EQ(readFile(scratch.path() / kRecordName), "");
  }
  ScratchDirectory scratch;
  writeFile(scratch.path() / "data.txt", data);
  const std::string typed = "n\ni\n" + kRecordName + "\nt.txt\nFirst example\ni\n" + kRecordName +
                            "\ndata.txt\nt\ne\n2\n1\ny\n1\n2\nn\n";
  const ProgramRun run = runProcess({.argv = {KVADRIX5_BINARY, "--interactive", "--record", kRecordName},
                                     .directory = scratch.path(),
                                     .inputBytes = typed});
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(occurrences(run.standardOutput, "(File is the run record), adja meg "), 2u) << run.standardOutput;
  const std::string record = readFile(scratch.path() / kRecordName);
  EXPECT_TRUE(record.starts_with(R"({"format":"kvadrix5-record")")) << record;
  // The entered tableau and the pivots (2, 1) and (1, 2).
  EXPECT_EQ(occurrences(record, "\n"), 3u);
  EXPECT_TRUE(readFile(scratch.path() / "t.txt").starts_with(" filename: t.txt"));
}

// The command line names the file in the system's own form, not code page
// 852 as a name typed in the dialog: UTF-8 here, UTF-16 on Windows, where ő
// lies outside the ANSI code page of a Western system.
TEST(RecordOption, TheNameIsTheFileTheSystemShows) {
  ScratchDirectory scratch;
  const ProgramRun run = runProcess({.argv = {KVADRIX5_BINARY, "--record=eredmény kő.jsonl"},
                                     .directory = scratch.path(),
                                     .inputBytes = readFile(kSessions / "keyboard_decimal" / "input")});
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  const fs::path record = scratch.path() / fs::path(u8"eredmény kő.jsonl");
  ASSERT_TRUE(fs::exists(record));
  EXPECT_EQ(occurrences(readFile(record), "\n"), 3u);
}

// A 2 x 2 Decimal tableau from a data file and three steps; a signal at the
// question after step k leaves the entered tableau and k steps.
TEST(RecordOption, AnInterruptionLeavesTheLinesOfTheStepsShown) {
  const char kDataFile[] = "2\n2\n2 1\n1 3\n";
  const char kBeforeSteps[] = "n\nn\ni\nd.txt\nt\ne\n";
  const char* const kSteps[] = {"1\n1\n", "2\n2\n", "1\n1\n"};
  const std::string anotherPrompt = toProgramText(" Kér újabb bázistranszformációt? (y/n) ");

  ScratchDirectory cleanScratch;
  writeFile(cleanScratch.path() / "d.txt", kDataFile);
  std::string input = kBeforeSteps;
  for (const char* step : kSteps) input += std::string(step) + "y\n";
  input.replace(input.size() - 2, 1, "n");
  const ProgramRun clean = runProcess(
      {.argv = {KVADRIX5_BINARY, "--record", kRecordName}, .directory = cleanScratch.path(), .inputBytes = input});
  ASSERT_EQ(clean.exitStatus, 0) << clean.standardError;
  const std::string cleanRecord = readFile(cleanScratch.path() / kRecordName);
  ASSERT_EQ(occurrences(cleanRecord, "\n"), 4u);

  for (int steps = 1; steps <= 3; ++steps) {
    SCOPED_TRACE("SIGINT after " + std::to_string(steps) + " steps");
    ScratchDirectory scratch;
    writeFile(scratch.path() / "d.txt", kDataFile);
    Process live({.argv = {KVADRIX5_BINARY, "--record", kRecordName},
                  .directory = scratch.path(),
                  .input = Input::Pipe});
    live.send(kBeforeSteps);
    for (int k = 0; k < steps; ++k) {
      if (k > 0) live.send("y\n");
      live.send(kSteps[k]);
      ASSERT_TRUE(live.readUntil(anotherPrompt)) << live.output();
    }
    live.signal(SIGINT);
    live.closeInput();
    const ProgramRun run = live.finish();
    EXPECT_EQ(run.exitStatus, 128 + SIGINT);
    std::size_t end = 0;
    for (int k = 0; k <= steps; ++k) end = cleanRecord.find('\n', end) + 1;
    EXPECT_EQ(readFile(scratch.path() / kRecordName), cleanRecord.substr(0, end));
  }
}

}  // namespace
}  // namespace kvadrix5::testing
