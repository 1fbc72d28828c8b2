#include "run/run_stream.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "core/failure.h"
#include "os/os.h"
#include "record/transcript_reader.h"
#include "run/record_reader.h"
#include "run/run_input.h"
#include "run/unusable.h"
#include "text/cp852.h"

namespace kvadrix5 {

namespace {

constexpr std::size_t kPiece = std::size_t{1} << 17;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Typed at a console, Ctrl-Z at the start of a line ends the input, as it
// ends the program's (a Windows console passes it on as the byte 26).
constexpr char kCtrlZ = '\x1A';

// The system's words for an error, as the companions write them: UTF-8.
std::string reasonOf(int error) {
  std::string reason;
  appendCp852AsUtf8(reason, os::systemMessage(error));
  return reason;
}

// A file that cannot be read, told apart from a run that breaks its format
// on the way up, and raised as UnusableInput as it stands.
struct ReadFailure {
  std::string message;
};

template <class Reading>
auto throughReadFailure(Reading reading) {
  try {
    return reading();
  } catch (const ReadFailure& failure) {
    raiseUnusable(failure.message);
  }
}

// Where the bytes come from: a file by name, standard input, or memory.
// The handle is closed when the source goes.
class ByteOrigin {
 public:
  static ByteOrigin ofMemory(std::string bytes) {
    ByteOrigin origin;
    origin.memory_ = std::move(bytes);
    return origin;
  }
  static ByteOrigin ofName(const std::string& name) {
    ByteOrigin origin;
    origin.name_ = name;
    if (name == "-") {
      origin.handle_ = os::kStandardInput;
      origin.console_ = os::isTerminal(os::kStandardInput);
      return origin;
    }
    const os::OpenedAsGiven opened = os::openForReadingAsGiven(name);
    if (opened.handle < 0) raiseUnusable(name + ": cannot be opened (" + reasonOf(opened.error) + ")");
    origin.handle_ = opened.handle;
    origin.owned_ = true;
    return origin;
  }
  ByteOrigin(ByteOrigin&& other) noexcept { *this = std::move(other); }
  ByteOrigin& operator=(ByteOrigin&& other) noexcept {
    std::swap(name_, other.name_);
    std::swap(memory_, other.memory_);
    std::swap(memoryAt_, other.memoryAt_);
    std::swap(handle_, other.handle_);
    std::swap(owned_, other.owned_);
    std::swap(console_, other.console_);
    std::swap(ended_, other.ended_);
    std::swap(lastByte_, other.lastByte_);
    return *this;
  }
  ~ByteOrigin() {
    if (owned_) os::closeHandle(handle_);
  }

  // Up to size bytes into `to`; 0 at the end.
  std::size_t read(char* to, std::size_t size) {
    if (ended_) return 0;
    std::size_t got = 0;
    if (handle_ < 0) {
      got = std::min(size, memory_.size() - memoryAt_);
      memory_.copy(to, got, memoryAt_);
      memoryAt_ += got;
    } else if (owned_) {
      int error = 0;
      got = os::readPiece(handle_, to, size, error);
      if (error != 0) throw ReadFailure{name_ + ": cannot be read (" + reasonOf(error) + ")"};
    } else {
      try {
        got = os::readSome(handle_, to, size, FailureSite::SourceRead);
      } catch (const Failure& failure) {
        throw ReadFailure{"standard input: " + failure.message};
      }
      if (console_) got = beforeCtrlZ(to, got);
    }
    ended_ = ended_ || got == 0;
    return got;
  }

 private:
  ByteOrigin() = default;

  // The bytes of a console's read up to a Ctrl-Z at the start of a line,
  // which ends the input.
  std::size_t beforeCtrlZ(const char* bytes, std::size_t size) {
    for (std::size_t at = 0; at < size; ++at) {
      if (bytes[at] == kCtrlZ && lastByte_ == '\n') {
        ended_ = true;
        return at;
      }
      lastByte_ = bytes[at];
    }
    return size;
  }

  std::string name_;
  std::string memory_;
  std::size_t memoryAt_ = 0;
  os::Handle handle_ = -1;  // -1: the bytes are in memory_
  bool owned_ = false;
  bool console_ = false;
  bool ended_ = false;
  char lastByte_ = '\n';
};

// The bytes of the origin as lines: data_[start_, size_) holds what is read
// and not yet taken, in room of capacity_ bytes that is never filled with
// zeros first; a line's view stays valid until the next call.
class LineBuffer {
 public:
  explicit LineBuffer(ByteOrigin origin)
      : origin_(std::move(origin)), data_(new char[kPiece]), capacity_(kPiece) {}

  // At least `size` bytes ahead, or as many as are left.
  std::string_view ahead(std::size_t size) {
    while (size_ - start_ < size && fill()) {
    }
    return view().substr(start_, size);
  }

  void skip(std::size_t size) { start_ += std::min(size, size_ - start_); }

  bool atEnd() { return start_ == size_ && !fill(); }

  // The next line without its LF, and whether an LF ended it; false at the
  // end. A line longer than `longest` bytes is not taken: tooLong is set.
  bool nextLine(std::string_view& line, bool& lineFeed, std::size_t longest, bool& tooLong) {
    std::size_t searched = start_;
    for (;;) {
      const char* found = static_cast<const char*>(
          std::memchr(data_.get() + searched, '\n', size_ - searched));
      if (found != nullptr) {
        const auto end = static_cast<std::size_t>(found - data_.get());
        line = view().substr(start_, end - start_);
        lineFeed = true;
        start_ = end + 1;
        return true;
      }
      searched = size_;
      if (searched - start_ > longest) {
        tooLong = true;
        return false;
      }
      const std::size_t kept = start_;
      if (!fill()) break;
      searched -= kept - start_;
    }
    if (start_ == size_) return false;
    line = view().substr(start_);
    lineFeed = false;
    start_ = size_;
    return true;
  }

  // Takes the next line without holding it, if it opens as a record's line
  // does, with "{"; false at the end, for any other line, and where the
  // bytes end without a line feed (a line cut short): those are left for
  // nextLine, as is a line longer than `longest`, for its refusal.
  bool skipLine(std::size_t longest) {
    if (ahead(1) != "{") return false;
    std::size_t searched = start_;
    for (;;) {
      const char* found = static_cast<const char*>(
          std::memchr(data_.get() + searched, '\n', size_ - searched));
      if (found != nullptr) {
        start_ = static_cast<std::size_t>(found - data_.get()) + 1;
        return true;
      }
      searched = size_;
      if (searched - start_ > longest) return false;
      const std::size_t kept = start_;
      if (!fill()) return false;
      searched -= kept - start_;
    }
  }

  // Whether the byte after those taken is read already and opens a line as
  // a record's lines open, with "{"; reads nothing.
  bool nextIsOpening() const { return start_ < size_ && data_[start_] == '{'; }

  // Whether nothing but blanks, CRs and LFs follows, to the end, looked at
  // up to `most` bytes ahead; takes nothing.
  bool onlyBlanksAhead(std::size_t most) {
    for (std::size_t k = 0; k <= most; ++k) {
      const std::string_view next = ahead(k + 1);
      if (next.size() <= k) return true;
      if (next[k] != ' ' && next[k] != '\r' && next[k] != '\n') return false;
    }
    return false;
  }

  // Every byte not yet taken, a piece a call; false at the end.
  bool nextPiece(std::string& piece) {
    if (start_ == size_ && !fill()) return false;
    piece.assign(data_.get() + start_, size_ - start_);
    start_ = size_;
    return true;
  }

 private:
  // Reads a piece more, first dropping what was taken; false at the end.
  bool fill() {
    if (start_ > 0 && start_ >= size_ / 2) {
      std::memmove(data_.get(), data_.get() + start_, size_ - start_);
      size_ -= start_;
      start_ = 0;
    }
    if (capacity_ - size_ < kPiece) {
      const std::size_t capacity = std::max(2 * capacity_, size_ + kPiece);
      std::unique_ptr<char[]> data(new char[capacity]);
      if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
      data_ = std::move(data);
      capacity_ = capacity;
    }
    const std::size_t got = origin_.read(data_.get() + size_, kPiece);
    size_ += got;
    return got > 0;
  }

  std::string_view view() const { return {data_.get(), size_}; }

  ByteOrigin origin_;
  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::size_t start_ = 0;
};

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

// A transcript's lines as the program writes them (code page 852, CR LF)
// from the forms it takes on the way: UTF-8, and LF alone as line ends.
// Both are told from the file's first piece (its whole lines): UTF-8 where
// it is UTF-8 of code page 852 letters, LF where it holds no CR LF.
class ProgramLines final : public TranscriptLines {
 public:
  explicit ProgramLines(LineBuffer& buffer) : buffer_(buffer) {
    std::string_view start = buffer_.ahead(kPiece);
    if (start.starts_with(kByteOrderMark)) {
      buffer_.skip(kByteOrderMark.size());
      start = buffer_.ahead(kPiece);
    }
    if (start.size() == kPiece) start = start.substr(0, start.rfind('\n') + 1);
    utf8_ = isUtf8OfCp852(start);
    lineFeedsAlone_ = start.find("\r\n") == std::string_view::npos && start.find('\n') != std::string_view::npos;
  }

  bool nextLine(std::string_view& line, bool& lineFeed) override {
    bool tooLong = false;
    std::string_view raw;
    if (!buffer_.nextLine(raw, lineFeed, std::string::npos, tooLong)) return false;
    if (utf8_) {
      line_.clear();
      appendUtf8AsCp852(decoder_, line_, raw);
      if (!lineFeed) finishUtf8(decoder_, line_);
      raw = line_;
    }
    if (lineFeedsAlone_ && lineFeed) {
      if (raw.data() != line_.data()) line_.assign(raw);
      line_ += '\r';
      raw = line_;
    }
    line = raw;
    passed_ += line;
    if (lineFeed) passed_ += '\n';
    return true;
  }

  bool atEnd() override { return buffer_.atEnd(); }

  // The bytes after the lines taken, converted as the lines are.
  bool restPiece(std::string& piece) {
    std::string raw;
    if (!buffer_.nextPiece(raw)) {
      if (!utf8_) return false;
      piece.clear();
      finishUtf8(decoder_, piece);
      utf8_ = false;
      return !piece.empty();
    }
    piece.clear();
    if (utf8_) {
      appendUtf8AsCp852(decoder_, piece, raw);
    } else {
      piece = std::move(raw);
    }
    if (lineFeedsAlone_) {
      std::string crlf;
      crlf.reserve(piece.size() + piece.size() / 16);
      for (const char c : piece) {
        if (c == '\n') crlf += '\r';
        crlf += c;
      }
      piece = std::move(crlf);
    }
    return true;
  }

  std::string passed_;  // the lines taken since RunStream last asked

 private:
  LineBuffer& buffer_;
  bool utf8_ = false;
  bool lineFeedsAlone_ = false;
  Utf8Decoder decoder_;
  std::string line_;
};

bool isBlank(std::string_view text) { return text.find_first_not_of(" \r") == std::string_view::npos; }

}  // namespace

struct RunStream::State {
  LineBuffer buffer;
  std::string program;  // empty: no note on standard error
  std::string name;     // for the note
  bool transcript = false;
  bool passing = false;      // the transcript's bytes are passed on
  bool firstPending = true;  // the first tableau, read on opening, not yet handed on
  bool ended = false;
  int step = 0;
  std::string stoppedAt;
  // A record's lines, or a transcript's.
  std::optional<RecordLines> record;
  std::optional<ProgramLines> lines;
  std::optional<TranscriptStream> transcriptStream;

  explicit State(ByteOrigin origin) : buffer(std::move(origin)) {}

  // The record's next line read; false at its end. A line that breaks the
  // format raises UnusableInput naming it.
  bool nextRecordLine() {
    std::string_view text;
    bool lineFeed = false;
    bool tooLong = false;
    const bool got = buffer.nextLine(text, lineFeed, kLongestRecordLine + 1, tooLong);
    if (tooLong) record->refuseLongLine();
    if (!got) return false;
    // Blank lines after the last object are no damage: a tool's last line
    // end. A blank line with more after it is refused as it stands.
    if (isBlank(text)) {
      const std::string blank(text);
      while (!buffer.atEnd()) {
        const std::string_view next = buffer.ahead(1);
        if (next != "\n" && next != "\r" && next != " ") {
          record->read(blank);
          return true;
        }
        buffer.skip(1);
      }
      return false;
    }
    // The last line, with only blanks after it, is read without the blanks
    // and CRs it ends with, as they are no part of its object.
    if ((text.ends_with(' ') || text.ends_with('\r')) && !buffer.nextIsOpening()) {
      std::string last(text);
      if (buffer.onlyBlanksAhead(kLongestRecordLine)) {
        while (last.ends_with(' ') || last.ends_with('\r')) last.pop_back();
      }
      record->read(last);
      return true;
    }
    record->read(text);
    return true;
  }

  void open() {
    std::string_view start = buffer.ahead(kByteOrderMark.size());
    if (start.empty()) raiseUnusable("empty: neither a run record nor a transcript");
    const bool byteOrderMark = start.starts_with(kByteOrderMark);
    // A record begins with "{" after a byte order mark and blanks; a
    // transcript never does.
    std::size_t looked = byteOrderMark ? kByteOrderMark.size() : 0;
    for (;;) {
      start = buffer.ahead(looked + 1);
      if (start.size() <= looked) break;
      const char c = start[looked];
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
      ++looked;
    }
    transcript = start.size() <= looked || start[looked] != '{';
    if (!transcript) {
      if (byteOrderMark) buffer.skip(kByteOrderMark.size());
      record.emplace();
      if (!nextRecordLine()) raiseUnusable("the record is empty");
      return;
    }
    lines.emplace(buffer);
    transcriptStream.emplace(*lines);
    if (!transcriptStream->next()) {
      raiseUnusable("neither a run record nor a transcript (" + transcriptStream->error() + ")");
    }
  }

  bool readNext() {
    if (transcript) {
      if (transcriptStream->next()) return true;
      stoppedAt = transcriptStream->error();
      return false;
    }
    try {
      return nextRecordLine();
    } catch (const UnusableInput& unusable) {
      stoppedAt = unusable.message;
      return false;
    }
  }
};

RunStream::RunStream(std::unique_ptr<State> state) : state_(std::move(state)) {}
RunStream::RunStream(RunStream&&) noexcept = default;
RunStream& RunStream::operator=(RunStream&&) noexcept = default;
RunStream::~RunStream() = default;

RunStream RunStream::ofFile(const std::string& name, std::string_view program) {
  auto state = std::make_unique<State>(ByteOrigin::ofName(name));
  state->program = std::string(program);
  state->name = inputName(name);
  throughReadFailure([&] {
    try {
      state->open();
    } catch (const UnusableInput& unusable) {
      raiseUnusable(inputName(name) + ": " + unusable.message);
    }
  });
  return RunStream(std::move(state));
}

RunStream RunStream::ofBytes(std::string bytes) {
  auto state = std::make_unique<State>(ByteOrigin::ofMemory(std::move(bytes)));
  throughReadFailure([&] { state->open(); });
  return RunStream(std::move(state));
}

ArithmeticMode RunStream::arithmetic() const {
  return state_->transcript ? state_->transcriptStream->arithmetic() : state_->record->arithmetic();
}

int RunStream::decimalsKnown() const { return state_->transcript ? 4 : -1; }
bool RunStream::isTranscript() const { return state_->transcript; }

bool RunStream::next() {
  State& state = *state_;
  if (state.lines && !state.passing) state.lines->passed_.clear();
  if (state.firstPending) {
    state.firstPending = false;
    return true;
  }
  if (state.ended) return false;
  if (throughReadFailure([&] { return state.readNext(); })) {
    ++state.step;
    return true;
  }
  state.ended = true;
  if (!state.stoppedAt.empty() && !state.program.empty()) {
    os::writeUtf8(os::kStandardError, state.program + ": " + state.name + ": " + state.stoppedAt +
                                          "; the run is read up to its last whole tableau before it\n");
  }
  return false;
}

int RunStream::step() const { return state_->step; }

const RecordedTableau& RunStream::tableau() const {
  return state_->transcript ? state_->transcriptStream->tableau() : state_->record->tableau();
}

const RecordedPivot& RunStream::pivot() const {
  return state_->transcript ? state_->transcriptStream->pivot() : state_->record->pivot();
}

const std::string& RunStream::stoppedAt() const { return state_->stoppedAt; }

bool RunStream::skipTo(int step) {
  State& state = *state_;
  if (state.firstPending && !next()) return false;
  if (!state.transcript && !state.ended) {
    throughReadFailure([&] {
      while (state.step + 2 < step && state.buffer.skipLine(kLongestRecordLine + 1)) {
        state.record->skipLine();
        ++state.step;
      }
      return true;
    });
  }
  while (state.step < step) {
    if (!next()) return false;
  }
  return state.step == step;
}

void RunStream::keepPassedBytes() { state_->passing = true; }

std::string RunStream::passedBytes() {
  if (!state_->lines) return {};
  return std::exchange(state_->lines->passed_, std::string());
}

bool RunStream::restOfFile(std::string& piece) {
  if (!state_->lines) return false;
  return throughReadFailure([&] { return state_->lines->restPiece(piece); });
}

std::string wholeInput(const std::string& name) {
  return throughReadFailure([&] {
    ByteOrigin origin = ByteOrigin::ofName(name);
    std::string bytes;
    std::size_t size = 0;
    for (std::size_t got = 1; got != 0; size += got) {
      bytes.resize(size + kPiece);
      got = origin.read(bytes.data() + size, kPiece);
    }
    bytes.resize(size);
    return bytes;
  });
}

}  // namespace kvadrix5
