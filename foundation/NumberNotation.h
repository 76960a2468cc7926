// foundation/NumberNotation.h
// The player's choice of how large amounts are written, and the event that rewrites labels when it changes.
#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/Context.h"
#include "engine/Event.h"
#include "engine/persistence/PreferenceStore.h"
#include "foundation/Prefs.h"

// Kept in "NumberNotation": 0 short ("1.23M"), 1 full figures ("1234567"), 2 scientific ("1.23e6").
// Below a million every notation writes the same text. A stored value outside 0..2 reads as short.
namespace NumberNotation {
enum class Kind : std::int32_t { Short = 0, Full = 1, Scientific = 2 };

inline Kind Current() {
    const std::int32_t stored = Context::Current()->prefs().GetInt(PrefKeys::NumberNotation).value_or(0);
    return stored == 1 || stored == 2 ? static_cast<Kind>(stored) : Kind::Short;
}

// Raised after the choice changed; every label that shows an amount writes itself again.
inline StaticEvent<> OnChanged;

inline void Set(Kind kind) {
    if (Current() == kind && Context::Current()->prefs().HasKey(PrefKeys::NumberNotation)) return;
    Context::Current()->prefs().SetInt(PrefKeys::NumberNotation, static_cast<std::int32_t>(kind));
    OnChanged.Invoke();
}

inline const char* Name(Kind kind) {
    switch (kind) {
        case Kind::Full: return "full";
        case Kind::Scientific: return "scientific";
        default: return "short";
    }
}
}  // namespace NumberNotation
