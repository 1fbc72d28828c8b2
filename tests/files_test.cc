/*
 * Checks how names become open files or failures, against real files in a scratch directory that
 * each test makes for itself. Openings return an OpenedFile with either a handle, which the test
 * must close, or a failure whose message and site are compared. The first tests go through
 * systemStreams(), where a name reaches the disk as typed; the last uses MemoryStreams, which maps
 * each name into the scratch directory first.
 */
#include "dialog/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/failure.h"
#include "tests/test_support.h"

namespace kvadrix5 {
namespace {

using testing::ScratchDirectory;

// The handle of a file that opened.
int handleOf(const OpenedFile& opened) {
  // The message is streamed only when the expectation fails, so the empty optional is not
  // dereferenced after a successful opening.
  EXPECT_FALSE(opened.failure.has_value()) << opened.failure->message;
  return opened.handle;
}

// Returns the failure's message, or "opened" after closing the handle, so one table can hold both
// outcomes. The kind and site are checked on the way.
std::string openFailure(bool forReading, const std::string& name) {
  const OpenedFile opened = forReading ? openForReading(systemStreams(), name) : openForWriting(systemStreams(), name);
  if (!opened.failure) {
    ::close(opened.handle);
    return "opened";
  }
  EXPECT_EQ(opened.failure->kind, FailureKind::InOut);
  // A name with a NUL in it is reported at FileName for reading and writing alike; other failures
  // take the site of their direction.
  const bool cutShort = name.find('\0') != std::string::npos;
  EXPECT_EQ(opened.failure->site, cutShort     ? FailureSite::FileName
                                  : forReading ? FailureSite::OpenForReading
                                               : FailureSite::OpenForWriting);
  return opened.failure->message;
}

TEST(Files, OpeningFailuresAreNamedByTheirCause) {
  ScratchDirectory scratch;
  const std::string dir = scratch.path().string();
  testing::writeFile(scratch.path() / "plain", "x");
  struct Case {
    bool forReading;
    std::string name;
    std::string message;
  };
  // A missing last part gives "File not found", but a missing directory, or a plain file used as
  // one, gives "Invalid filename". The explicit length 3 keeps the characters after the NUL in the
  // string.
  const Case cases[] = {
      {true, dir + "/missing.txt", "File not found"},
      {true, dir + "/nodir/data.txt", "Invalid filename"},
      {true, dir + "/plain/data.txt", "Invalid filename"},
      {true, dir, "File access denied"},
      {false, dir + "/nodir/t.txt", "Invalid filename"},
      {false, dir, "File access denied"},
      {true, std::string("a\0b", 3), "Invalid filename"},
      {false, std::string("a\0b", 3), "Invalid filename"},
      {true, dir + "/plain", "opened"},
  };
  for (const Case& c : cases) EXPECT_EQ(openFailure(c.forReading, c.name), c.message) << c.name;
}

TEST(Files, WritingCreatesOrEmpties) {
  ScratchDirectory scratch;
  const auto path = scratch.path() / "t.txt";
  // The old contents make the emptying visible: without truncation they would still be read back
  // below.
  testing::writeFile(path, "old contents");
  ::close(handleOf(openForWriting(systemStreams(), path.string())));
  EXPECT_EQ(testing::readFile(path), "");
}

// Only a file with something in it would lose it.
TEST(Files, HoldsSomethingIsAFileWithAtLeastOneByte) {
  ScratchDirectory scratch;
  testing::writeFile(scratch.path() / "full", "x");
  testing::writeFile(scratch.path() / "empty", "");
  const std::string dir = scratch.path().string() + "/";
  EXPECT_TRUE(holdsSomething(systemStreams(), dir + "full"));
  EXPECT_FALSE(holdsSomething(systemStreams(), dir + "empty"));
  EXPECT_FALSE(holdsSomething(systemStreams(), dir + "missing"));
  EXPECT_FALSE(holdsSomething(systemStreams(), scratch.path().string()));  // a directory
  // The five characters are "full" and a NUL. A check that stopped at the NUL would find the
  // non-empty file and answer true.
  EXPECT_FALSE(holdsSomething(systemStreams(), dir + std::string("full\0", 5)));
}

TEST(Files, NamesAreUsedExactlyAsTyped) {
  ScratchDirectory scratch;
  ::close(handleOf(openForWriting(systemStreams(), scratch.path().string() + "/ name with blanks ")));
  EXPECT_TRUE(std::filesystem::exists(scratch.path() / " name with blanks "));
}

// The tests' and the fuzzer's own streams: no typed name leaves their
// scratch directory.
TEST(Files, ConfinedNamesStayInsideTheScratchDirectory) {
  ScratchDirectory scratch;
  const std::string dir = scratch.path().string();
  std::string unused;
  testing::MemoryStreams confined("", unused, dir);
  // Slashes turn into underscores while dots stay, so the whole path becomes one file name
  // directly under dir.
  EXPECT_EQ(testing::confinedName(dir, "../../etc/passwd"), dir + "/.._.._etc_passwd");
  EXPECT_EQ(testing::confinedName(dir, "/tmp/x"), dir + "/_tmp_x");
  ::close(handleOf(openForWriting(confined, "/sub/t.txt")));
  // The disk name is checked directly; the calls around it use the typed name, which must map to
  // the same file each time.
  EXPECT_TRUE(std::filesystem::exists(scratch.path() / "_sub_t.txt"));
  EXPECT_FALSE(holdsSomething(confined, "/sub/t.txt"));
  testing::writeFile(scratch.path() / "_sub_t.txt", "x");
  EXPECT_TRUE(holdsSomething(confined, "/sub/t.txt"));
  // ".." alone would be the parent of the scratch directory.
  EXPECT_EQ(testing::confinedName(dir, ".."), dir + "/.");
  // Three dots are an ordinary file name, so they are kept.
  EXPECT_EQ(testing::confinedName(dir, "..."), dir + "/...");
  // Here ".." becomes dir + "/.", the scratch directory itself, and opening a directory is refused
  // in both directions.
  for (const bool forReading : {true, false}) {
    const OpenedFile opened = forReading ? openForReading(confined, "..") : openForWriting(confined, "..");
    ASSERT_TRUE(opened.failure.has_value());
    EXPECT_EQ(opened.failure->message, "File access denied") << (forReading ? "reading" : "writing");
  }
}

}  // namespace
}  // namespace kvadrix5
