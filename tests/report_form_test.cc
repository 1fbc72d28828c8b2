/*
 * Runs the form check and the message reader on one well-formed report, then gives the check a
 * table of malformed texts and expects a fault for each, whichever fault that is.
 */
#include "tests/report_form.h"

#include <gtest/gtest.h>

#include <string>

namespace kvadrix5::testing {
namespace {

constexpr std::string_view kWellFormed =
    "Exception InOutError in module kvadrix5 at 0004000A.\r\nFile not found.\r\n\r\n";

TEST(ReportForm, AcceptsTheFormAndTellsItsMessage) {
  EXPECT_EQ(reportFormFault(kWellFormed, "kvadrix5"), std::nullopt);
  EXPECT_EQ(reportMessage(kWellFormed), "File not found.");
}

TEST(ReportForm, NamesWhatIsWrong) {
  const struct {
    const char* what;
    // Owns its text, because the last case is put together at run time from kWellFormed.
    std::string report;
  } cases[] = {
      {"empty", ""},
      {"no kind", "Exception  in module kvadrix5 at 0004000A.\r\nFile not found.\r\n\r\n"},
      {"kind with a digit", "Exception InOut2 in module kvadrix5 at 0004000A.\r\nFile not found.\r\n\r\n"},
      {"another module", "Exception InOutError in module other at 0004000A.\r\nFile not found.\r\n\r\n"},
      {"lower-case site", "Exception InOutError in module kvadrix5 at 0004000a.\r\nFile not found.\r\n\r\n"},
      {"seven digits", "Exception InOutError in module kvadrix5 at 004000A.\r\nFile not found.\r\n\r\n"},
      {"nine digits", "Exception InOutError in module kvadrix5 at 00004000A.\r\nFile not found.\r\n\r\n"},
      {"LF only", "Exception InOutError in module kvadrix5 at 0004000A.\nFile not found.\r\n\r\n"},
      {"no message", "Exception InOutError in module kvadrix5 at 0004000A.\r\n\r\n\r\n"},
      {"message without point", "Exception InOutError in module kvadrix5 at 0004000A.\r\nFile not found\r\n\r\n"},
      {"no empty line", "Exception InOutError in module kvadrix5 at 0004000A.\r\nFile not found.\r\n"},
      {"more after it", std::string(kWellFormed) + "x"},
  };
  // The fault found need not match the case's title: for InOut2 the kind check takes "InOut" and
  // is content, and the "2" left in front of " in module" then fails the module check.
  for (const auto& c : cases) {
    EXPECT_NE(reportFormFault(c.report, "kvadrix5"), std::nullopt) << c.what;
  }
}

}  // namespace
}  // namespace kvadrix5::testing
