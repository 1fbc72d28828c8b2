// libFuzzer harness over the whole dialog. The first input byte chooses the
// console: bit 0 set, a person at a keyboard (a typo is asked again); bit 1
// set, the bytes up to the first NUL are the content of the data file
// "adat.txt" in the scratch directory; bit 2 set, the run is recorded to a
// record file in a scratch directory of its own. The rest is the whole of standard
// input; the run goes in-process from the banner to the closing words or to
// the failure ending, and then the harness checks what must hold for every
// input:
//   - the run ends (a hang is caught by libFuzzer's -timeout);
//   - the screen begins with the banner; a run that returns ends with the
//     closing words, a failed run with a well-formed report whose message
//     is one the program can give here;
//   - every line on the screen and in every transcript file ends with CR LF,
//     and a CR without its LF stands only where a text the user typed (a
//     file name or the comment) is written back;
//   - a retry line on the screen is followed by the prompt it answers,
//     asked again; at a keyboard no prompt ends the run with "Invalid
//     numeric input" (only a data file, read without a prompt, may);
//   - a recorded run's record holds one line for each tableau the dialog
//     told of, exactly the lines of that run's model, whole up to the last,
//     however the run ended;
//   - every transcript file read back holds the tableaux the dialog told
//     of, the same model at the transcript's four decimals, and reads whole
//     when the run ended with the closing words;
//   - no file descriptor is left open;
//   - nothing reads the real standard input or writes the real standard
//     output (both are replaced by descriptors that make such an access fail
//     at once with "I/O error 9", which no run here may report).
// Out-of-grid access is left to AddressSanitizer, UndefinedBehaviorSanitizer
// and the library's checked indexing, with which the harness is built.
// Files named by the input are confined to a scratch directory of this
// process and removed after every input.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/failure.h"
#include "core/tableau.h"
#include "dialog/dialog.h"
#include "dialog/files.h"
#include "record/record_line.h"
#include "record/transcript_reader.h"
#include "tests/both_observers.h"
#include "tests/memory_streams.h"
#include "tests/report_form.h"
#include "tests/transcript_places.h"
#include "text/dialog_texts.h"

namespace {

using kvadrix5::DialogIo;
using kvadrix5::Failure;

// Inputs beyond this are not run: the output of a run grows with its input,
// and the screen output is held in memory.
constexpr std::size_t kMaxInput = 1 << 14;

std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

constexpr std::string_view kModule = "kvadrix5";
const std::string kBannerStart = joined({"\r\n", kvadrix5::kBanner, "\r\n"});
const std::string kClosingEnd = joined({"\r\n\r\n", kvadrix5::kClosing, "\r\n"});
constexpr std::size_t kCommentLength = 200;
constexpr std::string_view kDataFileName = "adat.txt";

// The prompts a number typed at a keyboard answers, and what a retry line
// after each must be followed by: the same prompt, or for the pivot the
// empty line and the row prompt.
struct RetriedPrompt {
  std::string prompt;
  std::string askedAgain;
};
const std::string kLimit = std::to_string(kvadrix5::kMaxDim);
const std::string kRowCountPrompt = joined({kvadrix5::kRowCountPrompt, kLimit, kvadrix5::kCountPromptEnd});
const std::string kColumnCountPrompt = joined({kvadrix5::kColumnCountPrompt, kLimit, kvadrix5::kCountPromptEnd});
const std::string kRowPromptAgain = joined({"\r\n", kvadrix5::kRowPrompt});
const RetriedPrompt kRetriedPrompts[] = {
    {kRowCountPrompt, kRowCountPrompt},
    {kColumnCountPrompt, kColumnCountPrompt},
    {std::string(kvadrix5::kRowPrompt), kRowPromptAgain},
    {std::string(kvadrix5::kColumnPrompt), kRowPromptAgain},
};

// Every message a run of the harness can end with. A system I/O error cannot
// arise here: the scratch directory holds only what the run created.
constexpr std::string_view kMessages[] = {
    "File not found.",           "Invalid filename.",
    "File access denied.",       "Invalid numeric input.",
    "Floating point overflow.",  "Invalid floating point operation.",
    "Arithmetic overflow.",      "Unexpected end of input.",
    "Dimension out of range.",
};

std::string scratchDirectory;
std::string recordDirectory;  // the record file's, apart from the files the input names

[[noreturn]] void violated(std::string_view what) {
  std::fprintf(stderr, "kvadrix5 fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  std::abort();
}

void check(bool holds, const char* what) {
  if (!holds) violated(what);
}


// The lowest free descriptor number: unchanged by a run that closes all it opened.
int lowestFreeDescriptor() {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  check(fd >= 0, "cannot open /dev/null");
  ::close(fd);
  return fd;
}

std::vector<std::string> scratchEntries() {
  std::vector<std::string> names;
  DIR* dir = ::opendir(scratchDirectory.c_str());
  check(dir != nullptr, "scratch directory is gone");
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

std::string readWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  check(fd >= 0, "cannot read a file in the scratch directory");
  std::string bytes;
  char chunk[1 << 14];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    check(got >= 0, "reading a file in the scratch directory failed");
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

void removeScratchFiles() {
  for (const std::string& name : scratchEntries()) {
    const std::string path = scratchDirectory + "/" + name;
    check(::unlink(path.c_str()) == 0, "cannot remove a file in the scratch directory");
  }
}

void removeScratchDirectory() {
  if (!recordDirectory.empty()) ::rmdir(recordDirectory.c_str());
  if (scratchDirectory.empty()) return;
  removeScratchFiles();
  ::rmdir(scratchDirectory.c_str());
}

// The transcript read back holds the tableaux the run told of, at its four
// decimals; only a failed run may leave one that is not whole.
void checkTranscriptReadBack(const std::string& transcript, const kvadrix5::RunRecorder& heard, bool failed) {
  const kvadrix5::TranscriptReading reading = kvadrix5::readTranscript(transcript);
  check(reading.tableaux == heard.tableaux, "the transcript read back holds other tableaux than the run showed");
  check(kvadrix5::testing::sameModel(reading.record,
                                     kvadrix5::testing::atTranscriptPlaces(heard.record, reading.tableaux)),
        "the transcript read back is not the run's model");
  check(failed || reading.error.empty(), "the transcript of a finished run does not read back whole");
}

// Every tableau told of is a line of the record, exactly the model's line,
// and nothing else is in it.
void checkRecord(const std::string& record, const kvadrix5::RunRecorder& heard) {
  std::size_t lines = 0;
  for (const char c : record) lines += c == '\n' ? 1 : 0;
  check(lines == static_cast<std::size_t>(heard.tableaux), "record lines are not the tableaux told of");
  check(record.empty() || record.back() == '\n', "record ends in the middle of a line");
  check(heard.tableaux == 0 || record == kvadrix5::recordText(heard.record), "record lines are not the run's model");
}

// The texts a run can have read with "a line of text of at most N
// characters": such a read always starts at a line start, so it is the
// first N bytes of an input line, without the CR of a CR LF line end. Byte
// 26 ends the input.
std::vector<std::string_view> typedTexts(std::string_view input, std::size_t maxChars) {
  input = input.substr(0, input.find('\x1A'));
  std::vector<std::string_view> texts;
  while (!input.empty()) {
    const std::size_t lineFeed = input.find('\n');
    std::string_view line = input.substr(0, lineFeed);
    if (lineFeed != std::string_view::npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    texts.push_back(line.substr(0, maxChars));
    if (lineFeed == std::string_view::npos) break;
    input.remove_prefix(lineFeed + 1);
  }
  return texts;
}

bool isOneOf(std::string_view line, std::string_view prefix,
             const std::vector<std::string_view>& texts) {
  if (line.substr(0, prefix.size()) != prefix) return false;
  const std::string_view rest = line.substr(prefix.size());
  for (const std::string_view text : texts) {
    if (rest == text) return true;
  }
  return false;
}

struct TypedTexts {
  std::vector<std::string_view> names;
  std::vector<std::string_view> comments;
};

bool isTypedBack(std::string_view line, const TypedTexts& typed) {
  return isOneOf(line, kvadrix5::kTranscriptFileNameStart, typed.names) ||
         isOneOf(line, kvadrix5::kDataFileStart, typed.names) ||
         isOneOf(line, "", typed.comments);
}

// Every LF follows a CR. A line (up to the next CR LF) that holds a CR is
// a line that writes back a typed text whole: the transcript's file name
// line, its comment line or its data file line.
void checkLines(std::string_view output, const TypedTexts& typed, const char* where) {
  for (std::size_t i = output.find('\n'); i != std::string_view::npos; i = output.find('\n', i + 1)) {
    if (i == 0 || output[i - 1] != '\r') violated(where);
  }
  while (!output.empty()) {
    const std::size_t end = output.find("\r\n");
    const std::string_view line = output.substr(0, end);
    if (line.find('\r') != std::string_view::npos) {
      if (!isTypedBack(line, typed)) violated(where);
    }
    if (end == std::string_view::npos) break;
    output.remove_prefix(end + 2);
  }
}

// A cell prompt (its row and its column each in a field of 2) ending the
// text, or empty.
std::string_view cellPromptAtEnd(std::string_view text) {
  using kvadrix5::kCellPromptBetween;
  using kvadrix5::kCellPromptEnd;
  using kvadrix5::kCellPromptStart;
  const std::size_t between = kCellPromptStart.size() + 2;
  const std::size_t end = between + kCellPromptBetween.size() + 2;
  const std::size_t length = end + kCellPromptEnd.size();
  if (text.size() < length) return {};
  const std::string_view prompt = text.substr(text.size() - length);
  if (!prompt.starts_with(kCellPromptStart) || prompt.substr(between, kCellPromptBetween.size()) != kCellPromptBetween ||
      prompt.substr(end) != kCellPromptEnd) {
    return {};
  }
  return prompt;
}

// Typed texts written back (a transcript on the screen) may hold the retry
// line's text: only the program's own lines are checked.
void checkRetries(std::string_view screen, const TypedTexts& typed, bool keyboard) {
  const std::string_view retry = kvadrix5::kRetryLine;
  for (std::size_t at = screen.find(retry); at != std::string_view::npos; at = screen.find(retry, at + 1)) {
    const std::size_t lineStart = at < 2 ? 0 : screen.rfind("\r\n", at - 1);
    const std::size_t from = lineStart == std::string_view::npos ? 0 : lineStart + 2;
    const std::string_view line = screen.substr(from, screen.find("\r\n", at) - from);
    if (isTypedBack(line, typed)) continue;
    check(keyboard, "a retry without a keyboard");
    const std::string_view before = screen.substr(0, at);
    const std::string_view after = screen.substr(at + retry.size());
    check(after.substr(0, 2) == "\r\n", "retry line without its line end");
    const std::string_view next = after.substr(2);
    std::string_view askedAgain = cellPromptAtEnd(before);
    for (const RetriedPrompt& p : kRetriedPrompts) {
      if (askedAgain.empty() && before.ends_with(p.prompt)) askedAgain = p.askedAgain;
    }
    check(!askedAgain.empty(), "a retry line that follows no number prompt");
    check(next.substr(0, askedAgain.size()) == askedAgain, "a retry line not followed by its prompt again");
  }
}

// A well-formed report whose message is one the program can give here.
void checkReport(std::string_view report) {
  if (const auto fault = kvadrix5::testing::reportFormFault(report, kModule)) violated(*fault);
  const std::string_view message = kvadrix5::testing::reportMessage(report);
  bool known = false;
  for (const std::string_view m : kMessages) known = known || message == m;
  check(known, "report message is not one the program can give here");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                        "/kvadrix5-fuzz-XXXXXX";
  std::string recordPattern = pattern;
  check(::mkdtemp(pattern.data()) != nullptr, "cannot create the scratch directory");
  scratchDirectory = pattern;
  check(::mkdtemp(recordPattern.data()) != nullptr, "cannot create the record's scratch directory");
  recordDirectory = recordPattern;
  std::atexit(removeScratchDirectory);
  // Standard input open for writing only and standard output for reading
  // only: any access by the program fails at once instead of waiting.
  const int writeOnly = ::open("/dev/null", O_WRONLY);
  const int readOnly = ::open("/dev/null", O_RDONLY);
  check(writeOnly >= 0 && readOnly >= 0, "cannot open /dev/null");
  check(::dup2(writeOnly, STDIN_FILENO) == STDIN_FILENO, "cannot replace standard input");
  check(::dup2(readOnly, STDOUT_FILENO) == STDOUT_FILENO, "cannot replace standard output");
  ::close(writeOnly);
  ::close(readOnly);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > kMaxInput) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool keyboard = (input[0] & 1) != 0;
  const bool hasDataFile = (input[0] & 2) != 0;
  const bool recorded = (input[0] & 4) != 0;
  input.remove_prefix(1);
  check(scratchEntries().empty(), "scratch directory not empty before the run");
  std::string dataFile;
  if (hasDataFile) {
    const std::size_t end = input.find('\0');
    dataFile = std::string(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    const std::string path = scratchDirectory + "/" + std::string(kDataFileName);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    check(fd >= 0 && ::write(fd, dataFile.data(), dataFile.size()) == static_cast<ssize_t>(dataFile.size()),
          "cannot write the data file");
    ::close(fd);
  }
  const int freeBefore = lowestFreeDescriptor();

  std::string screen;
  bool failed = false;
  std::string report;
  const std::string recordPath = recordDirectory + "/r.jsonl";
  kvadrix5::RunRecorder heard;
  {
    kvadrix5::testing::MemoryStreams streams(input, screen, scratchDirectory);
    DialogIo io;
    kvadrix5::setUpIo(io, streams, keyboard);
    kvadrix5::testing::BothObservers both(io.recordFile, heard);
    io.observer = &heard;
    try {
      if (recorded) {
        kvadrix5::createRecordFile(io, recordPath);
        io.observer = &both;
      }
      check(kvadrix5::runDialog(io) == 0, "runDialog returned a status other than 0");
    } catch (const Failure& failure) {
      failed = true;
      report = kvadrix5::endAfterFailure(io, failure, kModule);
    }
  }
  if (recorded) {
    checkRecord(readWholeFile(recordPath), heard);
    check(::unlink(recordPath.c_str()) == 0, "cannot remove the record file");
  }

  check(lowestFreeDescriptor() == freeBefore, "a file descriptor was left open");
  check(screen.substr(0, kBannerStart.size()) == kBannerStart, "screen does not begin with the banner");
  if (failed) {
    checkReport(report);
    check(!screen.ends_with(kClosingEnd), "failure ending after the closing words");
    if (keyboard && report.find("\r\nInvalid numeric input.\r\n") != std::string::npos) {
      check(screen.ends_with(kvadrix5::kFileNamePrompt), "a keyboard prompt ended the run with Invalid numeric input");
    }
  } else {
    check(screen.ends_with(kClosingEnd), "status 0 without the closing words at the end");
  }

  const TypedTexts typed{typedTexts(input, kvadrix5::kFileNameLength), typedTexts(input, kCommentLength)};
  checkLines(screen, typed, "screen line without CR LF or with a stray CR");
  checkRetries(screen, typed, keyboard);
  for (const std::string& name : scratchEntries()) {
    const std::string path = scratchDirectory + "/" + name;
    // The data file, unless a transcript of the same name replaced it.
    if (hasDataFile && name == kDataFileName && readWholeFile(path) == dataFile) continue;
    struct stat info;
    check(::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode),
          "the run left something other than a file");
    const std::string transcript = readWholeFile(path);
    check(transcript.starts_with(kvadrix5::kTranscriptFileNameStart),
          "a file that is no transcript");
    if (!failed) check(transcript.ends_with("\r\n"), "transcript of a finished run ends mid-line");
    checkLines(transcript, typed, "transcript line without CR LF or with a stray CR");
    checkTranscriptReadBack(transcript, heard, failed);
  }
  removeScratchFiles();
  return 0;
}
