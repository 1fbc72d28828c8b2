#include "exercise/random.h"

namespace kvadrix5 {

namespace {
constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15u;
}  // namespace

std::uint64_t nextBits(SplitMix64& random) {
  std::uint64_t z = (random.state += kGolden);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

std::int64_t uniformIn(SplitMix64& random, std::int64_t low, std::int64_t high) {
  const std::uint64_t span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low) + 1;
  if (span == 0) return static_cast<std::int64_t>(nextBits(random));  // the whole 64-bit range
  // The largest multiple of span that 64 bits hold, less one: draws above
  // it would make the low remainders likelier.
  const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span + 1) % span;
  std::uint64_t bits = nextBits(random);
  while (bits > limit) bits = nextBits(random);
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + bits % span);
}

std::uint64_t exerciseSeed(std::uint64_t seed, int index) {
  SplitMix64 random{seed + static_cast<std::uint64_t>(index) * kGolden};
  return nextBits(random);
}

}  // namespace kvadrix5
