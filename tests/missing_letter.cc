// Compiled, never run, by missing_letter.cmake: each KVADRIX5_LETTER_CASE
// but 0 converts a text with a letter that code page 852 lacks, which must
// stop the build; case 0 holds only letters it has, and must compile.
#include <string_view>

#include "text/cp852.h"

#if KVADRIX5_LETTER_CASE == 0
constexpr std::string_view kText = kvadrix5::cp852Text<u8"Árvíztűrő tükörfúrógép ? (i/n) ">;
static_assert(kText.size() == 31);
#elif KVADRIX5_LETTER_CASE == 1
constexpr std::string_view kText = kvadrix5::cp852Text<u8"Señor">;  // a Latin-1 letter
#elif KVADRIX5_LETTER_CASE == 2
constexpr std::string_view kText = kvadrix5::cp852Text<u8"10 €">;  // three bytes of UTF-8
#elif KVADRIX5_LETTER_CASE == 3
constexpr std::string_view kText = kvadrix5::cp852Text<u8"Köszönöm 😀">;  // four bytes
#endif
