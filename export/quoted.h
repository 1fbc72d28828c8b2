// A piece of the user's input as a message shows it: at most a few dozen
// characters, each control character and each byte that is not UTF-8 written
// as \xNN, so that no input reaches the terminal as anything but text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kvadrix5 {

// The first `most` characters of the text, escaped, and "..." where more
// follow.
std::string quotedInput(std::string_view text, std::size_t most = 40);

}  // namespace kvadrix5
