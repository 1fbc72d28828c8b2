// The physical floor of a batch run: the bytes that a run of kvadrix5
// wrote to the screen and to its transcript, written again with the same
// write calls in the same order, and nothing computed.
//
//   kvadrix5_replay [--hot] PLAN SCREEN TRANSCRIPT TRANSCRIPT_OUT [RECORD RECORD_OUT] > screen
//
// PLAN holds the run's write calls in order as 32-bit little-endian words:
// the byte count in the low 30 bits; the top bit clear for a write to
// standard output, set for one to a file: the transcript, or the run record
// when the next bit is set too (bench/compare.py records it with strace). SCREEN and TRANSCRIPT are the bytes that the run wrote; they are
// mapped, not read, so that their pages are only touched by the writes.
// With --hot every write sends its count of bytes from one buffer that
// stays in the cache, as a program sends what it has just formatted: the
// physical floor. Its bytes are not the run's (a write costs the same
// whatever it holds); only their counts are, and SCREEN and TRANSCRIPT are
// not touched.
// TRANSCRIPT_OUT (and RECORD_OUT, where a run with --record is replayed,
// RECORD being its record's bytes) is created (or emptied) and closed at the
// end, as the program does with its transcript and its record.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t kCountMask = 0x3FFFFFFFu;

[[noreturn]] void fail(const char* what, const char* name) {
  std::fprintf(stderr, "kvadrix5_replay: %s: %s\n", what, name);
  std::exit(2);
}

struct Mapped {
  const char* data = nullptr;
  std::size_t size = 0;
};

Mapped mapFile(const char* name) {
  const int fd = ::open(name, O_RDONLY);
  if (fd < 0) fail("cannot open", name);
  struct stat status;
  if (::fstat(fd, &status) != 0) fail("cannot stat", name);
  Mapped mapped;
  mapped.size = static_cast<std::size_t>(status.st_size);
  if (mapped.size > 0) {
    void* address = ::mmap(nullptr, mapped.size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (address == MAP_FAILED) fail("cannot map", name);
    mapped.data = static_cast<const char*>(address);
  }
  ::close(fd);
  return mapped;
}

void writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written <= 0) fail("write failed", fd == 1 ? "standard output" : "a file");
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool hot = argc > 1 && std::strcmp(argv[1], "--hot") == 0;
  if (hot) {
    --argc;
    ++argv;
  }
  if (argc != 5 && argc != 7) {
    std::fprintf(stderr,
                 "usage: kvadrix5_replay [--hot] PLAN SCREEN TRANSCRIPT TRANSCRIPT_OUT [RECORD RECORD_OUT] > screen\n");
    return 2;
  }
  const Mapped plan = mapFile(argv[1]);
  // The three streams: the screen, the transcript and the record.
  Mapped sources[3] = {mapFile(argv[2]), mapFile(argv[3]), argc == 7 ? mapFile(argv[5]) : Mapped{}};
  std::size_t offsets[3] = {0, 0, 0};
  // The hot buffer: as long as the longest write.
  std::size_t longest = 0;
  for (std::size_t at = 0; at + 4 <= plan.size; at += 4) {
    std::uint32_t word;
    std::memcpy(&word, plan.data + at, sizeof word);
    if ((word & kCountMask) > longest) longest = word & kCountMask;
  }
  const std::vector<char> hotBuffer(hot ? longest : 0, ' ');
  int outputs[3] = {1, ::open(argv[4], O_WRONLY | O_CREAT | O_TRUNC, 0666), -1};
  if (outputs[1] < 0) fail("cannot create", argv[4]);
  if (argc == 7) {
    outputs[2] = ::open(argv[6], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (outputs[2] < 0) fail("cannot create", argv[6]);
  }

  for (std::size_t at = 0; at + 4 <= plan.size; at += 4) {
    std::uint32_t word;
    std::memcpy(&word, plan.data + at, sizeof word);
    const std::uint32_t stream = word >> 31 == 0 ? 0 : (word >> 30 & 1) + 1;
    const std::size_t count = word & kCountMask;
    if (outputs[stream] < 0) fail("the plan writes a record, and none is named", argv[1]);
    if (offsets[stream] + count > sources[stream].size) fail("the plan writes more than was recorded", argv[1]);
    writeAll(outputs[stream], hot ? hotBuffer.data() : sources[stream].data + offsets[stream], count);
    offsets[stream] += count;
  }
  for (int stream = 0; stream < 3; ++stream) {
    if (offsets[stream] != sources[stream].size) fail("the plan writes less than was recorded", argv[1]);
  }
  if (::close(outputs[1]) != 0) fail("close failed", argv[4]);
  if (outputs[2] >= 0 && ::close(outputs[2]) != 0) fail("close failed", argv[6]);
  return 0;
}
