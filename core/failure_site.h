// Every place that raises a failure, with the eight hexadecimal digits the
// report shows for it, from the one list of them (core/failure_sites.inc).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace kvadrix5 {

enum class FailureSite : std::uint32_t {
#define KVADRIX5_FAILURE_SITE(name, digits, where, what) name = digits,
#include "core/failure_sites.inc"
#undef KVADRIX5_FAILURE_SITE
};

// Every enumerator above, once: the compiler checks below that no two
// places share their digits.
inline constexpr std::array kFailureSites = {
#define KVADRIX5_FAILURE_SITE(name, digits, where, what) FailureSite::name,
#include "core/failure_sites.inc"
#undef KVADRIX5_FAILURE_SITE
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
