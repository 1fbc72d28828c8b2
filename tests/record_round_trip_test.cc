// The record and the transcript of the same run give the same model: every
// session that writes a transcript is run in process with the record file
// and an observer; the record holds the lines of the model the observer was
// told of, and the transcript read back is that model, decimals at the
// transcript's four places; a run cut short by a failure leaves a
// transcript whose whole tableaux are those told of, with the error for
// the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dialog/dialog.h"
#include "dialog/dialog_io.h"
#include "record/record_line.h"
#include "record/transcript_reader.h"
#include "tests/both_observers.h"
#include "tests/session_files.h"
#include "tests/test_support.h"
#include "tests/transcript_places.h"

namespace kvadrix5 {
namespace {

namespace fs = std::filesystem;
using testing::kSessions;
using testing::readFile;
using testing::ScratchDirectory;

std::vector<std::string> sessionsWithTranscripts() {
  std::vector<std::string> names;
  for (const std::string& name : testing::sessionNames()) {
    if (fs::exists(kSessions / name / "expected_files")) names.push_back(name);
  }
  return names;
}

class RoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(RoundTrip, TheTranscriptReadBackIsTheModelTheRunToldOf) {
  const fs::path session = kSessions / GetParam();
  ScratchDirectory scratch;
  ScratchDirectory record;  // apart from the files the session names
  testing::placeSessionFiles(session, scratch.path());
  const std::vector<std::string> arguments = testing::sessionArguments(session);
  const bool keyboard = std::find(arguments.begin(), arguments.end(), "--interactive") != arguments.end();
  const std::string input = readFile(session / "input");
  std::string screen;
  RunRecorder recorder;
  bool failed = false;
  {
    testing::MemoryStreams streams(input, screen, scratch.path().string());
    DialogIo io;
    setUpIo(io, streams, keyboard);
    createRecordFile(io, (record.path() / "r.jsonl").string());
    testing::BothObservers both(io.recordFile, recorder);
    io.observer = &both;
    try {
      runDialog(io);
    } catch (const Failure& failure) {
      failed = true;
      endAfterFailure(io, failure, "kvadrix5");
    }
  }
  // The record is the model's lines, the transcript the model read back.
  EXPECT_EQ(readFile(record.path() / "r.jsonl"), recorder.tableaux == 0 ? "" : recordText(recorder.record));
  for (const auto& entry : fs::directory_iterator(session / "expected_files")) {
    // A file that the run must leave as it was is no transcript.
    if (!readFile(entry.path()).starts_with(" filename: ")) continue;
    SCOPED_TRACE(entry.path().filename().string());
    const TranscriptReading reading = readTranscript(readFile(scratch.path() / entry.path().filename()));
    EXPECT_EQ(reading.tableaux, recorder.tableaux);
    EXPECT_TRUE(testing::sameModel(reading.record, testing::atTranscriptPlaces(recorder.record, reading.tableaux)));
    // A run that ended with the closing words left a whole transcript.
    if (!failed) {
      EXPECT_EQ(reading.error, "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, RoundTrip, ::testing::ValuesIn(sessionsWithTranscripts()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace kvadrix5
