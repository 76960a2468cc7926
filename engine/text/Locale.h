// engine/text/Locale.h
// The player's number conventions, decided from a POSIX locale name without touching the C library's locale.
#pragma once

#include <string>
#include <string_view>

// A value type carried by whoever formats text for the player; copy it freely. Only the decimal
// separator matters to the game, so it is picked from the language code with a built-in table,
// which keeps the result identical on machines with no locales installed.
struct Locale {
    std::string name;
    char decimalSeparator = '.';

    // The culture-neutral conventions: point separator. Use for files, saves and anything parsed back.
    static Locale Invariant();
    // "de_DE.UTF-8", "fr_FR", "pt-BR", "C", "POSIX", "" ... ; unknown languages get the point.
    static Locale FromName(std::string_view name);
    // The first non-empty of LC_ALL, LC_NUMERIC, LANG; the invariant conventions when none is set.
    static Locale FromEnvironment();
};
