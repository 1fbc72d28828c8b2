// The language of the companions' captions and reports: English, or
// Hungarian for a Hungarian course (--language hu|en).
#pragma once

#include <optional>
#include <string_view>

namespace kvadrix5 {

enum class Language { English, Hungarian };

// "hu" or "en"; none for any other text.
std::optional<Language> languageNamed(std::string_view name);

// The language of a locale given by LC_ALL, LC_MESSAGES and LANG (each
// null when not set): the first that is set and not empty decides,
// Hungarian when it begins with "hu", otherwise (and without any) English.
Language languageOfLocale(const char* all, const char* messages, const char* lang);

// languageOfLocale of the environment's variables.
Language languageOfEnvironment();

}  // namespace kvadrix5
