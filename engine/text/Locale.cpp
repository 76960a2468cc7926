// engine/text/Locale.cpp
// Language-code table for the decimal separator and the environment variable lookup.
#include "engine/text/Locale.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

// Languages whose everyday decimal mark is a comma. Everything else, including C/POSIX, gets a point.
constexpr std::string_view CommaLanguages[] = {
    "af", "az", "be", "bg", "br", "bs", "ca", "cs", "da", "de", "el", "eo", "es", "et", "eu", "fi", "fo", "fr", "fy",
    "gl", "hr", "hu", "hy", "id", "is", "it", "ka", "kk", "ky", "lb", "lt", "lv", "mk", "nb", "nl", "nn", "no", "oc",
    "pl", "pt", "ro", "ru", "sc", "se", "sk", "sl", "sq", "sr", "sv", "tk", "tr", "tt", "uk", "uz", "vi", "wa",
};

// The language code is everything before the territory, codeset or modifier: "de" in "de_DE.UTF-8@euro".
std::string LanguageOf(std::string_view name) {
    const std::size_t end = name.find_first_of("_-.@");
    std::string language(name.substr(0, end));
    std::transform(language.begin(), language.end(), language.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return language;
}

}  // namespace

Locale Locale::Invariant() { return Locale{"C", '.'}; }

Locale Locale::FromName(std::string_view name) {
    Locale locale{std::string(name), '.'};
    const std::string language = LanguageOf(name);
    if (std::find(std::begin(CommaLanguages), std::end(CommaLanguages), language) != std::end(CommaLanguages)) {
        locale.decimalSeparator = ',';
    }
    return locale;
}

Locale Locale::FromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return FromName(value);
    }
    return Invariant();
}
