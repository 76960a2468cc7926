// content/SceneBuilder.cpp
#include "content/SceneBuilder.h"

#include "content/BuildContext.h"
#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/data/JsonFields.h"
#include "engine/data/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/ModalQueue.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/Logger.h"

// Loads each asset once per context: a name already in `_assets` is answered from there, so parts
// that ask for the same file share one parsed document. A failed load goes to Fail and caches
// nothing, so a caller that gets null can simply return. The pointer is to the map's own copy and
// must not outlive the context.
const nlohmann::json* BuildContext::Asset(const std::string& name) {
    auto it = _assets.find(name);
    if (it != _assets.end()) return &it->second;
    Resources& resources = Context::Current()->resources();
    std::string why;
    auto json = resources.LoadJson(name, &why);
    if (!json) {
        Fail(why);
        return nullptr;
    }
    return &_assets.emplace(name, std::move(*json)).first->second;
}

namespace SceneBuilder {
namespace {

// Makes one template with a Level component for each entry, in list order, and keeps the roots in
// `b.levels`, from which Build fills the game manager's prefabs. The first entry without a
// readable name ends the build.
bool BuildLevelTemplates(BuildContext& b) {
    const nlohmann::json* json = b.Asset("Levels");
    if (!json) return false;
    const std::string file = Context::Current()->resources().PathOf("Levels");
    JsonFields f(*json, file);
    // The order of the tests matters: the const operator[] needs an object that has the key, so it
    // is reached only once the first two have passed.
    if (!json->is_object() || !json->contains("levels") || !(*json)["levels"].is_array()) {
        return b.Fail(file + ": field \"levels\" expected a list of levels");
    }
    int i = 0;
    for (const auto& level : (*json)["levels"]) {
        std::string name;
        // Entries are numbered from zero, so a bad second level is reported under "levels[1]".
        JsonFields lf(level, file, "levels[" + std::to_string(i++) + "]");
        lf.Required("name", name);
        if (!lf.Ok()) return b.Fail(lf.Error());
        GameObject* root = b.scene.CreateTemplate(name);
        root->AddComponent<Level>();
        b.levels.push_back(root);
    }
    return true;
}

}  // namespace

// Assembles a template tree under "Scene" and clones it as the last step. Each part runs only
// while `b` is Ok, so the first failure skips the rest and its text reaches `error`.
bool Build(std::string* error) {
    Scene& scene = Context::Current()->scene();
    BuildContext b{scene};
    b.sceneRoot = scene.CreateTemplate("Scene");
    if (BuildLevelTemplates(b)) {
        GameObject* manager = scene.CreateTemplate("GameManager", &b.sceneRoot->GetTransform());
        GameManager* gm = manager->AddComponent<GameManager>();
        for (GameObject* level : b.levels) gm->levelPrefabs.emplace_back(level->GetComponent<Level>());
        manager->AddComponent<Logger>();
        // Before every panel, so that a panel asking for its turn in its own creation step finds it.
        b.modalQueue = scene.CreateTemplate("ModalQueue", &b.sceneRoot->GetTransform())->AddComponent<ModalQueue>();

        GameObject* camera = scene.CreateTemplate("Main Camera", &b.sceneRoot->GetTransform());
        Camera* cam = camera->AddComponent<Camera>();
        cam->isMain = true;
        cam->SetPixelSize(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));

        GameObject* canvas = scene.CreateTemplate<RectTransform>("Canvas", &b.sceneRoot->GetTransform());
        // The HUD is composed for a portrait phone: a wider window shows it as a centred column of
        // the reference shape, with the world filling the sides.
        Canvas* screen = canvas->AddComponent<Canvas>();
        const Vec2 reference = screen->ReferenceResolution();
        // The limit is width over height: a reference of 900 by 1600, for example, would give
        // 0.5625.
        screen->SetWidestAspect(reference.x / reference.y);
        b.canvas = &canvas->GetTransform();
    }
    // Ahead of the content parts, because they take their colours from `b.palette` while they
    // build.
    if (b.Ok()) Palette::ReadUi(b, b.palette);
    if (b.Ok()) ContentParts::BuildCoins(b);
    if (b.Ok()) ContentParts::BuildEconomy(b);
    if (b.Ok()) ContentParts::BuildEvents(b);
    if (b.Ok()) ContentParts::BuildLive(b);
    if (b.Ok()) ContentParts::BuildServices(b);
    if (b.Ok()) ContentParts::BuildPlayer(b);
    if (b.Ok()) ContentParts::BuildSettings(b);
    if (!b.Ok()) {
        // A caller that does not want the reason may pass null.
        if (error) *error = b.error;
        return false;
    }
    scene.Instantiate(*b.sceneRoot);
    return true;
}

}  // namespace SceneBuilder
