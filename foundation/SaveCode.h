// foundation/SaveCode.h
// All of a player's progress as one line of text, to carry a game to another device or keep it safe.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/persistence/PreferenceStore.h"

// A code is "SPIRALMILL-<version>-<payload>-<check>": the payload is base64 of the canonical JSON of
// every stored key by type ({"float": {...}, "int": {...}, "text": {...}}, keys sorted), the check the
// CRC-32 of everything before it, as eight hex digits. Whitespace anywhere is ignored, so a code that a
// mail or chat program broke over lines still reads.
namespace SaveCode {
inline constexpr int kVersion = 1;
inline constexpr std::string_view kPrefix = "SPIRALMILL-";
// Far above any real save (a full roster is a few hundred bytes); anything longer is refused unread.
inline constexpr std::size_t kMaxLength = 1 << 20;

using Values = std::map<std::string, PrefValue>;

// Every key the store holds; a key of the game's table stored as another type than the game keeps it
// is left out (the game reads it as its default anyway), and so is a real number that is not finite.
Values Collect(const PreferenceStore& store);
std::string Write(const Values& values);
inline std::string Export(const PreferenceStore& store) { return Write(Collect(store)); }

// The values of a sound code of this version or an older one, or the one line that says why not:
// not a code of this game, damaged, or from a newer version.
struct ReadResult {
    std::optional<Values> values;
    std::string error;
};
ReadResult Read(std::string_view code);

// What a code brings, as the import's confirmation shows it.
struct Summary {
    double money = 0;
    std::int32_t incomeLevel = 0, speedLevel = 0, addCoinLevel = 0, mergeLevel = 0;
    int coins = 0;                   // coins on the track
    std::int32_t collectedDay = -1;  // index of the last daily reward claimed, -1 for none
    bool raceRunning = false;
    double raceProgress = 0;
};
Summary Summarise(const Values& values);
}  // namespace SaveCode
