// fuzz/CoinRecordFuzz.cpp
// Fuzzes the "CurrentCoins" save record: the JSON-to-record step, and the coin roster loading it in a small game.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "coins/CoinManager.h"
#include "content/BuildContext.h"
#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/persistence/PreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "foundation/GameData.h"
#include "foundation/Prefs.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The smallest game that loads the record for real: the tuning data and the coin content (coin kinds,
// a level holding the roster) in one context made once. Each input clones the roster's object, whose
// creation step reads the record from the store, and throws the clone away again.
struct RosterGame {
    std::unique_ptr<Context> context;
    std::unique_ptr<ContextScope> scope;
    const GameObject* rosterTemplate = nullptr;
};
RosterGame* g_game = nullptr;

RosterGame* MakeGame() {
    auto game = new RosterGame;
    ContextOptions options = ContextOptions::Quiet();
    options.assetsDirectory = FuzzSupport::AssetsDirectory();
    game->context = std::make_unique<Context>(options);
    game->scope = std::make_unique<ContextScope>(*game->context);
    std::string error;
    if (!GameData::OnLoad(&error)) {
        std::fprintf(stderr, "CoinRecordFuzz: the tuning data does not load: %s\n", error.c_str());
        std::abort();
    }
    Scene& scene = game->context->scene();
    BuildContext b{scene};
    b.sceneRoot = scene.CreateTemplate("Scene");
    b.canvas = &scene.CreateTemplate<RectTransform>("Canvas", &b.sceneRoot->GetTransform())->GetTransform();
    GameObject* level = scene.CreateTemplate("Level");
    b.levels.push_back(level);
    ContentParts::BuildCoins(b);
    const CoinManager* roster = b.Ok() ? level->GetComponentInChildren<CoinManager>(true) : nullptr;
    if (!roster) {
        std::fprintf(stderr, "CoinRecordFuzz: the coin content does not build: %s\n", b.error.c_str());
        std::abort();
    }
    game->rosterTemplate = &roster->Owner();
    return game;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    // The context's own log is made quiet by its options; it takes over while the game is current.
    g_game = MakeGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The record step alone: JSON to the record and back.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_discarded()) {
        CoinManager::SaveData record;
        from_json(json, record);
        const nlohmann::json back = record;
        FuzzSupport::Consume(back.dump());
    }

    // The roster loading it: the clone's creation step reads, repairs and re-saves the record.
    Context& ctx = *g_game->context;
    ctx.prefs().SetString(PrefKeys::CurrentCoins, text);
    GameObject* roster = ctx.scene().Instantiate(*g_game->rosterTemplate);
    if (const std::optional<std::string> saved = ctx.prefs().GetString(PrefKeys::CurrentCoins)) FuzzSupport::Consume(*saved);
    if (roster) ctx.scene().DestroyImmediate(roster);
    ctx.Tick(1.0 / 60.0);
    return 0;
}
