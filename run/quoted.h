// A piece of the user's input as a message shows it: at most a few dozen
// characters, each control character and each byte that is not UTF-8 written
// as \xNN, so that no input reaches the terminal as anything but text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kvadrix5 {

// Where the text stops being UTF-8 (a byte that begins no character, a
// sequence cut short, an overlong form, a surrogate); npos where it is.
std::size_t firstNonUtf8(std::string_view text);

// The first `most` characters of the text, escaped, and "..." where more
// follow.
std::string quotedInput(std::string_view text, std::size_t most = 40);

}  // namespace kvadrix5
