// content/SceneBuilder.cpp
#include "content/SceneBuilder.h"

#include "engine/Context.h"
#include "engine/JsonFields.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/Logger.h"

namespace SceneBuilder {
namespace {

struct LevelSpec {
    std::string name;
    float trackRadius = 6;
};

bool ReadLevels(std::vector<LevelSpec>& out, std::string* error) {
    Resources& resources = Context::Current()->resources();
    std::string why;
    auto json = resources.LoadJson("Levels", &why);
    if (!json) {
        if (error) *error = "levels: " + why;
        return false;
    }
    const std::string file = resources.PathOf("Levels");
    JsonFields f(*json, file);
    if (!json->is_object() || !json->contains("levels") || !(*json)["levels"].is_array()) {
        f.Fail("levels", "expected a list of levels");
    } else {
        int i = 0;
        for (const auto& level : (*json)["levels"]) {
            LevelSpec spec;
            JsonFields lf(level, file, "levels[" + std::to_string(i++) + "]");
            lf.Required("name", spec.name);
            lf.Optional("trackRadius", spec.trackRadius);
            f.Adopt(lf);
            out.push_back(spec);
        }
    }
    if (!f.Ok()) {
        if (error) *error = f.Error();
        return false;
    }
    return true;
}

Level* BuildLevelTemplate(Scene& scene, const LevelSpec& spec) {
    GameObject* root = scene.CreateTemplate(spec.name);
    Level* level = root->AddComponent<Level>();
    GameObject* track = scene.CreateTemplate("Track", &root->GetTransform());
    track->GetTransform().SetLocalScale({spec.trackRadius, 1, spec.trackRadius});
    return level;
}

}  // namespace

bool Build(std::string* error) {
    Scene& scene = Context::Current()->scene();
    std::vector<LevelSpec> levels;
    if (!ReadLevels(levels, error)) return false;

    std::vector<Ref<Level>> levelTemplates;
    for (const LevelSpec& spec : levels) levelTemplates.emplace_back(BuildLevelTemplate(scene, spec));

    // The fixed scene. The manager's fields are set before it comes to life, as the editor would.
    GameObject* managerTemplate = scene.CreateTemplate("GameManager");
    managerTemplate->AddComponent<GameManager>()->levelPrefabs = levelTemplates;
    managerTemplate->AddComponent<Logger>();
    scene.Instantiate(*managerTemplate);
    return true;
}

}  // namespace SceneBuilder
