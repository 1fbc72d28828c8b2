/*
 * Reads a student's work from a folder of files "step-K.txt" or from one file of blocks headed
 * "step K", into a map from step number to tableau. Both ways end in readStep, which turns
 * unreadable cells into a problem of that step alone, while a fault in the layout becomes the
 * problem of the whole submission. Nothing is graded here.
 */
#include "grade/submission.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "run/unusable.h"

namespace kvadrix5 {

namespace {

namespace fs = std::filesystem;

SubmittedStep readStep(std::string_view text, ArithmeticMode arithmetic, const std::string& where) {
  SubmittedStep step;
  try {
    step.tableau = readStudentTableau(text, arithmetic);
    step.usable = true;
  } catch (const UnusableInput& unusable) {
    step.problem = where + unusable.message;
  }
  return step;
}

bool readWhole(const fs::path& path, std::string& text) {
  // Binary, so that line ends arrive as they are in the file; stepOfHeader and blank deal with a
  // CR themselves.
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream content;
  content << file.rdbuf();
  text = content.str();
  return !file.bad();
}

// "step K" with blanks around, and a CR before the line end; 0 otherwise.
int stepOfHeader(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return 0;
  line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
  if (!line.starts_with("step ")) return 0;
  line.remove_prefix(5);
  line = line.substr(line.find_first_not_of(' ') == std::string_view::npos ? line.size() : line.find_first_not_of(' '));
  int step = 0;
  for (const char c : line) {
    // The limit is tested before the multiplication, so `step` never exceeds 1000009 and cannot
    // overflow.
    if (c < '0' || c > '9' || step > 100000) return 0;
    step = step * 10 + (c - '0');
  }
  return line.empty() ? 0 : step;
}

bool blank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

Submission submissionOfBlocks(std::string name, std::string_view text, ArithmeticMode arithmetic) {
  Submission submission;
  submission.name = std::move(name);
  int step = 0;
  int lineNumber = 0;
  int blockLine = 0;      // the line of the current block's header
  std::string block;      // the block's text, after as many line ends as lines before it
  // Closes the block collected so far: it runs at each new header, and once after the loop for the
  // last block, which no header follows. Before the first header there is nothing to close.
  const auto finish = [&] {
    if (step == 0) return;
    if (submission.steps.count(step) != 0) {
      submission.problem = "line " + std::to_string(blockLine) + ": step " + std::to_string(step) + " a second time";
      return;
    }
    submission.steps[step] = readStep(block, arithmetic, "");
  };
  std::size_t start = 0;
  while (start < text.size() && submission.problem.empty()) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start + 1);
    start = end == std::string_view::npos ? text.size() : end + 1;
    ++lineNumber;
    if (const int header = stepOfHeader(line.substr(0, line.find('\n'))); header > 0) {
      finish();
      step = header;
      blockLine = lineNumber;
      block.assign(static_cast<std::size_t>(lineNumber), '\n');
      continue;
    }
    if (step == 0 && !blank(line)) {
      submission.problem = "line " + std::to_string(lineNumber) + ": a block begins with a line 'step K'";
    }
    block += line;
  }
  if (submission.problem.empty()) finish();
  if (submission.problem.empty() && submission.steps.empty()) submission.problem = "no block 'step K' in it";
  return submission;
}

Submission readSubmission(const std::string& path, ArithmeticMode arithmetic) {
  fs::path where(path);
  // A path with a slash at its end, such as "anna/", has no file name, so the name comes from its
  // parent path, "anna".
  std::string name = (where.has_filename() ? where : where.parent_path()).filename().string();
  std::error_code error;
  // A path that does not exist is no folder either, and goes on to readWhole, which reports it.
  if (fs::is_directory(where, error)) {
    Submission submission;
    submission.name = name;
    for (const fs::directory_entry& entry : fs::directory_iterator(where, error)) {
      const std::string file = entry.path().filename().string();
      if (!file.starts_with("step-") || !file.ends_with(".txt")) continue;
      // The 9 is the length of "step-" and ".txt" together: "step-12.txt" has 11 characters, which
      // leaves the 2 digits. At most five digits are let through below, which keeps std::stoi
      // within range.
      const std::string digits = file.substr(5, file.size() - 9);
      if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
      std::string text;
      SubmittedStep step;
      if (!readWhole(entry.path(), text)) {
        step.problem = file + ": cannot be read";
      } else {
        step = readStep(text, arithmetic, file + ": ");
      }
      submission.steps[std::stoi(digits)] = std::move(step);
    }
    if (error) submission.problem = "the folder cannot be read: " + error.message();
    return submission;
  }
  std::string text;
  if (!readWhole(where, text)) {
    Submission submission;
    submission.name = name;
    submission.problem = "cannot be read";
    return submission;
  }
  return submissionOfBlocks(name, text, arithmetic);
}

}  // namespace kvadrix5
