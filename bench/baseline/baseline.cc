// A plain C program doing a Decimal batch run's work: reads the benchmark's data
// file and answer file, performs the same pivot steps in the same extended
// arithmetic (product, quotient by the pivot, difference, each in 80 bits,
// stored as a double), and writes the same dialog, tables and transcript,
// formatted by snprintf ("%6.2f", "%10.4f") and passed on with one write
// per row. Its texts differ from the program's only where the C library
// rounds a half by the binary value; their lengths are the same. It shows
// how far the program is from such a program; it is not a floor (the
// replay of a run's own writes, replay.cc, is).
//
//   kvadrix5_baseline DATA ANSWERS TRANSCRIPT > screen
//
// The answer file is the benchmark's own: eight lines of start-up answers,
// then the pivot row, the pivot column and the another-step answer of each
// step, one per line.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "text/dialog_texts.h"

namespace {

constexpr int kMaxDim = 30;
using Extended = long double;

// The program's own texts, so that every line has its bytes.
using namespace kvadrix5;

std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "kvadrix5_baseline: %s\n", what);
  std::exit(2);
}

void writeAll(int fd, const std::string& text) {
  const char* data = text.data();
  std::size_t size = text.size();
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) fail("write failed");
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void appendFormat(std::string& out, const char* format, double value) {
  char text[400];
  const int length = std::snprintf(text, sizeof text, format, value);
  out.append(text, static_cast<std::size_t>(length));
}

void appendInteger(std::string& out, const char* format, int value) {
  char text[32];
  const int length = std::snprintf(text, sizeof text, format, value);
  out.append(text, static_cast<std::size_t>(length));
}

struct Table {
  int m = 0;
  int n = 0;
  double cell[kMaxDim + 1][kMaxDim + 1] = {};
  std::string rowLabel[kMaxDim + 1];
  std::string columnLabel[kMaxDim + 1];
};

std::string label(char letter, int k) {
  std::string text = k < 10 ? " " : "";
  text += letter;
  text += std::to_string(k);
  return text;
}

// label "|" and every cell in the given format and a blank, then CR LF: one
// write per row.
void writeRow(int fd, const Table& t, int i, const char* format, std::string& row) {
  row.assign(t.rowLabel[i]);
  row += '|';
  for (int j = 1; j <= t.n; ++j) {
    appendFormat(row, format, t.cell[i][j]);
    row += ' ';
  }
  row += "\r\n";
  writeAll(fd, row);
}

void pivot(Table& t, int r, int c) {
  t.rowLabel[r] = t.columnLabel[c];
  for (int i = 1; i <= t.m; ++i) {
    if (i == r) continue;
    for (int j = 1; j <= t.n; ++j) {
      if (j == c) continue;
      const Extended product = static_cast<Extended>(t.cell[i][c]) * static_cast<Extended>(t.cell[r][j]);
      const Extended quotient = product / static_cast<Extended>(t.cell[r][c]);
      const double stored = static_cast<double>(static_cast<Extended>(t.cell[i][j]) - quotient);
      if (std::isinf(stored)) fail("overflow");
      t.cell[i][j] = stored;
    }
  }
  const double p = t.cell[r][c];
  for (int i = 1; i <= t.m; ++i) t.cell[i][c] = 0.0;
  for (int j = 1; j <= t.n; ++j) {
    const double stored = static_cast<double>(static_cast<Extended>(t.cell[r][j]) / static_cast<Extended>(p));
    if (std::isinf(stored)) fail("overflow");
    t.cell[r][j] = stored;
  }
  t.cell[r][c] = 1.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) fail("usage: kvadrix5_baseline DATA ANSWERS TRANSCRIPT");
  Table t;
  {
    std::ifstream data(argv[1]);
    std::string line;
    if (!(data >> t.m >> t.n) || t.m < 1 || t.m > kMaxDim || t.n < 1 || t.n > kMaxDim) fail("bad data file");
    std::string item;
    for (int i = 1; i <= t.m; ++i) {
      for (int j = 1; j <= t.n; ++j) {
        if (!(data >> item)) fail("short data file");
        t.cell[i][j] = std::strtod(item.c_str(), nullptr);
      }
    }
  }
  for (int k = 1; k <= kMaxDim; ++k) {
    t.rowLabel[k] = label('e', k);
    t.columnLabel[k] = label('A', k);
  }
  std::vector<std::string> answers;
  {
    std::ifstream in(argv[2]);
    std::string line;
    while (std::getline(in, line)) answers.push_back(line);
  }
  if (answers.size() < 8) fail("short answer file");
  const std::string& transcriptName = answers[2];
  const std::string& comment = answers[3];
  const std::string& dataName = answers[5];

  const int screen = STDOUT_FILENO;
  const int transcript = ::open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (transcript < 0) fail("cannot create the transcript");

  std::string out;
  out = joined({"\r\n", kBanner, "\r\n\r\n", kCreditLine, "\r\n\r\n\r\n\r\n", kPrinterPrompt, "\r\n",
                kTranscriptPrompt, kTranscriptNamePrompt});
  writeAll(screen, out);
  writeAll(transcript, joined({kTranscriptFileNameStart, transcriptName, "\r\n", kTranscriptProgramLine, "\r\n"}));
  out = joined({"\r\n\r\n", kCommentPrompt, "\r\n\r\n\r\n", "\r\n", kSourcePrompt, kFileNamePrompt, "\r\n\r\n",
                kArithmeticPrompt, "\r\n", kDisplayPrompt});
  writeAll(screen, out);

  out = joined({"\r\n", kTranscriptTitle, "\r\n\r\n", kCreditLine, "\r\n\r\n\r\n\r\n\r\n", comment,
                "\r\n\r\n\r\n\r\n", kDataFileStart, dataName, "\r\n", kDecimalStart, kDecimalTrue, "\r\n\r\n",
                kCountsStart, std::to_string(t.m), kCountsBetween, std::to_string(t.n), "\r\n\r\n",
                kEnteredTableauTitle, "\r\n\r\n  "});
  for (int j = 1; j <= t.n; ++j) out += "        " + t.columnLabel[j];
  out += "\r\n";
  for (int j = 1; j <= t.n; ++j) out += "-----------";
  out += "\r\n";
  writeAll(transcript, out);
  std::string row;
  for (int i = 1; i <= t.m; ++i) writeRow(transcript, t, i, "%10.4f", row);
  writeAll(transcript, "\r\n");

  out = joined({kStartingTableauTitle, "\r\n\r\n   "});
  for (int j = 1; j <= t.n; ++j) {
    out += t.n <= 12 ? "    " : "   ";
    out += t.columnLabel[j];
    if (j >= 10) out += ' ';
  }
  out += "\r\n    ";
  for (int j = 1; j <= t.n; ++j) out += "-------";
  out += "\r\n";
  writeAll(screen, out);
  for (int i = 1; i <= t.m; ++i) writeRow(screen, t, i, "%6.2f", row);

  int step = 0;
  for (std::size_t k = 8; k + 2 < answers.size(); k += 3) {
    const int r = std::atoi(answers[k].c_str());
    const int c = std::atoi(answers[k + 1].c_str());
    if (r < 1 || r > t.m || c < 1 || c > t.n || t.cell[r][c] == 0.0) fail("bad pivot");
    out = joined({"\r\n", kRowPrompt, kColumnPrompt});
    writeAll(screen, out);
    out = joined({"\r\n", kPivotRecordStart});
    appendInteger(out, "%2d", r);
    out += kPivotRecordBetween;
    appendInteger(out, "%2d", c);
    out += "\r\n\r\n";
    writeAll(transcript, out);
    pivot(t, r, c);
    ++step;
    out = kStepTitleStart;
    appendInteger(out, "%2d", step);
    out += kStepTitleEnd;
    out += "\r\n\r\n";
    writeAll(screen, out);
    // The program writes each screen row and its transcript row side by
    // side; here each goes out as one write of its own.
    for (int i = 1; i <= t.m; ++i) {
      writeRow(screen, t, i, "%6.2f", row);
      writeRow(transcript, t, i, "%10.4f", row);
    }
    writeAll(screen, joined({"\r\n", kAnotherPrompt}));
    if (answers[k + 2] == "n") break;
  }
  writeAll(screen, joined({"\r\n\r\n", kClosing, "\r\n"}));
  if (::close(transcript) != 0) fail("close failed");
  return 0;
}
