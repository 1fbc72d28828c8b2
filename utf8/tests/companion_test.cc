// The companion with a stand-in for kvadrix5: a shell script of the same
// name beside a copy of the companion in a scratch directory.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "utf8/tests/process_support.h"

namespace kvadrix5::testing {
namespace {

class Companion : public ::testing::Test {
 protected:
  void SetUp() override { ::signal(SIGPIPE, SIG_IGN); }
  // Puts the stand-in beside a copy of the companion; returns the copy.
  std::string withStandIn(std::string_view script) {
    writeScript(dir.file("kvadrix5"), "#!/bin/sh\n" + std::string(script) + "\n");
    return companionIn(dir);
  }
  ScratchDir dir;
};

TEST_F(Companion, ConvertsBothWaysAndPassesArgumentsAndStatus) {
  const std::string companion = withStandIn(
      "printf '%s|' \"$@\"\n"
      "cat > received.bin\n"
      "cat received.bin\n"
      "printf 'K\\202r \\240\\r\\n' >&2\n"
      "exit 7");
  const Outcome outcome = runWithFiles(dir, {companion, "one", "two words"},
                                       "Árvíztűrő tükörfúrógép €\r\na\xC5");
  EXPECT_EQ(readFile(dir.file("received.bin")),
            "\xB5rv\xA1zt\xFBr\x8B t\x81k\x94rf\xA3r\xA2g\x82p ?\r\na?");
  EXPECT_EQ(outcome.out, "one|two words|Árvíztűrő tükörfúrógép ?\r\na?");
  EXPECT_EQ(outcome.err, "Kér á\r\n");
  EXPECT_EQ(outcome.status, 7);
}

TEST_F(Companion, ExitsWithTheChildsStatusOrTheSignalThatEndedIt) {
  const struct {
    const char* script;
    int status;
  } cases[] = {
      {"exit 0", 0},
      {"exit 1", 1},
      {"exit 255", 255},
      {"kill -TERM $$", 128 + SIGTERM},
      {"kill -KILL $$", 128 + SIGKILL},
  };
  const std::string companion = withStandIn("");
  for (const auto& c : cases) {
    writeScript(dir.file("kvadrix5"), std::string("#!/bin/sh\n") + c.script + "\n");
    EXPECT_EQ(runWithFiles(dir, {companion}, "").status, c.status) << c.script;
  }
}

// The child ends without reading: the rest of the input meets a broken pipe,
// which must not end the companion before it can report the status.
TEST_F(Companion, SurvivesAChildThatEndsBeforeReadingItsInput) {
  const std::string companion = withStandIn("exit 3");
  const Outcome outcome = runWithFiles(dir, {companion}, std::string(1 << 20, 'x'));
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.err, "");
}

TEST_F(Companion, PassesAPromptOnBeforeTheChildWaits) {
  const std::string companion = withStandIn(
      "printf 'V\\240lasz: '\n"
      "read answer\n"
      "printf '[%s]\\n' \"$answer\"");
  LiveProcess live(dir, {companion});
  ASSERT_TRUE(live.readUntil("Válasz: "));
  EXPECT_TRUE(live.nothingPending());
  live.send("ő\n");
  ASSERT_TRUE(live.readUntil("[ő]\n"));
  live.closeInput();
  EXPECT_EQ(live.finish(), 0);
  EXPECT_EQ(live.output, "Válasz: [ő]\n");
}

// While the child runs and nothing arrives, the companion sleeps in poll():
// whether its input is still open or already at its end.
TEST_F(Companion, WaitsWithoutUsingTheProcessor) {
  const std::string companion = withStandIn("sleep 1");
  {
    LiveProcess live(dir, {companion});
    EXPECT_EQ(live.finish(), 0);
    EXPECT_LT(live.cpu, 0.3) << "input open";
  }
  const Outcome outcome = runWithFiles(dir, {companion}, "");
  EXPECT_EQ(outcome.status, 0);
  EXPECT_LT(outcome.cpu, 0.3) << "input at its end";
}

// Nobody reads the companion's output any more: the child meets the broken
// pipe itself, as it would have met it without the companion.
TEST_F(Companion, PassesABrokenOutputPipeOnToTheChild) {
  const std::string companion = withStandIn("exec yes");
  LiveProcess live(dir, {companion});
  ASSERT_TRUE(live.readUntil("y\n"));
  live.closeOutput();
  EXPECT_EQ(live.finish(), 128 + SIGPIPE);
}

TEST_F(Companion, SaysSoWhenTheProgramIsNotBesideIt) {
  const std::string companion = companionIn(dir);
  const Outcome outcome = runWithFiles(dir, {companion}, "");
  EXPECT_EQ(outcome.status, 127);
  EXPECT_NE(outcome.err.find("cannot start " + dir.file("kvadrix5")), std::string::npos)
      << outcome.err;
}

}  // namespace
}  // namespace kvadrix5::testing
