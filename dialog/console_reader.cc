#include "dialog/console_reader.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "core/failure.h"

namespace kvadrix5 {

namespace {

constexpr FailureSite kSiteRead = 0x00030001;
constexpr FailureSite kSiteInteger = 0x00030002;
constexpr FailureSite kSiteRealOverflow = 0x00030003;
constexpr FailureSite kSiteClose = 0x00030004;
constexpr FailureSite kSiteReal = 0x00030005;

constexpr int kEnd = -1;
constexpr unsigned char kEndOfFileByte = 26;
constexpr std::size_t kIntegerItemLimit = 32;
constexpr std::size_t kRealItemLimit = 64;

const char* bytesOf(const ByteSource& source) {
  return source.fd < 0 ? source.memory.data() : source.buffer.data();
}

// A memory source stands in for a console: it hands over one line at a
// time, and the screen is passed on before each line, as before a read that
// waits for the user. So a run in memory writes the screen when a real run
// would.
bool refillFromMemory(ByteSource& source) {
  if (source.flushBeforeRead != nullptr) flushSink(*source.flushBeforeRead);
  if (source.end == source.memory.size()) {
    source.ended = true;
    return false;
  }
  const std::size_t lineFeed = source.memory.find('\n', source.end);
  source.end = lineFeed == std::string_view::npos ? source.memory.size() : lineFeed + 1;
  return true;
}

// Fills the buffer from the descriptor; false once the input has ended.
bool refill(ByteSource& source) {
  if (source.ended) return false;
  if (source.fd < 0) return refillFromMemory(source);
  if (source.buffer.empty()) {
    source.ended = true;
    return false;
  }
  // The read may wait for the user, who must see the prompt first.
  if (source.flushBeforeRead != nullptr) flushSink(*source.flushBeforeRead);
  for (;;) {
    const ssize_t got = ::read(source.fd, source.buffer.data(), source.buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      raiseIoError(errno, kSiteRead);
    }
    if (got == 0) {
      source.ended = true;
      return false;
    }
    source.position = 0;
    source.end = static_cast<std::size_t>(got);
    return true;
  }
}

// The next byte (0..255) without consuming it, or kEnd. Byte 26 ends the
// input and is left where it is.
int peekByte(ByteSource& source) {
  if (source.ended) return kEnd;
  if (source.position == source.end && !refill(source)) return kEnd;
  const auto c = static_cast<unsigned char>(bytesOf(source)[source.position]);
  if (c == kEndOfFileByte) {
    source.ended = true;
    return kEnd;
  }
  return c;
}

void consumeByte(ByteSource& source) { ++source.position; }

bool isControl(int c) { return c >= 0 && c <= 32; }

// A number item: the run of bytes after the skipped control bytes, at most
// `limit` of them. Empty when the input ended while skipping.
struct Item {
  char text[kRealItemLimit];
  std::size_t size = 0;
};

Item readItem(ByteSource& source, std::size_t limit) {
  Item item;
  int c = peekByte(source);
  while (isControl(c)) {
    consumeByte(source);
    c = peekByte(source);
  }
  while (c != kEnd && !isControl(c) && item.size < limit) {
    item.text[item.size++] = static_cast<char>(c);
    consumeByte(source);
    c = peekByte(source);
  }
  return item;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void raiseInvalid(FailureSite site) {
  raiseFailure(FailureKind::Conversion, "Invalid numeric input", site);
}

std::size_t hexPrefixLength(std::string_view text) {
  if (text.empty()) return 0;
  if (text[0] == '$' || text[0] == 'x' || text[0] == 'X') return 1;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return 2;
  return 0;
}

// Unsigned arithmetic throughout: a hexadecimal item is a 32-bit pattern and
// its negation wraps, so -$80000000 is -2147483648 and -$FFFFFFFF is 1.
std::int32_t parseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::uint32_t magnitude = 0;
  if (const std::size_t prefix = hexPrefixLength(text); prefix > 0) {
    text.remove_prefix(prefix);
    if (text.empty() || text.size() > 8) raiseInvalid(kSiteInteger);
    for (const char c : text) {
      const int digit = hexValue(c);
      if (digit < 0) raiseInvalid(kSiteInteger);
      magnitude = magnitude << 4 | static_cast<std::uint32_t>(digit);
    }
  } else {
    if (text.empty()) raiseInvalid(kSiteInteger);
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t value = 0;
    for (const char c : text) {
      if (!isDigit(c)) raiseInvalid(kSiteInteger);
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
      if (value > limit) raiseInvalid(kSiteInteger);
    }
    magnitude = static_cast<std::uint32_t>(value);
  }
  return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

// The parts of a real item that passed the grammar.
struct RealParts {
  bool negative = false;
  std::string_view integerDigits;
  std::string_view fractionDigits;
  std::string_view exponentDigits;  // without its sign
  bool exponentNegative = false;
  std::string_view number;          // what the conversion reads: no "+" in front
};

std::string_view takeDigits(std::string_view& text) {
  std::size_t n = 0;
  while (n < text.size() && isDigit(text[n])) ++n;
  const std::string_view digits = text.substr(0, n);
  text.remove_prefix(n);
  return digits;
}

// [sign] digits* ["." digits*] [("e"|"E") [sign] digits+], nothing else.
RealParts parseRealGrammar(std::string_view text) {
  RealParts parts;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    parts.negative = text[0] == '-';
    if (text[0] == '+') text.remove_prefix(1);
  }
  parts.number = text;
  if (parts.negative) text.remove_prefix(1);
  parts.integerDigits = takeDigits(text);
  if (!text.empty() && text[0] == '.') {
    text.remove_prefix(1);
    parts.fractionDigits = takeDigits(text);
  }
  if (!text.empty() && (text[0] == 'e' || text[0] == 'E')) {
    text.remove_prefix(1);
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
      parts.exponentNegative = text[0] == '-';
      text.remove_prefix(1);
    }
    parts.exponentDigits = takeDigits(text);
    if (parts.exponentDigits.empty()) raiseInvalid(kSiteReal);
  }
  if (!text.empty()) raiseInvalid(kSiteReal);
  return parts;
}

// The decimal exponent of the first non-zero digit of the mantissa, so that
// the value lies in [10^e, 10^(e+1)). Exponents are held saturated far beyond
// the double range, so any count of exponent digits is safe.
std::int64_t leadingDecimalExponent(const RealParts& parts) {
  constexpr std::int64_t kSaturated = 1000000;
  std::int64_t exponent = 0;
  for (const char c : parts.exponentDigits) {
    exponent = exponent * 10 + (c - '0');
    if (exponent > kSaturated) exponent = kSaturated;
  }
  if (parts.exponentNegative) exponent = -exponent;
  const std::string_view whole = parts.integerDigits;
  const std::size_t firstWhole = whole.find_first_not_of('0');
  if (firstWhole != std::string_view::npos) {
    return exponent + static_cast<std::int64_t>(whole.size() - firstWhole) - 1;
  }
  const std::size_t firstFraction = parts.fractionDigits.find_first_not_of('0');
  return exponent - static_cast<std::int64_t>(firstFraction) - 1;
}

bool hasNonZeroDigit(const RealParts& parts) {
  return parts.integerDigits.find_first_not_of('0') != std::string_view::npos ||
         parts.fractionDigits.find_first_not_of('0') != std::string_view::npos;
}

// A mantissa with no non-zero digit is zero whatever its exponent; the sign
// stays, so "-", "-." and "-0e5" are -0.0 like "-0".
double parseReal(std::string_view text) {
  const RealParts parts = parseRealGrammar(text);
  if (!hasNonZeroDigit(parts)) return parts.negative ? -0.0 : 0.0;
  double value = 0.0;
  const char* first = parts.number.data();
  const char* last = first + parts.number.size();
  const std::from_chars_result result = std::from_chars(first, last, value);
  if (result.ec == std::errc::result_out_of_range) {
    // Out of range both ways: too large overflows, too small is zero.
    if (leadingDecimalExponent(parts) >= 0) {
      raiseFailure(FailureKind::FloatOverflow, "Floating point overflow", kSiteRealOverflow);
    }
    return parts.negative ? -0.0 : 0.0;
  }
  if (result.ec != std::errc() || result.ptr != last) raiseInvalid(kSiteReal);
  return value;
}

}  // namespace

ByteSource descriptorSource(int fd, bool ownsFd, TextSink* flushBeforeRead) {
  ByteSource source;
  source.fd = fd;
  source.ownsFd = ownsFd;
  source.buffer.resize(kReadBufferSize);
  source.flushBeforeRead = flushBeforeRead;
  return source;
}

ByteSource memorySource(std::string_view bytes) {
  ByteSource source;
  source.memory = bytes;
  return source;
}

bool hasEnded(const ByteSource& source) { return source.ended; }

// Scans the buffer with memchr, so a line of any length passes through one
// buffer's worth of memory at a time.
void skipLine(ByteSource& source) {
  while (!source.ended) {
    if (source.position == source.end && !refill(source)) return;
    const char* base = bytesOf(source);
    const char* from = base + source.position;
    const std::size_t available = source.end - source.position;
    const auto* lineFeed = static_cast<const char*>(std::memchr(from, '\n', available));
    const std::size_t span = lineFeed != nullptr ? static_cast<std::size_t>(lineFeed - from)
                                                 : available;
    const auto* stop = static_cast<const char*>(std::memchr(from, kEndOfFileByte, span));
    if (stop != nullptr) {
      source.position = static_cast<std::size_t>(stop - base);
      source.ended = true;
      return;
    }
    if (lineFeed != nullptr) {
      source.position = static_cast<std::size_t>(lineFeed - base) + 1;
      return;
    }
    source.position = source.end;
  }
}

// The answer is the byte as 0..255. A CR is the answer only when no LF
// follows it: CR LF is the line end of an empty line.
int readAnswer(ByteSource& source) {
  const int c = peekByte(source);
  if (c == kEnd) return kNoAnswer;
  consumeByte(source);
  if (c == '\n') return kNoAnswer;
  if (c == '\r' && peekByte(source) == '\n') {
    consumeByte(source);
    return kNoAnswer;
  }
  skipLine(source);
  return c;
}

std::string readTextLine(ByteSource& source, std::size_t maxChars) {
  std::string text;
  while (text.size() < maxChars) {
    const int c = peekByte(source);
    if (c == kEnd || c == '\n') break;
    consumeByte(source);
    if (c == '\r' && peekByte(source) == '\n') {
      consumeByte(source);
      return text;  // the line end is already read
    }
    text += static_cast<char>(c);
  }
  skipLine(source);
  return text;
}

std::int32_t readIntegerItem(ByteSource& source) {
  const Item item = readItem(source, kIntegerItemLimit);
  if (item.size == 0) return 0;
  return parseInteger(std::string_view(item.text, item.size));
}

double readRealItem(ByteSource& source) {
  const Item item = readItem(source, kRealItemLimit);
  if (item.size == 0) return 0.0;
  return parseReal(std::string_view(item.text, item.size));
}

void closeSource(ByteSource& source) {
  if (!source.ownsFd || source.fd < 0) return;
  const int fd = source.fd;
  source.fd = -1;
  source.ownsFd = false;
  source.ended = true;
  if (::close(fd) != 0 && errno != EINTR) raiseIoError(errno, kSiteClose);
}

}  // namespace kvadrix5
