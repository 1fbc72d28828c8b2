// The credit line: the fourth line of the banner on the screen and line 6 of
// the transcript, one text for both (code page 852).
#pragma once

#include <string_view>

namespace kvadrix5 {

inline constexpr std::string_view kCreditLine = "Kvadrix5 fejleszt\x94" "i, 2026. december";

}  // namespace kvadrix5
