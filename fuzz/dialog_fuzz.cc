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
//   - a line that refuses an answer stands where that answer was read and
//     is followed by its question again: the retry line and " Legalább 1
//     legyen ! " after a number prompt (or among the data typed after an
//     empty data file name, which have none), the overwrite question after
//     the transcript name, the cannot-open line after a file name, the
//     bad-data-file line (a name typed, a line the file has, a message of
//     its reading) after the data file name; each comes only at a keyboard;
//   - at a keyboard nothing typed ends the run: no report of a number that
//     cannot be read, a count out of range or a file that cannot be opened;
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

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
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
// arise here: the scratch directory holds only what the run created. At a
// keyboard the first five are asked again instead.
constexpr std::string_view kMessages[] = {
    "File not found.",
    "Invalid filename.",
    "File access denied.",
    "Invalid numeric input.",
    "Dimension out of range.",
    "Floating point overflow.",  // typed or in a data file, or a decimal step
    "Unexpected end of input.",
};
constexpr std::size_t kAskedAgainAtAKeyboard = 5;

// The messages a cannot-open line and a bad-data-file line can quote.
constexpr std::string_view kOpenMessages[] = {"File not found", "Invalid filename", "File access denied"};
constexpr std::string_view kDataFileMessages[] = {"Invalid numeric input", "Floating point overflow",
                                                  "Dimension out of range"};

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

// The transcript's lines that write a typed text back whole: its file name
// line, its data file line and its comment line.
bool isWrittenBack(std::string_view line, const TypedTexts& typed) {
  return isOneOf(line, kvadrix5::kTranscriptFileNameStart, typed.names) ||
         isOneOf(line, kvadrix5::kDataFileStart, typed.names) ||
         isOneOf(line, "", typed.comments);
}

// What a bad-data-file line says after its start, when the rest is a
// typed name, the comma, a line number and a message of a data file's
// reading: the name and the number.
struct BadDataFile {
  std::string_view name;
  std::string_view lineNumber;
};
std::optional<BadDataFile> badDataFileOf(std::string_view rest, const TypedTexts& typed) {
  using namespace kvadrix5;
  for (const std::string_view name : typed.names) {
    std::string_view after = rest.substr(0, name.size()) == name ? rest.substr(name.size()) : std::string_view{};
    if (!after.starts_with(kBadDataFileLine)) continue;
    after.remove_prefix(kBadDataFileLine.size());
    const std::size_t digits = after.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string_view::npos || after[0] == '0') continue;
    const std::string_view number = after.substr(0, digits);
    after.remove_prefix(digits);
    for (const std::string_view m : kDataFileMessages) {
      if (after == joined({kBadDataFileMessage, m, kBadDataFileEnd})) return BadDataFile{name, number};
    }
  }
  return std::nullopt;
}

// A screen line that ends with a bad-data-file line after the data file
// name prompt, which writes the typed name back.
bool isBadDataFileLine(std::string_view line, const TypedTexts& typed) {
  const std::string lead = joined({kvadrix5::kFileNamePrompt, kvadrix5::kBadDataFileStart});
  const std::size_t at = line.find(lead);
  return at != std::string_view::npos && badDataFileOf(line.substr(at + lead.size()), typed).has_value();
}

bool isTypedBack(std::string_view line, const TypedTexts& typed) {
  return isWrittenBack(line, typed) || isBadDataFileLine(line, typed);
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

// The line of the screen around `at`, without its CR LF.
std::string_view lineAround(std::string_view screen, std::size_t at) {
  const std::size_t lineStart = at < 2 ? std::string_view::npos : screen.rfind("\r\n", at - 1);
  const std::size_t from = lineStart == std::string_view::npos ? 0 : lineStart + 2;
  return screen.substr(from, screen.find("\r\n", at) - from);
}

bool startsWithAny(std::string_view text, std::initializer_list<std::string_view> starts) {
  for (const std::string_view start : starts) {
    if (text.starts_with(start)) return true;
  }
  return false;
}

const std::string kRetry = joined({kvadrix5::kRetryLine, "\r\n"});
const std::string kTooMany = joined({kvadrix5::kTooMany, "\r\n"});
const std::string kTooFew = joined({kvadrix5::kTooFew, "\r\n"});
const std::string kArithmeticQuestion = joined({"\r\n\r\n", kvadrix5::kArithmeticPrompt});
const std::string kCommentQuestion = joined({"\r\n\r\n", kvadrix5::kCommentPrompt});

// The data typed after an empty data file name have no prompt: a line that
// refuses one stands after the data file name prompt and the lines that
// refused the items before it, and is followed by another such line, by
// the arithmetic question once the data are in, or by nothing when the
// input ended.
bool amongTypedData(std::string_view before) {
  for (;;) {
    if (before.ends_with(kvadrix5::kFileNamePrompt)) return true;
    bool removed = false;
    for (const std::string_view line : {std::string_view(kRetry), std::string_view(kTooMany), std::string_view(kTooFew)}) {
      if (!removed && before.ends_with(line)) {
        before.remove_suffix(line.size());
        removed = true;
      }
    }
    if (!removed) return false;
  }
}

bool followsTypedData(std::string_view next) {
  return next.empty() || startsWithAny(next, {kRetry, kTooMany, kTooFew, kArithmeticQuestion});
}

// Every occurrence of `text` in the program's own lines of the screen
// (typed texts written back, a transcript on the screen, may hold it): the
// screen before it and the line it stands on.
template <typename Check>
void forEachOwn(std::string_view screen, std::string_view text, const TypedTexts& typed, Check check) {
  for (std::size_t at = screen.find(text); at != std::string_view::npos; at = screen.find(text, at + 1)) {
    const std::string_view line = lineAround(screen, at);
    if (!isTypedBack(line, typed)) check(screen.substr(0, at), screen.substr(at), line);
  }
}

// The retry line and the count refused for being below 1: after a number
// prompt, which follows it again (for the pivot the empty line and the row
// prompt), or among the typed data.
void checkNumberRefusals(std::string_view screen, const TypedTexts& typed, bool keyboard) {
  for (const std::string_view refusal : {std::string_view(kRetry), std::string_view(kTooFew)}) {
    const bool isRetry = refusal == kRetry;
    forEachOwn(screen, refusal, typed, [&](std::string_view before, std::string_view from, std::string_view) {
      check(keyboard, isRetry ? "a retry without a keyboard" : "a count below 1 refused without a keyboard");
      const std::string_view next = from.substr(refusal.size());
      if (amongTypedData(before)) {
        check(followsTypedData(next), "a refusal among the typed data followed by something else");
        return;
      }
      std::string_view askedAgain = isRetry ? cellPromptAtEnd(before) : std::string_view{};
      for (const RetriedPrompt& p : kRetriedPrompts) {
        const bool isCount = p.prompt == kRowCountPrompt || p.prompt == kColumnCountPrompt;
        if (askedAgain.empty() && (isRetry || isCount) && before.ends_with(p.prompt)) askedAgain = p.askedAgain;
      }
      check(!askedAgain.empty(), "a refusal that follows no number prompt");
      check(next.starts_with(askedAgain), "a refusal not followed by its prompt again");
    });
  }
}

// The overwrite question follows the transcript name; after it comes the
// name prompt again, the comment question (the file emptied), the
// cannot-open line, or nothing when the input ended.
void checkOverwriteQuestions(std::string_view screen, const TypedTexts& typed, bool keyboard) {
  const std::string_view question = kvadrix5::kOverwritePrompt;
  forEachOwn(screen, question, typed, [&](std::string_view before, std::string_view from, std::string_view) {
    check(keyboard, "the overwrite question without a keyboard");
    check(before.ends_with(kvadrix5::kTranscriptNamePrompt), "the overwrite question after no transcript name");
    const std::string_view next = from.substr(question.size());
    check(next.empty() || startsWithAny(next, {kvadrix5::kTranscriptNamePrompt, kCommentQuestion,
                                               kvadrix5::kCannotOpenStart}),
          "the overwrite question followed by something else");
  });
}

// The cannot-open line quotes an opening failure after a file name and is
// followed by the same name prompt.
void checkCannotOpenLines(std::string_view screen, const TypedTexts& typed, bool keyboard) {
  using kvadrix5::kCannotOpenEnd;
  using kvadrix5::kCannotOpenStart;
  forEachOwn(screen, kCannotOpenStart, typed, [&](std::string_view before, std::string_view from, std::string_view line) {
    check(keyboard, "a cannot-open line without a keyboard");
    bool quoted = false;
    for (const std::string_view m : kOpenMessages) {
      quoted = quoted || line.ends_with(joined({kCannotOpenStart, m, kCannotOpenEnd}));
    }
    check(quoted, "a cannot-open line that quotes no opening failure");
    const std::string_view next = from.substr(from.find("\r\n") + 2);
    if (before.ends_with(kvadrix5::kFileNamePrompt)) {
      check(next.starts_with(kvadrix5::kFileNamePrompt), "a data file that cannot be opened, then no name prompt");
    } else {
      check(before.ends_with(kvadrix5::kTranscriptNamePrompt) || before.ends_with(kvadrix5::kOverwritePrompt),
            "a cannot-open line after no file name");
      check(next.starts_with(kvadrix5::kTranscriptNamePrompt), "a transcript that cannot be created, then no name prompt");
    }
  });
}

// The bad-data-file line names a data file typed at the data file prompt,
// a line of it and a message of its reading, and is followed by the prompt
// again. For the harness's data file, unchanged by the run, the line lies
// within the file.
void checkBadDataFileLines(std::string_view screen, const TypedTexts& typed, bool keyboard,
                           std::optional<std::string_view> unchangedDataFile) {
  using namespace kvadrix5;
  const std::string_view start = kBadDataFileStart;
  for (std::size_t at = screen.find(start); at != std::string_view::npos; at = screen.find(start, at + 1)) {
    if (isWrittenBack(lineAround(screen, at), typed)) continue;
    const std::string_view before = screen.substr(0, at);
    const std::string_view from = screen.substr(at);
    // Within a typed name, the one such a line writes back.
    if (!before.ends_with(kFileNamePrompt) && isBadDataFileLine(lineAround(screen, at), typed)) continue;
    check(keyboard, "a bad-data-file line without a keyboard");
    check(before.ends_with(kFileNamePrompt), "a bad-data-file line after no data file name");
    const std::size_t lineEnd = from.find("\r\n");
    check(lineEnd != std::string_view::npos, "a bad-data-file line without its line end");
    const std::optional<BadDataFile> bad = badDataFileOf(from.substr(start.size(), lineEnd - start.size()), typed);
    check(bad.has_value(), "a bad-data-file line that names no typed name, line and reading failure");
    check(from.substr(lineEnd + 2).starts_with(kFileNamePrompt), "a bad-data-file line not followed by the name prompt");
    if (bad->name == kDataFileName && unchangedDataFile) {
      const std::size_t lines = 1 + static_cast<std::size_t>(std::count(unchangedDataFile->begin(),
                                                                         unchangedDataFile->end(), '\n'));
      check(bad->lineNumber.size() <= 6 && std::stoul(std::string(bad->lineNumber)) <= lines,
            "a bad-data-file line beyond the file");
    }
  }
}

// A well-formed report whose message is one the program can give here, and
// at a keyboard none of those it asks again for.
void checkReport(std::string_view report, bool keyboard) {
  if (const auto fault = kvadrix5::testing::reportFormFault(report, kModule)) violated(*fault);
  const std::string_view message = kvadrix5::testing::reportMessage(report);
  std::size_t index = std::size(kMessages);
  for (std::size_t k = 0; k < std::size(kMessages); ++k) {
    if (message == kMessages[k]) index = k;
  }
  check(index < std::size(kMessages), "report message is not one the program can give here");
  check(!keyboard || index >= kAskedAgainAtAKeyboard, "at a keyboard the run ended for what it asks again");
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
    checkReport(report, keyboard);
    check(!screen.ends_with(kClosingEnd), "failure ending after the closing words");
  } else {
    check(screen.ends_with(kClosingEnd), "status 0 without the closing words at the end");
  }

  const TypedTexts typed{typedTexts(input, kvadrix5::kFileNameLength), typedTexts(input, kCommentLength)};
  checkLines(screen, typed, "screen line without CR LF or with a stray CR");
  checkNumberRefusals(screen, typed, keyboard);
  checkOverwriteQuestions(screen, typed, keyboard);
  checkCannotOpenLines(screen, typed, keyboard);
  const std::string dataFilePath = scratchDirectory + "/" + std::string(kDataFileName);
  const bool dataFileUnchanged = hasDataFile && ::access(dataFilePath.c_str(), F_OK) == 0 &&
                                 readWholeFile(dataFilePath) == dataFile;
  checkBadDataFileLines(screen, typed, keyboard,
                        dataFileUnchanged ? std::optional<std::string_view>(dataFile) : std::nullopt);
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
