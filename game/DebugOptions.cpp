// game/DebugOptions.cpp
#include "game/DebugOptions.h"

#include <memory>

#include "engine/Context.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "foundation/Prefs.h"
#include "game/GameManager.h"
#include "platform/PlatformServices.h"

static ContextLocal<std::unique_ptr<DebugOptions>> g_current;

DebugOptions* DebugOptions::Current() { return g_current->get(); }

void DebugOptions::OnStartup() {
    *g_current = std::make_unique<DebugOptions>();
    DebugOptions* options = g_current->get();
    DebugOptionsRegistry& panel = PlatformServices::Current().debugOptions;
    panel.AddInt("LevelManager", "LevelId", 1, [options] { return options->LevelId(); }, [options](int v) { options->SetLevelId(v); });
    panel.AddAction("LevelManager", "LoadLevel", [options] { options->LoadLevel(); });
    panel.AddFloat("Economy", "Money", [options] { return options->Money(); }, [options](float v) { options->SetMoney(v); });
}

int DebugOptions::LevelId() const { return Context::Current()->prefs().GetInt(PrefKeys::LevelIndex).value_or(0) + 1; }

void DebugOptions::SetLevelId(int value) { Context::Current()->prefs().SetInt(PrefKeys::LevelIndex, value - 1); }

float DebugOptions::Money() const { return Context::Current()->prefs().GetFloat(PrefKeys::MoneyCount).value_or(0.0f); }

void DebugOptions::SetMoney(float value) { Context::Current()->prefs().SetFloat(PrefKeys::MoneyCount, value); }

void DebugOptions::LoadLevel() {
    if (GameManager* manager = Context::Current()->scene().FindFirstActive<GameManager>()) manager->LoadLevel();
}
