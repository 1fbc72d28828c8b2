#include "tests/test_support.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "text/cp852.h"

namespace kvadrix5::testing {

namespace fs = std::filesystem;

// A name nobody else has made, on every system the tests run on: creating
// the directory fails for a name that exists, so a clash only means another
// try.
ScratchDirectory::ScratchDirectory() {
  static std::mt19937_64 names{std::random_device{}()};
  const fs::path parent = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "kvadrix5-test-%016llx",
                  static_cast<unsigned long long>(names()));
    if (fs::create_directory(parent / name)) {
      path_ = parent / name;
      return;
    }
  }
  throw std::runtime_error("no scratch directory could be made");
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string toProgramText(std::string_view utf8) {
  std::string lines;
  for (const char c : utf8) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  std::string out;
  Utf8Decoder decoder;
  appendUtf8AsCp852(decoder, out, lines);
  finishUtf8(decoder, out);
  // The table writes "?" for a letter code page 852 lacks: a test whose
  // expected text has one would compare against the wrong bytes.
  if (std::count(out.begin(), out.end(), '?') != std::count(lines.begin(), lines.end(), '?')) {
    throw std::runtime_error("a letter that code page 852 lacks in: " + std::string(utf8));
  }
  return out;
}

}  // namespace kvadrix5::testing
