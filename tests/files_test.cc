#include "dialog/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/failure.h"
#include "tests/test_support.h"

namespace kvadrix5 {
namespace {

using testing::ScratchDirectory;

std::string openFailure(bool forReading, const std::string& name) {
  try {
    const int fd = forReading ? openForReading(systemStreams(), name) : openForWriting(systemStreams(), name);
    ::close(fd);
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind, FailureKind::InOut);
    return failure.message;
  }
  return "opened";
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
  const Case cases[] = {
      {true, dir + "/missing.txt", "File not found"},
      {true, dir + "/nodir/data.txt", "Invalid filename"},
      {true, dir + "/plain/data.txt", "Invalid filename"},
      {true, dir, "File access denied"},
      {false, dir + "/nodir/t.txt", "Invalid filename"},
      {false, dir, "File access denied"},
      {true, std::string("a\0b", 3), "Invalid filename"},
      {true, dir + "/plain", "opened"},
  };
  for (const Case& c : cases) EXPECT_EQ(openFailure(c.forReading, c.name), c.message) << c.name;
}

TEST(Files, WritingCreatesOrEmpties) {
  ScratchDirectory scratch;
  const auto path = scratch.path() / "t.txt";
  testing::writeFile(path, "old contents");
  ::close(openForWriting(systemStreams(), path.string()));
  EXPECT_EQ(testing::readFile(path), "");
}

TEST(Files, NamesAreUsedExactlyAsTyped) {
  ScratchDirectory scratch;
  ::close(openForWriting(systemStreams(), scratch.path().string() + "/ name with blanks "));
  EXPECT_TRUE(std::filesystem::exists(scratch.path() / " name with blanks "));
}

// The tests' and the fuzzer's own streams: no typed name leaves their
// scratch directory.
TEST(Files, ConfinedNamesStayInsideTheScratchDirectory) {
  ScratchDirectory scratch;
  const std::string dir = scratch.path().string();
  std::string unused;
  testing::MemoryStreams confined("", unused, dir);
  EXPECT_EQ(testing::confinedName(dir, "../../etc/passwd"), dir + "/.._.._etc_passwd");
  EXPECT_EQ(testing::confinedName(dir, "/tmp/x"), dir + "/_tmp_x");
  ::close(openForWriting(confined, "/sub/t.txt"));
  EXPECT_TRUE(std::filesystem::exists(scratch.path() / "_sub_t.txt"));
  // ".." alone would be the parent of the scratch directory.
  EXPECT_EQ(testing::confinedName(dir, ".."), dir + "/.");
  EXPECT_EQ(testing::confinedName(dir, "..."), dir + "/...");
  for (const bool forReading : {true, false}) {
    const Failure failure = testing::failureOf(
        [&] { ::close(forReading ? openForReading(confined, "..") : openForWriting(confined, "..")); });
    EXPECT_EQ(failure.message, "File access denied") << (forReading ? "reading" : "writing");
  }
}

}  // namespace
}  // namespace kvadrix5
