#include "export/exporter.h"

#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "run/unusable.h"

namespace kvadrix5 {

namespace {

// A value read back from a transcript is known to its decimals only:
// rounding it to fewer would round it twice.
void refuseOtherDecimals(ArithmeticMode arithmetic, int decimalsKnown, const ExportOptions& options) {
  if (arithmetic == ArithmeticMode::Decimal && decimalsKnown >= 0 && options.decimals != decimalsKnown) {
    raiseUnusable("a transcript holds " + std::to_string(decimalsKnown) + " decimals; --decimals is for a run record");
  }
}

std::string tableauText(const TableauRenderer& renderer, const RunRecord& run, const std::vector<ShownTableau>& shown,
                        const ExportOptions& options) {
  std::string text = renderer.start(run, options);
  for (std::size_t k = 0; k < shown.size(); ++k) {
    if (k > 0) text += renderer.between;
    text += renderer.block(run, shown[k], options);
  }
  return text + renderer.end(run, options);
}

// The output on its way: held back until the step list is known to hold,
// then passed on, with CR LF line ends where asked.
class Output {
 public:
  Output(const std::function<void(std::string_view)>& write, bool crlf) : write_(write), crlf_(crlf) {}

  void add(std::string_view text) {
    if (holding_) {
      held_ += text;
    } else if (!text.empty()) {
      write_(crlf_ ? withCrLf(text) : std::string(text));
    }
  }
  void release() {
    if (!holding_) return;
    holding_ = false;
    add(std::exchange(held_, std::string()));
  }

 private:
  const std::function<void(std::string_view)>& write_;
  bool crlf_;
  bool holding_ = true;
  std::string held_;
};

// A tableau kept for showing, with its step's pivot and the next step's.
struct KeptTableau {
  int step = 0;
  RecordedTableau tableau;
  RecordedPivot pivot;
  std::optional<RecordedPivot> nextPivot;

  ShownTableau shown() const {
    ShownTableau one;
    one.step = step;
    one.tableau = &tableau;
    one.pivot = step == 0 ? nullptr : &pivot;
    one.nextPivot = nextPivot ? &*nextPivot : nullptr;
    return one;
  }
};

KeptTableau keptOf(const RunStream& stream) { return {stream.step(), stream.tableau(), stream.pivot(), std::nullopt}; }

// The same into a kept tableau's room, which a run's tableaux of one size
// fill again without allocating. A Decimal run's cells differ only in
// their doubles and a transcript's texts (their fractions are all 0/1), so
// that only those are copied into cells kept before; and of the texts only
// a scientific one (from 1.3E+0036 on) is read when the cell is shown
// (valueText), so that the others are left out.
void keep(KeptTableau& kept, const RunStream& stream) {
  const RecordedTableau& tableau = stream.tableau();
  kept.step = stream.step();
  kept.pivot = stream.pivot();
  kept.nextPivot.reset();
  if (stream.arithmetic() != ArithmeticMode::Decimal || kept.tableau.cells.size() != tableau.cells.size()) {
    kept.tableau = tableau;
    return;
  }
  kept.tableau.rowCount = tableau.rowCount;
  kept.tableau.columnCount = tableau.columnCount;
  kept.tableau.rowLabels = tableau.rowLabels;
  kept.tableau.columnLabels = tableau.columnLabels;
  for (std::size_t k = 0; k < tableau.cells.size(); ++k) {
    kept.tableau.cells[k].decimal = tableau.cells[k].decimal;
    if (std::fabs(tableau.cells[k].decimal) < 1e35) {
      kept.tableau.cells[k].shown.clear();
    } else {
      kept.tableau.cells[k].shown = tableau.cells[k].shown;
    }
  }
}

// Whether every range begins at or after the end of the one before it, the
// open range last: the list's tableaux come in the order of the run.
bool inRunOrder(const StepList& list) {
  for (std::size_t k = 1; k < list.ranges.size(); ++k) {
    const StepRange& before = list.ranges[k - 1];
    if (before.last < 0 || list.ranges[k].first < before.last) return false;
  }
  return true;
}

bool isListed(const StepList& list, int step) {
  for (const StepRange& range : list.ranges) {
    if (step >= range.first && (range.last < 0 || step <= range.last)) return true;
  }
  return false;
}

// The tableau formats as the run is read.
class TableauExport {
 public:
  TableauExport(RunStream& stream, const ExportOptions& options, Output& output)
      : stream_(stream), options_(options), output_(output),
        renderer_(*formatEntry(options.format).renderer), list_(readStepList(options.steps)) {
    run_.arithmetic = stream.arithmetic();
    run_.decimalsKnown = stream.decimalsKnown();
  }

  void write() {
    output_.add(renderer_.start(run_, options_));
    if (inRunOrder(list_)) {
      writeInRunOrder();
    } else {
      writeInListOrder();
    }
    output_.add(renderer_.end(run_, options_));
    output_.release();
  }

 private:
  // Where the list stands: the range and the step within it shown next.
  bool listDone() const { return range_ >= list_.ranges.size(); }
  int nextListed() const { return listDone() ? -1 : next_; }
  void advance() {
    const StepRange& range = list_.ranges[range_];
    if (range.last >= 0 && next_ >= range.last) {
      if (++range_ < list_.ranges.size()) next_ = list_.ranges[range_].first;
    } else {
      ++next_;
    }
  }

  void show(const KeptTableau& kept) {
    while (nextListed() == kept.step) {
      if (shownAny_) output_.add(renderer_.between);
      output_.add(renderer_.block(run_, kept.shown(), options_));
      shownAny_ = true;
      advance();
    }
  }

  void checkList(bool ended) {
    if (!released_ && stepListHolds(list_, stream_.step(), ended)) {
      released_ = true;
      output_.release();
    }
  }

  void writeInRunOrder() {
    if (!list_.ranges.empty()) next_ = list_.ranges[0].first;
    KeptTableau before;
    bool kept = false;
    while (stream_.next()) {
      if (kept) {
        before.nextPivot = stream_.pivot();
        show(before);
        kept = false;
      }
      checkList(false);
      if (listDone() && released_) return;
      if (nextListed() == stream_.step()) {
        keep(before, stream_);
        kept = true;
      }
    }
    if (kept) show(before);
    checkList(true);
  }

  void writeInListOrder() {
    std::map<int, KeptTableau> kept;
    while (stream_.next()) {
      const int step = stream_.step();
      if (const auto shown = kept.find(step - 1); shown != kept.end()) shown->second.nextPivot = stream_.pivot();
      if (isListed(list_, step)) kept.emplace(step, keptOf(stream_));
    }
    checkList(true);
    for (const StepRange& range : list_.ranges) {
      const int last = range.last < 0 ? stream_.step() : range.last;
      for (int step = range.first; step <= last; ++step) {
        if (shownAny_) output_.add(renderer_.between);
        output_.add(renderer_.block(run_, kept.at(step).shown(), options_));
        shownAny_ = true;
      }
    }
  }

  RunStream& stream_;
  const ExportOptions& options_;
  Output& output_;
  const TableauRenderer& renderer_;
  const StepList list_;
  RunRecord run_;  // the arithmetic alone: the renderers read no more of it
  std::size_t range_ = 0;
  int next_ = 0;
  bool shownAny_ = false;
  bool released_ = false;
};

// A transcript passed on as it is read; every byte of the file, its tail
// after the last whole tableau too. A CR is held back until the byte after
// it shows whether it ends a line.
void passTranscriptOn(RunStream& stream, const ExportOptions& options,
                      const std::function<void(std::string_view)>& write) {
  stream.keepPassedBytes();
  std::string carried;
  const auto pass = [&](std::string bytes) {
    bytes.insert(0, std::exchange(carried, std::string()));
    if (!options.crlf && bytes.ends_with('\r')) {
      bytes.pop_back();
      carried = "\r";
    }
    if (!bytes.empty()) write(transcriptAsUtf8(bytes, options.crlf));
  };
  while (stream.next()) pass(stream.passedBytes());
  pass(stream.passedBytes());
  std::string piece;
  while (stream.restOfFile(piece)) pass(std::move(piece));
  if (!carried.empty()) write(transcriptAsUtf8(carried, options.crlf));
}

// What a transcript of a record's run holds, a tableau at a time: the
// lines of the entered tableau, then each step's.
void writeTranscriptOfRecord(RunStream& stream, const ExportOptions& options,
                             const std::function<void(std::string_view)>& write) {
  const ArithmeticMode arithmetic = stream.arithmetic();
  while (stream.next()) {
    const std::string bytes = stream.step() == 0 ? transcriptOfEntered(arithmetic, stream.tableau())
                                                 : transcriptOfStep(arithmetic, {stream.pivot(), stream.tableau()});
    write(transcriptAsUtf8(bytes, options.crlf));
  }
}

}  // namespace

const ExportFormatEntry& formatEntry(ExportFormat format) {
  for (const ExportFormatEntry& entry : kExportFormats) {
    if (entry.format == format) return entry;
  }
  return kExportFormats[0];
}

std::string exportRun(const RunInput& input, const ExportOptions& options) {
  const RunRecord& run = input.run;
  if (options.format == ExportFormat::Text) {
    return transcriptAsUtf8(input.transcript.empty() ? transcriptOfRun(run) : input.transcript, options.crlf);
  }
  refuseOtherDecimals(run.arithmetic, run.decimalsKnown, options);
  const std::vector<int> steps = parseStepList(options.steps, static_cast<int>(run.steps.size()));
  std::vector<ShownTableau> shown = shownTableaux(run, steps);
  if (options.readOff) {
    for (ShownTableau& one : shown) {
      one.readOff = readOffLine(assist(run, one.step, options.assist), options.assist, options.decimals);
    }
  }
  const std::string text = tableauText(*formatEntry(options.format).renderer, run, shown, options);
  return options.crlf ? withCrLf(text) : text;
}

void exportStream(RunStream& stream, const ExportOptions& options,
                  const std::function<void(std::string_view)>& write) {
  if (options.format == ExportFormat::Text) {
    if (stream.isTranscript()) {
      passTranscriptOn(stream, options, write);
    } else {
      writeTranscriptOfRecord(stream, options, write);
    }
    return;
  }
  refuseOtherDecimals(stream.arithmetic(), stream.decimalsKnown(), options);
  if (options.readOff) {
    RunInput input;
    input.run = runOfStream(stream);
    write(exportRun(input, options));
    return;
  }
  Output output(write, options.crlf);
  TableauExport(stream, options, output).write();
}

}  // namespace kvadrix5
