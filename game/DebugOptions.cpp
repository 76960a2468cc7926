// game/DebugOptions.cpp
#include "game/DebugOptions.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/persistence/PreferenceStore.h"
#include "foundation/Prefs.h"
#include "game/GameManager.h"
#include "platform/PlatformServices.h"

// Puts a level index, a money total and a reload action on the developer panel. The values are not
// cached here: reads and writes go straight to the preferences of the current context. OnStartup
// has to run first, since Current() gives null until then. Changing the level index only stores
// it; the level in play stays until LoadLevel runs.
static ContextLocal<std::unique_ptr<DebugOptions>> g_current;

DebugOptions* DebugOptions::Current() { return g_current->get(); }

void DebugOptions::OnStartup() {
    *g_current = std::make_unique<DebugOptions>();
    // The panel's callbacks capture this raw pointer, so the instance held in the slot must
    // outlive them.
    DebugOptions* options = g_current->get();
    DebugOptionsRegistry& panel = PlatformServices::Current().debugOptions;
    panel.AddInt(
        "LevelManager", "LevelId", 1, [options] { return options->LevelId(); }, [options](int v) { options->SetLevelId(v); });
    panel.AddAction("LevelManager", "LoadLevel", [options] { options->LoadLevel(); });
    panel.AddFloat(
        "Economy", "Money", [options] { return options->Money(); }, [options](double v) { options->SetMoney(v); });
}

// Shown and set one above the stored index; the index stops at the int limits rather than wrapping.
int DebugOptions::LevelId() const {
    // Widened to 64 bits so that adding 1 cannot overflow: a stored 2147483647 shows as
    // 2147483647, and a missing key shows as 1.
    const std::int64_t index = Context::Current()->prefs().GetInt(PrefKeys::LevelIndex).value_or(0);
    return static_cast<int>(std::min<std::int64_t>(index + 1, std::numeric_limits<int>::max()));
}

void DebugOptions::SetLevelId(int value) {
    // Entering 5 stores 4. Entering 0 stores -1, a negative index that GameManager::LoadLevel logs
    // when it loads.
    const std::int64_t index = std::max<std::int64_t>(static_cast<std::int64_t>(value) - 1, std::numeric_limits<int>::min());
    Context::Current()->prefs().SetInt(PrefKeys::LevelIndex, static_cast<std::int32_t>(index));
}

double DebugOptions::Money() const { return Context::Current()->prefs().GetFloat(PrefKeys::MoneyCount).value_or(0.0); }

void DebugOptions::SetMoney(double value) { Context::Current()->prefs().SetFloat(PrefKeys::MoneyCount, value); }

void DebugOptions::LoadLevel() {
    if (GameManager* manager = Context::Current()->scene().FindFirstActive<GameManager>()) manager->LoadLevel();
}
