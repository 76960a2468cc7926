// foundation/MotionWanted.cpp
#include "foundation/MotionWanted.h"

#include "engine/Context.h"
#include "engine/ContextLocal.h"
#include "foundation/Prefs.h"

namespace {
// One wrapper per game, so the key's lookup memo is kept and a read allocates nothing.
struct ReduceMotionSetting {
    IntPref pref{PrefKeys::ReduceMotion, 0};
};
ContextLocal<ReduceMotionSetting> g_setting;
}  // namespace

bool MotionReduced() { return g_setting->pref.GetValue() == 1; }

bool MotionWanted() { return Context::Current()->presented && !MotionReduced(); }
