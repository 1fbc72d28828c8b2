// The tableau rows of a batch run without the system's part: the screen's
// and the transcript's rows of the session's tableaux, one after another,
// into sinks whose writes go nowhere. What the program adds to the write
// calls that the floor of bench/compare.py makes.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/session.h"
#include "core/pivot.h"
#include "io/text_sink.h"
#include "output/cell_text.h"
#include "record/record_line.h"
#include "record/run_record.h"

namespace kvadrix5 {
namespace {

// Streams whose writes all succeed and go nowhere.
class DiscardingStreams final : public Streams {
 public:
  std::size_t readSome(os::Handle, char*, std::size_t, FailureSite) override { return 0; }
  int writeAll(os::Handle, const char* data, std::size_t size, std::size_t* written) override {
    benchmark::DoNotOptimize(data);
    *written = size;
    return 0;
  }
  int closeHandle(os::Handle) override { return 0; }
  os::Opened openForReading(const std::string&) override { return {}; }
  os::Opened openForWriting(const std::string&) override { return {}; }
  os::Opened openForWritingAsGiven(const std::string&) override { return {}; }
  bool holdsSomething(const std::string&) override { return false; }
  bool namesOpenFile(const std::string&, os::Handle) override { return false; }
};

// The tableaux after each of a session's first steps.
const std::vector<Tableau>& sessionTableaux() {
  static const std::vector<Tableau> tableaux = [] {
    constexpr int kSteps = 100;
    const bench::DecimalSession session = bench::decimalSession(kSteps);
    std::vector<Tableau> shown{session.start};
    for (const auto& [row, column] : session.pivots) {
      shown.push_back(shown.back());
      pivotStep(shown.back(), ArithmeticMode::Decimal, row, column);
    }
    return shown;
  }();
  return tableaux;
}

// One tableau's rows per iteration, on the screen (its console buffer) and
// a transcript (its file buffer), as a batch run with a transcript writes
// them.
void BM_TableauRowsDecimal(benchmark::State& state) {
  const std::vector<Tableau>& tableaux = sessionTableaux();
  DiscardingStreams streams;
  TextSink screen = consoleSink(streams, 1, kConsoleBufferSize);
  TextSink transcript = fileSink(streams, 3, kFileBufferSize);
  const RowTarget targets[] = {{screen, CellFormat::ScreenValues}, {transcript, CellFormat::TranscriptValues}};
  std::size_t next = 0;
  for (auto _ : state) {
    writeTableauRows(targets, tableaux[next], ArithmeticMode::Decimal);
    next = next + 1 == tableaux.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations() * kMaxDim * kMaxDim);
}
BENCHMARK(BM_TableauRowsDecimal)->Unit(benchmark::kMicrosecond);

// One tableau's run record line per iteration, as --record writes it after
// a step: its cells in the order of a run (unit columns of 0.0 and 1.0
// among the quotients), which is what decides the writer's branches.
void BM_RecordStepLineDecimal(benchmark::State& state) {
  const std::vector<Tableau>& tableaux = sessionTableaux();
  const RecordedPivot pivot = recordedPivot(tableaux.front(), 1, 1);
  RecordLine line;
  std::size_t next = 0;
  for (auto _ : state) {
    writeStepLine(line, ArithmeticMode::Decimal, static_cast<int>(next) + 1, pivot, tableaux[next]);
    benchmark::DoNotOptimize(line.bytes.data());
    next = next + 1 == tableaux.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations() * kMaxDim * kMaxDim);
}
BENCHMARK(BM_RecordStepLineDecimal)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kvadrix5
