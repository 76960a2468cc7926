// content/BuildContext.h
// What the content builders share while they build the game's templates and its fixed scene.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Palette.h"
#include "engine/Object.h"
#include "engine/Scene.h"

class ModalQueue;

// The fixed scene is built as one template tree and cloned once at the end, the way an editor scene
// comes to life: every reference set between its objects points at the live copies, and the
// creation steps run in hierarchy order. Level templates and other templates stay outside it.
struct BuildContext {
    explicit BuildContext(Scene& s) : scene(s) {}
    Scene& scene;
    GameObject* sceneRoot = nullptr;                   // template root of the fixed scene
    Transform* canvas = nullptr;                       // the HUD canvas inside the fixed scene (a RectTransform)
    std::vector<GameObject*> levels;                   // level template roots, in play order
    std::map<std::string, Ref<GameObject>> templates;  // other templates by name
    // The height from the canvas's bottom edge that the banner strip and the upgrade row take, in
    // canvas units: popups and offers built after the HUD keep their controls and dim layers above it,
    // so that nothing that appears in play takes a press meant for the shop.
    float upgradeRowTop = 0;
    // The HUD's own controls (InGameUI): a control added here later is drawn, and hit, under every
    // panel and its dim layer, like the rest of the HUD.
    Transform* hud = nullptr;
    // The fixed scene's queue of panels that open by themselves (its template).
    ModalQueue* modalQueue = nullptr;
    // The screen UI's colours, read before any part is built.
    UiPalette palette;

    std::string error;
    bool Fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }
    bool Ok() const { return error.empty(); }

    // Loads an asset as JSON; on failure records the error and returns null.
    const nlohmann::json* Asset(const std::string& name);

private:
    std::map<std::string, nlohmann::json> _assets;
};

// The builders of each area, run in this order by the scene builder. Each adds its templates, its
// part of every level and its part of the fixed scene; each reports bad asset data through Fail.
namespace ContentParts {
void BuildCoins(BuildContext& b);     // blade, coins and their pieces, notches, floating texts
void BuildEconomy(BuildContext& b);   // wallet, upgrades, HUD, stage progress, sound switch
void BuildEvents(BuildContext& b);    // boosts and the special coin
void BuildLive(BuildContext& b);      // daily reward and race
void BuildServices(BuildContext& b);  // ad placements, rate prompt
void BuildPlayer(BuildContext& b);    // session record, earnings while away, statistics
void BuildSettings(BuildContext& b);  // the gear, the settings panel and its confirmations
}  // namespace ContentParts
