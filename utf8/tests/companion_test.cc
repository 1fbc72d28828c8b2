// The companion with a stand-in for kvadrix5: a shell script of the same
// name beside a copy of the companion in a scratch directory.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/process_support.h"
#include "tests/test_support.h"

namespace kvadrix5::testing {
namespace {

void writeScript(const std::string& path, std::string_view text) {
  writeFile(path, text);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

class Companion : public ::testing::Test {
 protected:
  void SetUp() override { ::signal(SIGPIPE, SIG_IGN); }
  // A path in the scratch directory.
  std::string file(std::string_view name) const { return (dir.path() / name).string(); }
  // The companion copied into the scratch directory, so that it finds
  // whatever stands there under the name kvadrix5. Under an emulator the
  // copy is of the file the emulator runs, started by a launcher beside it.
  std::string companionCopy() const {
    const std::string copy = file("kvadrix5-utf8");
#ifdef KVADRIX5_UTF8_TARGET_FILE
    const std::string emulated = file("kvadrix5-utf8.target");
    std::filesystem::copy_file(KVADRIX5_UTF8_TARGET_FILE, emulated);
    std::filesystem::permissions(emulated, std::filesystem::perms::owner_all);
    writeScript(copy, "#!/bin/sh\nexec " KVADRIX5_EMULATOR_COMMAND_LINE " '" + emulated + "' \"$@\"\n");
#else
    std::filesystem::copy_file(KVADRIX5_UTF8_BINARY, copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
#endif
    return copy;
  }
  // Puts the stand-in beside a copy of the companion; returns the copy.
  std::string withStandIn(std::string_view script) {
    writeScript(file("kvadrix5"), "#!/bin/sh\n" + std::string(script) + "\n");
    return companionCopy();
  }
  // Runs `argv` here to its end with `input` as its whole standard input.
  ProgramRun run(const std::vector<std::string>& argv, std::string_view input = "") const {
    return runProcess({.argv = argv, .directory = dir.path(), .inputBytes = std::string(input)});
  }
  // Starts `argv` here with a pipe for its standard input.
  Launch piped(const std::vector<std::string>& argv) const {
    return {.argv = argv, .directory = dir.path(), .input = Input::Pipe};
  }
  ScratchDirectory dir;
};

TEST_F(Companion, ConvertsBothWaysAndPassesArgumentsAndStatus) {
  const std::string companion = withStandIn(
      "printf '%s|' \"$@\"\n"
      "cat > received.bin\n"
      "cat received.bin\n"
      "printf 'K\\202r \\240\\r\\n' >&2\n"
      "exit 7");
  const ProgramRun outcome = run({companion, "one", "two words"},
                                         "Árvíztűrő tükörfúrógép €\r\na\xC5");
  EXPECT_EQ(readFile(file("received.bin")),
            "\xB5rv\xA1zt\xFBr\x8B t\x81k\x94rf\xA3r\xA2g\x82p ?\r\na?");
  EXPECT_EQ(outcome.standardOutput, "one|two words|Árvíztűrő tükörfúrógép ?\r\na?");
  EXPECT_EQ(outcome.standardError, "Kér á\r\n");
  EXPECT_EQ(outcome.exitStatus, 7);
}

// A child ended by a signal ends the companion by the same signal, which a
// calling shell tells from an exit status of 128 + n.
TEST_F(Companion, EndsAsTheChildEnds) {
  const struct {
    const char* script;
    int status;
    int signal;
  } cases[] = {
      {"exit 0", 0, 0},
      {"exit 1", 1, 0},
      {"exit 255", 255, 0},
      {"exit 143", 143, 0},
      {"kill -TERM $$", 128 + SIGTERM, SIGTERM},
      {"kill -INT $$", 128 + SIGINT, SIGINT},
      {"kill -KILL $$", 128 + SIGKILL, SIGKILL},
  };
  const std::string companion = withStandIn("");
  for (const auto& c : cases) {
    writeScript(file("kvadrix5"), std::string("#!/bin/sh\n") + c.script + "\n");
    const ProgramRun outcome = run({companion});
    EXPECT_EQ(outcome.exitStatus, c.status) << c.script;
    EXPECT_EQ(outcome.endingSignal, c.signal) << c.script;
  }
}

// Ctrl-C reaches a calling script and the companion together: the script
// stops, as it stops when the program alone is interrupted, since the
// companion ends by the signal instead of exiting with 130.
TEST_F(Companion, CtrlCStopsTheScriptThatCalledIt) {
  const std::string companion = withStandIn("printf 'ready\\n'\nexec sleep 100");
  Process live({.argv = {"/bin/bash", "-c", companion + "; echo CONTINUED"},
                .directory = dir.path(),
                .input = Input::Terminal});
  ASSERT_TRUE(live.readUntil("ready\n"));
  // The terminal's Ctrl-C: the whole foreground process group.
  ASSERT_EQ(::kill(-live.pid(), SIGINT), 0);
  const ProgramRun outcome = live.finish();
  EXPECT_EQ(outcome.endingSignal, SIGINT);
  EXPECT_EQ(outcome.standardOutput, "ready\n");
}

// The child ends without reading: the rest of the input meets a broken pipe,
// which must not end the companion before it can report the status.
TEST_F(Companion, SurvivesAChildThatEndsBeforeReadingItsInput) {
  const std::string companion = withStandIn("exit 3");
  const ProgramRun outcome = run({companion}, std::string(1 << 20, 'x'));
  EXPECT_EQ(outcome.exitStatus, 3);
  EXPECT_EQ(outcome.standardError, "");
}

TEST_F(Companion, PassesAPromptOnBeforeTheChildWaits) {
  const std::string companion = withStandIn(
      "printf 'V\\240lasz: '\n"
      "read answer\n"
      "printf '[%s]\\n' \"$answer\"");
  Process live(piped({companion}));
  ASSERT_TRUE(live.readUntil("Válasz: "));
  EXPECT_TRUE(live.nothingPending());
  live.send("ő\n");
  ASSERT_TRUE(live.readUntil("[ő]\n"));
  live.closeInput();
  const ProgramRun outcome = live.finish();
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.standardOutput, "Válasz: [ő]\n");
}

// While the child runs and nothing arrives, the companion sleeps in poll():
// whether its input is still open or already at its end.
TEST_F(Companion, WaitsWithoutUsingTheProcessor) {
  const std::string companion = withStandIn("sleep 1");
  {
    Process live(piped({companion}));
    const ProgramRun outcome = live.finish();
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_LT(outcome.cpuSeconds, 0.3) << "input open";
  }
  const ProgramRun outcome = run({companion});
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_LT(outcome.cpuSeconds, 0.3) << "input at its end";
}

// Nobody reads the companion's output any more: the child meets the broken
// pipe itself, as it would have met it without the companion.
TEST_F(Companion, PassesABrokenOutputPipeOnToTheChild) {
  const std::string companion = withStandIn("exec yes");
  Process live(piped({companion}));
  ASSERT_TRUE(live.readUntil("y\n"));
  live.closeOutput();
  EXPECT_EQ(live.finish().exitStatus, 128 + SIGPIPE);
}

// The companion's own output fails: it says why, as the system names the
// fault, and fails, whatever the child's status.
TEST_F(Companion, ReportsItsOwnOutputFailing) {
  const struct {
    const char* what;
    Output output;
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {"closed", Output::Closed, {}, "Bad file descriptor"},
      {"full", Output::Full, {}, "No space left on device"},
      {"full, the version", Output::Full, {"--version"}, "No space left on device"},
      {"full, the help", Output::Full, {"--help"}, "No space left on device"},
      // The child has written everything and ended well: only the
      // companion knows that its reader did not take it.
      {"its reader gone", Output::Broken, {}, "Broken pipe"},
  };
  const std::string companion = withStandIn("printf 'x\\n'");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv{companion};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ProgramRun outcome = runProcess({.argv = argv, .directory = dir.path(), .output = c.output});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.standardError, std::string("kvadrix5-utf8: standard output: ") + c.reason + "\n");
  }
}

// A child that writes to standard output without pause still gets its input
// and has its standard error passed on: here it blocks on a standard error
// larger than a pipe holds, then waits for a line of input. The output is
// read slowly, as a terminal shows it, so that the flood always has more.
TEST_F(Companion, ServesEveryStreamWhileTheChildFloodsItsOutput) {
  const std::string companion = withStandIn(
      "yes &\n"
      "flood=$!\n"
      "head -c 200000 /dev/zero | tr '\\0' e >&2\n"
      "read line\n"
      "kill $flood\n"
      "printf '[%s]' \"$line\" >&2");
  Process live(piped({companion}));
  ASSERT_TRUE(live.readUntil("y\ny\n"));
  live.send("x\n");
  live.closeInput();
  const ProgramRun outcome = live.finish(std::chrono::milliseconds(1));
  const std::string& errors = outcome.standardError;
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_TRUE(errors == std::string(200000, 'e') + "[x]")
      << errors.size() << " bytes of standard error, ending "
      << errors.substr(errors.size() - std::min<std::size_t>(errors.size(), 8));
}

// An interruption reaches the child, which ends as the signal makes it; the
// companion then exits with 128 + n and no child is left.
TEST_F(Companion, PassesAnInterruptionOnAndLeavesNoChild) {
  const struct {
    int number;
    const char* name;
  } signals[] = {{SIGINT, "INT"}, {SIGTERM, "TERM"}, {SIGHUP, "HUP"}};
  std::string script;
  for (const auto& s : signals) {
    const std::string name = s.name;
    script += "trap 'printf " + name + " > caught; trap - " + name + "; kill -" + name +
              " $$' " + name + "\n";
  }
  const std::string companion = withStandIn(script +
                                            "printf '%s' $$ > child\n"
                                            "echo ready\n"
                                            "while :; do sleep 0.02; done");
  for (const auto& s : signals) {
    SCOPED_TRACE(s.name);
    Process live(piped({companion}));
    ASSERT_TRUE(live.readUntil("ready\n"));
    live.signal(s.number);
    EXPECT_EQ(live.finish().exitStatus, 128 + s.number);
    EXPECT_EQ(readFile(file("caught")), s.name);
    const pid_t child = std::stoi(readFile(file("child")));
    EXPECT_TRUE(::kill(child, 0) < 0 && errno == ESRCH) << "child " << child << " still there";
  }
}

// A signal may come at any moment, also while the child is being started:
// whenever a child has started, it is gone when the companion has ended.
// Each round sends the signal at growing delays after the companion's own
// start, from before it starts the child, through the start, until the
// child has started a few times.
TEST_F(Companion, LeavesNoChildWhenTheSignalComesDuringTheStart) {
  const std::string companion = withStandIn("printf '%s' $$ > child\nexec sleep 5");
  const std::string childFile = file("child");
  for (int round = 0; round < 4; ++round) {
    int started = 0;
    auto delay = std::chrono::microseconds(0);
    for (; started < 5 && delay < std::chrono::milliseconds(200);
         delay += std::chrono::microseconds(100)) {
      std::filesystem::remove(childFile);
      Process live(piped({companion}));
      std::this_thread::sleep_for(delay);
      live.signal(SIGTERM);
      EXPECT_EQ(live.finish().exitStatus, 128 + SIGTERM) << delay.count() << " us";
      // A child left behind has had time to say who it is.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const std::string pid = std::filesystem::exists(childFile) ? readFile(childFile) : "";
      if (pid.empty()) continue;
      ++started;
      const pid_t child = std::stoi(pid);
      if (::kill(child, 0) == 0) {
        ::kill(child, SIGKILL);
        ADD_FAILURE() << "child " << child << " left behind, signal after " << delay.count()
                      << " us";
      }
    }
    EXPECT_EQ(started, 5) << "the child never started";
  }
}

// The program's own options reach it as given; --record's value is the
// next argument whatever it looks like.
TEST_F(Companion, PassesTheProgramsOptionsOn) {
  const struct {
    std::vector<std::string> args;
    const char* received;
  } cases[] = {
      {{"--record", "r.jsonl"}, "--record|r.jsonl|"},
      {{"--record", "-odd name"}, "--record|-odd name|"},
      {{"--record=r.jsonl", "--interactive"}, "--record=r.jsonl|--interactive|"},
      // "--" ends the companion's options: it and the rest are kvadrix5's.
      {{"--interactive", "--", "--help", "-x"}, "--interactive|--|--help|-x|"},
  };
  const std::string companion = withStandIn("for a in \"$@\"; do printf '%s|' \"$a\"; done > arguments");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    std::vector<std::string> argv{companion};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ProgramRun outcome = runProcess({.argv = argv, .directory = dir.path(), .input = Input::Bytes});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.standardError;
    EXPECT_EQ(readFile(file("arguments")), c.received);
  }
}

// The program asks again after a typo only for a person at a keyboard; the
// companion's own standard input tells whether one is there.
TEST_F(Companion, TurnsTheKeyboardModeOnForATerminal) {
  const struct {
    const char* what;
    Input input;
    std::vector<std::string> args;
    const char* received;
  } cases[] = {
      {"terminal", Input::Terminal, {}, "--interactive|"},
      {"file", Input::Bytes, {}, ""},
      {"terminal, given", Input::Terminal, {"--interactive"}, "--interactive|"},
      {"file, given", Input::Bytes, {"--interactive"}, "--interactive|"},
  };
  const std::string companion = withStandIn("for a in \"$@\"; do printf '%s|' \"$a\"; done > arguments");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv{companion};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ProgramRun outcome = runProcess({.argv = argv, .directory = dir.path(), .input = c.input});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(readFile(file("arguments")), c.received);
  }
}

// The companion's own options are answered without starting the child.
TEST_F(Companion, AnswersItsOwnOptions) {
  const std::string companion = withStandIn("printf started > started");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;  // empty for these; the help is checked after the table
    std::string err;
  } cases[] = {
      {{"--version"}, 0, "kvadrix5-utf8 " KVADRIX5_VERSION "\n", ""},
      {{"--interactive", "--version"}, 0, "kvadrix5-utf8 " KVADRIX5_VERSION "\n", ""},
      {{"--frobnicate"}, 2, "", "kvadrix5-utf8: unknown option '--frobnicate' (try 'kvadrix5-utf8 --help')\n"},
      {{"-x"}, 2, "", "kvadrix5-utf8: unknown option '-x' (try 'kvadrix5-utf8 --help')\n"},
      {{"--bad", "--help"}, 2, "", "kvadrix5-utf8: unknown option '--bad' (try 'kvadrix5-utf8 --help')\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::vector<std::string> argv{companion};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ProgramRun outcome = run(argv);
    EXPECT_EQ(outcome.exitStatus, c.status);
    EXPECT_EQ(outcome.standardOutput, c.out);
    EXPECT_EQ(outcome.standardError, c.err);
    EXPECT_FALSE(std::filesystem::exists(file("started")));
  }
  const ProgramRun help = run({companion, "--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.standardError, "");
  EXPECT_FALSE(std::filesystem::exists(file("started")));
  for (const char* needed : {"Usage: kvadrix5-utf8", "--interactive", "--version", "UTF-8",
                             "man kvadrix5-utf8"}) {
    EXPECT_NE(help.standardOutput.find(needed), std::string::npos) << needed << " in:\n" << help.standardOutput;
  }
  for (const char byte : help.standardOutput) {
    ASSERT_TRUE(byte == '\n' || (byte >= ' ' && byte <= '~')) << int(byte) << " in help";
  }
  // -h is the short form, as for the program.
  EXPECT_EQ(run({companion, "-h"}).standardOutput, help.standardOutput);
}

// Installed, the companion is often started through a symlink or by a name
// found in PATH, and a caller may give it any name at all (exec -a): it
// runs the kvadrix5 beside the file it really is, whatever its name says.
TEST_F(Companion, FindsTheProgramBesideTheFileItIs) {
  namespace fs = std::filesystem;
  for (const char* sub : {"lib", "bin", "decoy"}) fs::create_directory(file(sub));
  fs::copy_file(KVADRIX5_UTF8_BINARY, file("lib/kvadrix5-utf8"));
  fs::permissions(file("lib/kvadrix5-utf8"), fs::perms::owner_all);
  writeScript(file("lib/kvadrix5"), "#!/bin/sh\nprintf lib\n");
  fs::create_symlink("../lib/kvadrix5-utf8", file("bin/kvadrix5-utf8"));
  writeScript(file("bin/kvadrix5"), "#!/bin/sh\nprintf bin\n");
  // A companion and a program of their own, which a name may point to.
  fs::copy_file(KVADRIX5_UTF8_BINARY, file("decoy/kvadrix5-utf8"));
  fs::permissions(file("decoy/kvadrix5-utf8"), fs::perms::owner_all);
  writeScript(file("decoy/kvadrix5"), "#!/bin/sh\nprintf decoy\n");
  const struct {
    const char* what;
    std::string argv0;
    std::string executable;
    std::string path;  // PATH; empty: unchanged
  } cases[] = {
      {"absolute name", file("lib/kvadrix5-utf8"), "", ""},
      {"relative name", "lib/kvadrix5-utf8", "", ""},
      {"symlink", file("bin/kvadrix5-utf8"), "", ""},
      {"relative symlink", "bin/kvadrix5-utf8", "", ""},
      {"PATH", "kvadrix5-utf8", file("lib/kvadrix5-utf8"), "/nonexistent:" + file("lib")},
      {"PATH to a symlink", "kvadrix5-utf8", file("bin/kvadrix5-utf8"), "::" + file("bin")},
      {"a name in PATH that is another companion", "kvadrix5-utf8", file("lib/kvadrix5-utf8"), file("decoy")},
      {"the path of another companion", file("decoy/kvadrix5-utf8"), file("lib/kvadrix5-utf8"), ""},
      {"a name found nowhere", "no-such-companion", file("bin/kvadrix5-utf8"), file("decoy")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Launch launch{.argv = {c.argv0}, .directory = dir.path(), .executable = c.executable};
    if (!c.path.empty()) launch.environment.push_back("PATH=" + c.path);
    const ProgramRun outcome = runProcess(launch);
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.standardError;
    EXPECT_EQ(outcome.standardOutput, "lib");
  }
}

TEST_F(Companion, SaysSoWhenTheProgramIsNotBesideIt) {
  const std::string companion = companionCopy();
  const ProgramRun outcome = run({companion});
  EXPECT_EQ(outcome.exitStatus, 127);
  EXPECT_NE(outcome.standardError.find("cannot start " + file("kvadrix5")), std::string::npos)
      << outcome.standardError;
}

}  // namespace
}  // namespace kvadrix5::testing
