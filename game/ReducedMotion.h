// game/ReducedMotion.h
// The one question every punch, shake, pop and pulse asks before it plays: has the player turned motion down?
#pragma once

#include "engine/Context.h"
#include "engine/PreferenceStore.h"
#include "foundation/Prefs.h"

// "ReduceMotion" is read at each call (a store lookup), so the switch in the settings takes effect with
// the next effect that would have played. Only a stored 1 turns motion down.
inline bool IsMotionReduced() { return Context::Current()->prefs().GetInt(PrefKeys::ReduceMotion).value_or(0) == 1; }
