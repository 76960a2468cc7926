// game/ProgressReplacement.h
// A request, made in play, to replace the whole save: a reset, or a save code's import.
#pragma once

#include <optional>

#include "engine/ContextLocal.h"
#include "foundation/SaveCode.h"

// Play cannot swap the store under its own feet: the settings panel asks, and the game that runs the
// frame loop (content's Game) carries it out once the frame is over. It keeps the current save aside
// first, then writes these values in place of every stored key and starts the game again on them.
struct ProgressReplacement {
    enum class Why { Reset, Import } why = Why::Reset;
    SaveCode::Values values;  // every key of the new save
};

namespace ProgressReplacements {
inline ContextLocal<std::optional<ProgressReplacement>> Pending;
// The last request of a frame wins; nothing changes until the frame is over.
inline void Request(ProgressReplacement replacement) { Pending.Get() = std::move(replacement); }
inline std::optional<ProgressReplacement> Take() {
    std::optional<ProgressReplacement> out = std::move(Pending.Get());
    Pending.Get().reset();
    return out;
}
}  // namespace ProgressReplacements
