// game/GameManager.cpp
#include "game/GameManager.h"

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace {
struct Statics {
    Ref<Transform> thrash;
    std::optional<IntPref> levelPref;
};
ContextLocal<Statics> g_statics;
}  // namespace

Transform* GameManager::Thrash() { return g_statics->thrash.get(); }

IntPref* GameManager::LevelPref() {
    auto& pref = g_statics->levelPref;
    return pref ? &*pref : nullptr;
}

// The creation step replaces the singleton's: the manager registers when first read through ins().
void GameManager::OnCreate() {
    Time::SetTargetFrameRate(60);
    StartServices();
    _levels.value = CyclingList<Ref<Level>>(levelPrefabs);
    g_statics->levelPref.emplace(LevelPrefName, 0);
    GameObject* thrash = Owner().GetScene().CreateObject("Thrash");
    g_statics->thrash = &thrash->GetTransform();
    SetupAndroidRateUs();
}

void GameManager::OnFirstFrame() { LoadLevel(); }

// A development shortcut: the space key reloads the current level.
void GameManager::OnFrame() {
    if (Input::GetKeyDown(Key::Space)) LoadLevel();
}

void GameManager::ClearThrash() {
    Transform* thrash = Thrash();
    if (!thrash) return;
    // Destruction is deferred, so the children stay in place and the loop meets each exactly once.
    const int count = thrash->ChildCount();
    for (int i = 0; i < count; ++i) Owner().GetScene().Destroy(&thrash->GetChild(i)->Owner());
}

void GameManager::LoadLevel() {
    ClearThrash();
    if (levelPrefabs.empty()) return;
    int index = LevelPref()->GetValue();
    if (index < 0) {
        // Only the debug options can store a negative index; wrap it into range rather than fail.
        Log::Error("LevelIndex " + std::to_string(index) + " is negative; loading level " +
                   std::to_string(((index % _levels->Count()) + _levels->Count()) % _levels->Count()) + " instead");
    }
    Ref<Level>& level = (*_levels)[index];
    if (!level) {
        Log::Error("Level template " + std::to_string(index) + " is missing; no level loaded");
        return;
    }
    Owner().GetScene().Instantiate(level->Owner(), Vec3{}, Quat::identity(), Thrash());
}
