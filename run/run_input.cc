#include "run/run_input.h"

#include <utility>

#include "core/failure.h"
#include "os/os.h"
#include "record/transcript_reader.h"
#include "run/record_reader.h"
#include "run/unusable.h"
#include "text/cp852.h"

namespace kvadrix5 {

namespace {

// Typed at a console, Ctrl-Z at the start of a line ends the input, as it
// ends the program's (a Windows console passes it on as the byte 26).
constexpr char kCtrlZ = '\x1A';

std::string standardInput() {
  const bool console = os::isTerminal(os::kStandardInput);
  std::string bytes;
  char buffer[1 << 16];
  try {
    while (const std::size_t got =
               os::readSome(os::kStandardInput, buffer, sizeof buffer, FailureSite::SourceRead)) {
      const std::size_t from = bytes.size();
      bytes.append(buffer, got);
      if (!console) continue;
      for (std::size_t at = bytes.find(kCtrlZ, from); at != std::string::npos; at = bytes.find(kCtrlZ, at + 1)) {
        if (at == 0 || bytes[at - 1] == '\n') {
          bytes.resize(at);
          return bytes;
        }
      }
    }
  } catch (const Failure& failure) {
    raiseUnusable("standard input: " + failure.message);
  }
  return bytes;
}

// The system's words for an error, as the companions write them: UTF-8.
std::string reasonOf(int error) {
  std::string reason;
  appendCp852AsUtf8(reason, os::systemMessage(error));
  return reason;
}

// Whether the bytes are UTF-8 holding a letter beyond ASCII that code page
// 852 has: a transcript that iconv or kvadrix5-export --format text wrote.
// A transcript's own code page 852 letters (0x80 and up, each alone) are
// never such a text.
bool isUtf8OfCp852(std::string_view bytes) {
  Utf8Decoder decoder;
  bool beyondAscii = false;
  bool fits = true;
  const auto found = [&](char32_t codePoint) {
    if (codePoint >= 0x80) beyondAscii = true;
    if (codePoint == kReplacementCharacter || !cp852ByteOf(codePoint)) fits = false;
  };
  decodeUtf8(decoder, bytes, found);
  finishUtf8Decoding(decoder, found);
  return fits && beyondAscii;
}

// A transcript as the program writes it, code page 852 with CR LF, from the
// forms it takes on the way: UTF-8 (with or without a byte order mark), and
// line ends of LF alone where not one CR LF is left.
std::string asWrittenByTheProgram(std::string bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  if (isUtf8OfCp852(bytes)) {
    Utf8Decoder decoder;
    std::string cp852;
    appendUtf8AsCp852(decoder, cp852, bytes);
    finishUtf8(decoder, cp852);
    bytes = std::move(cp852);
  }
  if (bytes.find("\r\n") == std::string::npos && bytes.find('\n') != std::string::npos) {
    std::string crlf;
    crlf.reserve(bytes.size() + bytes.size() / 16);
    for (const char c : bytes) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    bytes = std::move(crlf);
  }
  return bytes;
}

}  // namespace

RunInput readRunInput(std::string bytes) {
  RunInput input;
  if (bytes.empty()) raiseUnusable("empty: neither a run record nor a transcript");
  if (isRunRecord(bytes)) {
    RecordReading reading = readRunRecord(bytes);
    input.run = std::move(reading.run);
    input.stoppedAt = std::move(reading.stoppedAt);
    return input;
  }
  bytes = asWrittenByTheProgram(std::move(bytes));
  TranscriptReading reading = readTranscript(bytes);
  if (reading.tableaux == 0) raiseUnusable("neither a run record nor a transcript (" + reading.error + ")");
  input.run = std::move(reading.record);
  input.transcript = std::move(bytes);
  input.stoppedAt = std::move(reading.error);
  return input;
}

// Through the system's own names (UTF-16 on Windows), so that every name
// the command line holds opens its file.
std::string readInputFile(const std::string& name) {
  if (name == "-") return standardInput();
  os::WholeFile file = os::readFileAsGiven(name);
  if (!file.opened) raiseUnusable(name + ": cannot be opened (" + reasonOf(file.error) + ")");
  if (file.error != 0) raiseUnusable(name + ": cannot be read (" + reasonOf(file.error) + ")");
  return std::move(file.bytes);
}

RunInput readRunFile(const std::string& name, std::string_view program) {
  std::string bytes = readInputFile(name);
  RunInput input;
  try {
    input = readRunInput(std::move(bytes));
  } catch (const UnusableInput& unusable) {
    raiseUnusable(inputName(name) + ": " + unusable.message);
  }
  if (!input.stoppedAt.empty()) {
    const std::string line = std::string(program) + ": " + inputName(name) + ": " + input.stoppedAt +
                             "; the run is read up to its last whole tableau before it\n";
    os::writeUtf8(os::kStandardError, line);
  }
  return input;
}

std::string inputName(const std::string& name) { return name == "-" ? "standard input" : name; }

}  // namespace kvadrix5
