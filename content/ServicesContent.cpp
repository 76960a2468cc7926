// content/ServicesContent.cpp
// Builds the services part of the game's content: the service configuration on the game manager and
// the rate prompt's watcher.
#include <string>

#include "content/BuildContext.h"
#include "engine/Context.h"
#include "engine/data/JsonFields.h"
#include "engine/data/Resources.h"
#include "game/GameManager.h"
#include "platform/AdConfig.h"
#include "platform/AttributionSdk.h"
#include "services/Rater.h"

// Reads and checks the token before touching the scene, then stores it on the GameManager found
// under the scene root. That manager must already be there, so this runs after Build has made it.
// On a failure the reason goes to `b` and nothing is configured.
void ContentParts::BuildServices(BuildContext& b) {
    const nlohmann::json* json = b.Asset("services");
    if (!json) return;
    const std::string file = Context::Current()->resources().PathOf("services");
    JsonFields f(*json, file);
    std::string token;
    // The format is tested only when the field was read, so a missing token keeps its own error.
    // The value is masked because this message becomes the build's error text.
    if (f.Required("attributionAppToken", token) && !IsValidAttributionToken(token))
        f.Fail("attributionAppToken", "must be 12 lowercase letters or digits (got " + MaskSecret(token) + ")");
    if (!f.Ok()) {
        b.Fail(f.Error());
        return;
    }
    if (!b.sceneRoot) {
        b.Fail("services content: the fixed scene must exist before the services are built");
        return;
    }
    GameManager* manager = b.sceneRoot->GetComponentInChildren<GameManager>(true);
    if (!manager) {
        b.Fail("services content: the fixed scene has no GameManager to configure");
        return;
    }
    manager->attributionAppToken = token;
    // Under the scene root, so that it is cloned with the rest of the fixed scene.
    b.scene.CreateTemplate("Rater", &b.sceneRoot->GetTransform())->AddComponent<Rater>();
}
