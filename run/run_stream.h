// A run read one tableau at a time: a run record or a transcript, told
// apart by its first bytes, from a named file, standard input or bytes in
// memory. A file is read in pieces through the system's seam, so that the
// reader holds the tableau it hands on and the line it reads, never the run.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "record/run_record.h"

namespace kvadrix5 {

class RunStream {
 public:
  // Opens the run and reads its first tableau (a record's first line, a
  // transcript's header and entered tableau). What cannot be read as a run
  // raises UnusableInput as readRunInput does, the message beginning with
  // what it calls the file ("t.txt: line 1: ..."). Where the run stops
  // before the end of the file, a line on standard error says so under the
  // program's name.
  static RunStream ofFile(const std::string& name, std::string_view program);
  // The same over bytes in memory, with no file name and no note.
  static RunStream ofBytes(std::string bytes);

  RunStream(RunStream&&) noexcept;
  RunStream& operator=(RunStream&&) noexcept;
  ~RunStream();

  ArithmeticMode arithmetic() const;
  int decimalsKnown() const;  // as RunRecord's: -1 for a record, 4 for a transcript
  bool isTranscript() const;

  // The next tableau in the order of the run, the entered one first; false
  // after the last whole one. Where that was not the end of the file,
  // stoppedAt says where and why ("line 5: not JSON ...").
  bool next();
  int step() const;                        // of the tableau read last: 0 for the entered one
  const RecordedTableau& tableau() const;  // the tableau read last
  const RecordedPivot& pivot() const;      // the pivot of its step; none for step 0
  const std::string& stoppedAt() const;

  // Reads on to the tableau of `step` (as next() would, when the stream is
  // before it) and no further; false where the run ends before it. A
  // record's lines before the step's line and the one before that are only
  // counted by their line feeds, not taken apart: the step's line is
  // checked in full against the entered tableau and the line before it.
  bool skipTo(int step);

  // A transcript's bytes as the program writes them (code page 852, CR
  // LF), for passing the transcript on as it is read. Once asked for,
  // passedBytes gives what the reading has taken since the last call; and
  // after next() gave false, restOfFile gives the bytes after those, a
  // piece a call, until it gives false.
  void keepPassedBytes();
  std::string passedBytes();
  bool restOfFile(std::string& piece);

  struct State;

 private:
  explicit RunStream(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// The whole of a file, or of standard input for "-", read as a stream
// reads it (a console's input ends at a Ctrl-Z that starts a line); a file
// that cannot be opened or read raises UnusableInput naming it.
std::string wholeInput(const std::string& name);

}  // namespace kvadrix5
