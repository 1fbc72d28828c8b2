#include "tests/test_support.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "output/cp852.h"

namespace kvadrix5::testing {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (fs::temp_directory_path() / "kvadrix5-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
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
