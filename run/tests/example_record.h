// The record kvadrix5 --record writes of the program's worked example: the
// 2 x 3 tableau in decimal arithmetic, pivoted on (1, 1) (the same run as
// decimalExample() in example_runs.h), for the tests that hand a record to
// the companions as a file.
#pragma once

#include <string>

namespace kvadrix5::testing {

inline const std::string kDecimalExampleRecord =
    R"({"format":"kvadrix5-record","version":1,"arithmetic":"decimal","step":0,"rows":2,"columns":3,)"
    R"("rowLabels":["e1","e2"],"columnLabels":["A1","A2","A3"],"cells":[[2.0,1.0,-3.5],[1.0,0.125,10.0]]})"
    "\n"
    R"({"format":"kvadrix5-record","version":1,"arithmetic":"decimal","step":1,)"
    R"("pivot":{"row":1,"column":1,"rowLabel":"e1","columnLabel":"A1"},"rows":2,"columns":3,)"
    R"("rowLabels":["A1","e2"],"columnLabels":["A1","A2","A3"],"cells":[[1.0,0.5,-1.75],[0.0,-0.375,11.75]]})"
    "\n";

}  // namespace kvadrix5::testing
