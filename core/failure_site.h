// Every place that raises a failure, with the eight hexadecimal digits the
// report shows for it. The high half names the source file, the low half the
// place in it; the values are part of the output and never change, so a new
// place takes a new value. (0x00010002, 0x00020003, 0x00020004 and
// 0x00050002 named the rounding of a data file's values and the overflows of
// a time when a fraction had 32 bits; they stay unused.)
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace kvadrix5 {

enum class FailureSite : std::uint32_t {
  // core/pivot
  DecimalElimination = 0x00020001,
  DecimalRowDivision = 0x00020002,
  // io/byte_source and dialog/number_item
  SourceRead = 0x00030001,
  IntegerItem = 0x00030002,       // not an integer
  RealItemOverflow = 0x00030003,  // a real beyond the double range
  SourceClose = 0x00030004,
  RealItem = 0x00030005,  // not a real
  // dialog/files
  OpenForReading = 0x00040001,
  OpenForWriting = 0x00040002,
  FileName = 0x00040003,  // a name the system would cut short
  // dialog/entry
  DataFileCount = 0x00050001,      // a count beyond the tableau
  DenominatorAtEnd = 0x00050003,   // a zero denominator asked again after the input's end
  // dialog/dialog
  PivotAtEnd = 0x00060001,  // a zero pivot asked again after the input's end
  // io/text_sink
  SinkWrite = 0x00070001,
  SinkClose = 0x00070002,
  // dialog/question: a read at a keyboard that finds the input at its end
  NumberAtEnd = 0x00080001,  // a number
  AnswerAtEnd = 0x00080002,  // an answer character
  TextAtEnd = 0x00080003,    // a line of text: a file name or the comment
  EnterAtEnd = 0x00080004,   // the printer's wait for Enter
  // os
  Interrupted = 0x00090001,
  // record/record_file
  RecordOpen = 0x000A0001,
  RecordWrite = 0x000A0002,
  RecordClose = 0x000A0003,
};

// Every enumerator above, once: the compiler checks below that no two
// places share their digits.
inline constexpr std::array kFailureSites = {
    FailureSite::DecimalElimination,
    FailureSite::DecimalRowDivision,
    FailureSite::SourceRead,
    FailureSite::IntegerItem,
    FailureSite::RealItemOverflow,
    FailureSite::SourceClose,
    FailureSite::RealItem,
    FailureSite::OpenForReading,
    FailureSite::OpenForWriting,
    FailureSite::FileName,
    FailureSite::DataFileCount,
    FailureSite::DenominatorAtEnd,
    FailureSite::PivotAtEnd,
    FailureSite::SinkWrite,
    FailureSite::SinkClose,
    FailureSite::NumberAtEnd,
    FailureSite::AnswerAtEnd,
    FailureSite::TextAtEnd,
    FailureSite::EnterAtEnd,
    FailureSite::Interrupted,
    FailureSite::RecordOpen,
    FailureSite::RecordWrite,
    FailureSite::RecordClose,
};

namespace failure_site_detail {

template <std::size_t N>
constexpr bool allDistinct(std::array<FailureSite, N> sites) {
  std::sort(sites.begin(), sites.end());
  return std::adjacent_find(sites.begin(), sites.end()) == sites.end();
}

}  // namespace failure_site_detail

static_assert(failure_site_detail::allDistinct(kFailureSites), "two failure sites share their digits");

}  // namespace kvadrix5
