/*
 * Maps an exact name, or the locale variables in their order of precedence, to one of two
 * languages.
 */
#include "run/language.h"

#include <cstdlib>

namespace kvadrix5 {

std::optional<Language> languageNamed(std::string_view name) {
  if (name == "hu") return Language::Hungarian;
  if (name == "en") return Language::English;
  return std::nullopt;
}

Language languageOfLocale(const char* all, const char* messages, const char* lang) {
  for (const char* value : {all, messages, lang}) {
    if (value == nullptr || *value == '\0') continue;
    // The first value set ends the search: en_US in LC_MESSAGES gives English even where LANG is
    // hu_HU.
    return std::string_view(value).starts_with("hu") ? Language::Hungarian : Language::English;
  }
  return Language::English;
}

Language languageOfEnvironment() {
  return languageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

}  // namespace kvadrix5
