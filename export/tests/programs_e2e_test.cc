// kvadrix5-export and kvadrix5-check as programs: files and standard
// input, what they write where, and their exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run/tests/example_record.h"
#include "tests/process_support.h"
#include "tests/test_support.h"
#include "tests/tested_program.h"

namespace kvadrix5::testing {
namespace {

class Programs : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir.path() / "run.jsonl", kDecimalExampleRecord);
    writeFile(dir.path() / "right.txt", "2\n3\n1 0.5 -1.75\n0 -0.375 11.75\n");
    writeFile(dir.path() / "wrong.txt", "2\n3\n1 0.5 -1.75\n0 -0.375 11.7\n");
  }
  ProgramRun run(std::vector<std::string> argv, std::string input = "") const {
    return runProcess({.argv = std::move(argv), .directory = dir.path(), .inputBytes = std::move(input)});
  }
  ScratchDirectory dir;
};

TEST_F(Programs, ExportReadsAFileOrStandardInputAndWritesStandardOutput) {
  const std::string csv =
      "\"After step 1: pivot (1, 1)\",A1,A2,A3\nA1,1.0000,0.5000,-1.7500\ne2,0.0000,-0.3750,11.7500\n";
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{KVADRIX5_EXPORT_BINARY, "--format", "csv", "--steps", "1", "run.jsonl"},
        std::vector<std::string>{KVADRIX5_EXPORT_BINARY, "--format", "csv", "--steps", "1", "-"},
        std::vector<std::string>{KVADRIX5_EXPORT_BINARY, "--format", "csv", "--steps", "1"}}) {
    SCOPED_TRACE(argv.back());
    const ProgramRun exported = run(argv, kDecimalExampleRecord);
    EXPECT_EQ(exported.standardOutput, csv);
    EXPECT_EQ(exported.standardError, "");
    EXPECT_EQ(exported.exitStatus, 0);
  }
}

TEST_F(Programs, ExportEndsWithStatusTwoForARunItCannotRead) {
  const struct {
    std::vector<std::string> arguments;
    std::string input;
    std::string standardError;
  } cases[] = {
      {{"missing.jsonl"}, "", "kvadrix5-export: missing.jsonl: cannot be opened (No such file or directory)\n"},
      {{}, "", "kvadrix5-export: standard input: empty: neither a run record nor a transcript\n"},
      {{"-"}, kDecimalExampleRecord.substr(0, 100),
       "kvadrix5-export: standard input: line 1: not JSON (at character 101: Missing a closing quotation mark in "
       "string.)\n"},
      {{"--format=latex", "--steps=5"}, kDecimalExampleRecord,
       "kvadrix5-export: there is no step 5: the run has steps 0 to 1\n"},
      {{"--format=html", "--bogus"}, kDecimalExampleRecord, "kvadrix5-export: unknown option '--bogus' (try 'kvadrix5-export --help')\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.standardError);
    std::vector<std::string> argv{KVADRIX5_EXPORT_BINARY};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const ProgramRun exported = run(argv, c.input);
    EXPECT_EQ(exported.standardOutput, "");
    EXPECT_EQ(exported.standardError, c.standardError);
    EXPECT_EQ(exported.exitStatus, 2);
  }
}

// Names reach the file system as the command line holds them, whatever
// letters they have (on Windows also those outside its ANSI code page, ő
// and Ñ), and a name that opens nothing is quoted as given.
TEST_F(Programs, FilesAreOpenedByTheirNamesAsGiven) {
  writeFile(dir.path() / std::filesystem::path(u8"próba ő.jsonl"), kDecimalExampleRecord);
  writeFile(dir.path() / std::filesystem::path(u8"Ñandú.txt"), readFile(dir.path() / "right.txt"));
  // The captions' language named, since .ci/windows runs this test under a
  // Hungarian locale too, whose captions would otherwise be Hungarian.
  const ProgramRun exported =
      run({KVADRIX5_EXPORT_BINARY, "--format", "csv", "--steps", "0", "--language", "en", "próba ő.jsonl"});
  EXPECT_EQ(exported.standardOutput,
            "Entered tableau,A1,A2,A3\ne1,2.0000,1.0000,-3.5000\ne2,1.0000,0.1250,10.0000\npivot,1,1\n");
  EXPECT_EQ(exported.exitStatus, 0) << exported.standardError;
  const ProgramRun checked = run({KVADRIX5_CHECK_BINARY, "--language", "en", "próba ő.jsonl", "1", "Ñandú.txt"});
  EXPECT_EQ(checked.standardOutput, "all 2 \u00D7 3 cells agree\n");
  EXPECT_EQ(checked.exitStatus, 0) << checked.standardError;
  const ProgramRun missing = run({KVADRIX5_EXPORT_BINARY, "hiányzó ű.jsonl"});
  EXPECT_EQ(missing.standardError,
            "kvadrix5-export: hiányzó ű.jsonl: cannot be opened (No such file or directory)\n");
  EXPECT_EQ(missing.exitStatus, 2);
}

// Windows has no manual pages: there the help sends its reader to the
// guides that come with the programs.
TEST_F(Programs, TheHelpEndsWithWhereTheManualIsOnThisSystem) {
  for (const std::string program : {KVADRIX5_EXPORT_BINARY, KVADRIX5_CHECK_BINARY}) {
    const std::string name = std::filesystem::path(program).stem().string();
    SCOPED_TRACE(name);
    const ProgramRun help = run({program, "--help"});
    EXPECT_EQ(help.exitStatus, 0);
    const std::string ending = testedProgramIsForWindows()
                                   ? "\nThe guide: WINDOWS.txt and docs\\guide.md in the folder of the programs\n"
                                   : "\nThe manual: man " + name + "\n";
    EXPECT_TRUE(help.standardOutput.ends_with(ending)) << help.standardOutput;
  }
}

// A record cut inside its last line (a full disk): both programs read the
// tableaux before it, say on standard error where they stopped, and exit
// with status 0 (the check with its own 0 or 1).
TEST_F(Programs, ARecordCutInItsLastLineIsReadUpToItsLastWholeTableau) {
  writeFile(dir.path() / "cut.jsonl", kDecimalExampleRecord.substr(0, kDecimalExampleRecord.size() - 30));
  writeFile(dir.path() / "entered.txt", "2\n3\n2 1 -3.5\n1 0.125 10\n");
  // Where the parser stopped inside the cut line, in its words, then how
  // far the run is read.
  const auto isNote = [](const std::string& text, const std::string& program) {
    return text.starts_with(program + ": cut.jsonl: line 2: not JSON (at character ") &&
           text.ends_with("); the run is read up to its last whole tableau before it\n") &&
           text.find('\n') == text.size() - 1;
  };
  const ProgramRun exported = run({KVADRIX5_EXPORT_BINARY, "--format", "csv", "cut.jsonl"});
  EXPECT_EQ(exported.standardOutput, "Entered tableau,A1,A2,A3\ne1,2.0000,1.0000,-3.5000\ne2,1.0000,0.1250,10.0000\n");
  EXPECT_TRUE(isNote(exported.standardError, "kvadrix5-export")) << exported.standardError;
  EXPECT_EQ(exported.exitStatus, 0);
  // The checker of step 0 reads no further than the entered tableau: the
  // cut line after it is not its business.
  const ProgramRun checked = run({KVADRIX5_CHECK_BINARY, "cut.jsonl", "0", "entered.txt"});
  EXPECT_EQ(checked.standardOutput, "all 2 \u00D7 3 cells agree\n");
  EXPECT_EQ(checked.standardError, "");
  EXPECT_EQ(checked.exitStatus, 0);
  // Asked for step 1, it reads into the cut line and says so.
  const ProgramRun beyond = run({KVADRIX5_CHECK_BINARY, "cut.jsonl", "1", "right.txt"});
  const std::size_t note = beyond.standardError.find('\n') + 1;
  EXPECT_TRUE(isNote(beyond.standardError.substr(0, note), "kvadrix5-check")) << beyond.standardError;
  EXPECT_EQ(beyond.standardError.substr(note), "kvadrix5-check: there is no step 1: the run has steps 0 to 0\n");
  EXPECT_EQ(beyond.exitStatus, 2);
}

// Values nested far deeper than a record's are refused at the first level
// too many: a 20 MB line of brackets costs the reader about the line's own
// copies (the file read whole, and the line once more), not a tree of it.
TEST_F(Programs, ADeeplyNestedLineIsRefusedInLittleMemory) {
  constexpr std::size_t kDepth = 10 << 20;
  writeFile(dir.path() / "nested.jsonl", R"({"x":)" + std::string(kDepth, '[') + std::string(kDepth, ']') + "}\n");
  const ProgramRun exported = run({KVADRIX5_EXPORT_BINARY, "nested.jsonl"});
  EXPECT_EQ(exported.standardError, "kvadrix5-export: nested.jsonl: line 1: values nested deeper than a record's 3 levels\n");
  EXPECT_EQ(exported.exitStatus, 2);
  ::testing::Test::RecordProperty("peakResidentKilobytes", static_cast<int>(exported.peakResidentKilobytes));
  // Under wine the count holds wine's own memory too.
  if (!testedProgramIsForWindows()) {
    EXPECT_LT(exported.peakResidentKilobytes, 160 * 1024) << "kilobytes";
  }
}

TEST_F(Programs, ADirectoryIsNoRun) {
  std::filesystem::create_directory(dir.path() / "sub");
  // The checking program takes two files, so the directory is tried once in the place of the run
  // and once in the place of the user's tableau.
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{KVADRIX5_EXPORT_BINARY, "sub"},
        std::vector<std::string>{KVADRIX5_CHECK_BINARY, "sub", "1", "right.txt"},
        std::vector<std::string>{KVADRIX5_CHECK_BINARY, "run.jsonl", "1", "sub"}}) {
    const ProgramRun refused = run(argv);
    // The stem drops the directory and an extension such as .exe, which leaves the name the
    // program puts before its messages.
    const std::string program = std::filesystem::path(argv[0]).stem().string();
    // Opening it fails on Windows, reading it on POSIX systems.
    EXPECT_TRUE(refused.standardError.starts_with(program + ": sub: cannot be ")) << refused.standardError;
    EXPECT_EQ(refused.exitStatus, 2);
  }
}

TEST_F(Programs, ExportSaysSoWhenItsOutputFails) {
  // Called directly because run() has no way to choose the output. The input is a good record, so
  // the failure is in writing, and it has status 1 where unreadable input has 2.
  const ProgramRun exported = runProcess({.argv = {KVADRIX5_EXPORT_BINARY, "run.jsonl"},
                                          .directory = dir.path(),
                                          .output = Output::Full});
  EXPECT_EQ(exported.standardError, "kvadrix5-export: cannot write to standard output\n");
  EXPECT_EQ(exported.exitStatus, 1);
}

TEST_F(Programs, CheckExitsWithZeroOneOrTwo) {
  const struct {
    std::vector<std::string> arguments;
    std::string input;
    std::string standardOutput;
    std::string standardError;
    int status;
  } cases[] = {
      {{"run.jsonl", "1", "right.txt"}, "", "all 2 \u00D7 3 cells agree\n", "", 0},
      {{"run.jsonl", "1", "-"}, "2\n3\n1 0.5 -1.75\n0 -0.375 11.75\n", "all 2 \u00D7 3 cells agree\n", "", 0},
      {{"-", "1", "wrong.txt"}, kDecimalExampleRecord,
       "e2/A3 (2, 3): yours 11.7, the run's 11.7500\n1 of the 2 \u00D7 3 cells differs\n", "", 1},
      {{"run.jsonl", "0", "right.txt"}, "",
       "e1/A1 (1, 1): yours 1, the run's 2.0000\n"
       "e1/A2 (1, 2): yours 0.5, the run's 1.0000\n"
       "e1/A3 (1, 3): yours -1.75, the run's -3.5000\n"
       "e2/A1 (2, 1): yours 0, the run's 1.0000\n"
       "e2/A2 (2, 2): yours -0.375, the run's 0.1250\n"
       "e2/A3 (2, 3): yours 11.75, the run's 10.0000\n"
       "6 of the 2 \u00D7 3 cells differ\n",
       "", 1},
      {{"run.jsonl", "1", "missing.txt"}, "", "",
       "kvadrix5-check: missing.txt: cannot be opened (No such file or directory)\n", 2},
      {{"run.jsonl", "1", "run.jsonl"}, "", "",
       "kvadrix5-check: run.jsonl: line 1: the row count must be 0 to 30, not "
       "'{\"format\":\"kvadrix5-record\",\"version\":1,...'\n",  // the first 40 characters
       2},
      {{"run.jsonl", "1"}, "", "", "kvadrix5-check: FILE, STEP and MINE are needed (try 'kvadrix5-check --help')\n",
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.standardOutput + c.standardError);
    std::vector<std::string> argv{KVADRIX5_CHECK_BINARY};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const ProgramRun checked = run(argv, c.input);
    EXPECT_EQ(checked.standardOutput, c.standardOutput);
    EXPECT_EQ(checked.standardError, c.standardError);
    EXPECT_EQ(checked.exitStatus, c.status);
  }
}

TEST_F(Programs, NeitherReadsAFileThatIsNoRun) {
  // right.txt is a good tableau to check but not a run. The checking program gets it in both
  // places and must complain of it as the run.
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{KVADRIX5_CHECK_BINARY, "right.txt", "1", "right.txt"},
        std::vector<std::string>{KVADRIX5_EXPORT_BINARY, "--format=csv", "right.txt"}}) {
    const ProgramRun refused = run(argv);
    const std::string program = std::filesystem::path(argv[0]).stem().string();
    EXPECT_TRUE(refused.standardError.starts_with(
        program + ": right.txt: neither a run record nor a transcript (line 1: "))
        << refused.standardError;
    EXPECT_EQ(refused.standardOutput, "");
    EXPECT_EQ(refused.exitStatus, 2);
  }
}

// A transcript cut short, as a failure or an interruption leaves it, is
// read up to its last whole tableau, and says so.
TEST_F(Programs, ATranscriptCutShortIsReadUpToItsLastWholeTableau) {
  // The answers name t.txt as the transcript, enter the 2 x 3 example row by row and pivot on (1,
  // 1), so the transcript holds steps 0 and 1.
  const ProgramRun session = run({KVADRIX5_BINARY}, "n\ni\nt.txt\n\nn\n2\n3\nt\n2\n1\n-3.5\n1\n0.125\n10\ne\n1\n1\nn\n");
  // An assertion, since the rest of the test needs the transcript this session writes.
  ASSERT_EQ(session.exitStatus, 0);
  const std::string transcript = readFile(dir.path() / "t.txt");
  // Without the last row's final blank and line end.
  writeFile(dir.path() / "cut.txt", transcript.substr(0, transcript.size() - 3));
  // The cut falls in the last row of step 1, so that tableau is no longer whole and the entered
  // one is the last that counts. The export still succeeds with status 0, and the notice goes to
  // standard error, apart from the CSV.
  const ProgramRun exported = run({KVADRIX5_EXPORT_BINARY, "--format=csv", "cut.txt"});
  EXPECT_EQ(exported.standardOutput, "Entered tableau,A1,A2,A3\ne1,2.0000,1.0000,-3.5000\ne2,1.0000,0.1250,10.0000\n");
  EXPECT_TRUE(exported.standardError.starts_with("kvadrix5-export: cut.txt: line "));
  EXPECT_TRUE(exported.standardError.ends_with("; the run is read up to its last whole tableau before it\n"));
  EXPECT_EQ(exported.exitStatus, 0);
  // Step 1 was lost with the cut, so asking for it is an error here. Only the end of standard
  // error is compared, which leaves room for the notice about the cut before it.
  const ProgramRun checked = run({KVADRIX5_CHECK_BINARY, "cut.txt", "1", "right.txt"});
  EXPECT_TRUE(checked.standardError.ends_with("kvadrix5-check: there is no step 1: the run has steps 0 to 0\n"));
  EXPECT_EQ(checked.exitStatus, 2);
  // The uncut transcript serves as a run just as a record does, and its step 1 agrees with no
  // notice.
  const ProgramRun whole = run({KVADRIX5_CHECK_BINARY, "t.txt", "1", "right.txt"});
  EXPECT_EQ(whole.standardOutput, "all 2 \u00D7 3 cells agree\n");
  EXPECT_EQ(whole.standardError, "");
  EXPECT_EQ(whole.exitStatus, 0);
}

TEST_F(Programs, BothAnswerHelpAndVersionOnStandardOutput) {
  for (const std::string binary : {KVADRIX5_EXPORT_BINARY, KVADRIX5_CHECK_BINARY}) {
    const ProgramRun version = run({binary, "--version"});
    // The blank before the version keeps a longer number that merely ends in the same digits from
    // matching.
    EXPECT_TRUE(version.standardOutput.ends_with(std::string(" ") + KVADRIX5_VERSION + "\n"));
    EXPECT_EQ(version.exitStatus, 0);
    const ProgramRun help = run({binary, "--help"});
    EXPECT_TRUE(help.standardOutput.starts_with("Usage: kvadrix5-"));
    EXPECT_NE(help.standardOutput.find("Exit status: 0"), std::string::npos);
    EXPECT_EQ(help.exitStatus, 0);
  }
}

}  // namespace
}  // namespace kvadrix5::testing
