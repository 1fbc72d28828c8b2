// The 128-bit integers of exact intermediate results: a product of four
// 32-bit factors, the difference of two such products, and the two-word
// significands of the software extended type.
#pragma once

namespace kvadrix5 {

// A GNU extension (g++, clang++, em++, MinGW); __extension__ keeps
// -Wpedantic quiet about it.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

}  // namespace kvadrix5
