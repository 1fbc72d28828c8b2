// The generator's random numbers: SplitMix64, whose output this file
// defines, so that a seed gives the same exercises with every compiler and
// standard library (the standard distributions are not specified bit for
// bit).
#pragma once

#include <cstdint>

namespace kvadrix5 {

struct SplitMix64 {
  std::uint64_t state = 0;
};

// The next 64 bits of the sequence (Steele, Lea and Flood's SplitMix64).
std::uint64_t nextBits(SplitMix64& random);

// A number from low to high, both included (low <= high), every one equally
// likely: draws that would favour some are drawn again.
std::int64_t uniformIn(SplitMix64& random, std::int64_t low, std::int64_t high);

// The seed of exercise `index` (from 1) of a set made from `seed`: the
// first output of SplitMix64 started from seed + index * 2^64/phi.
std::uint64_t exerciseSeed(std::uint64_t seed, int index);

}  // namespace kvadrix5
