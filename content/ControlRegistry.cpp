// content/ControlRegistry.cpp
#include "content/ControlRegistry.h"

#include <algorithm>
#include <map>

#include "engine/Context.h"
#include "engine/ContextLocal.h"
#include "engine/Scene.h"

namespace ControlRegistry {
namespace {
ContextLocal<std::vector<std::string>> g_names;
// Found buttons by name; a stale entry (destroyed, renamed) is looked up again.
ContextLocal<std::map<std::string, Ref<Button>, std::less<>>> g_found;

// Control names are unique in the scene, so the live copy is found by its object's name.
Button* FindIn(GameObject& object, const std::string& name) {
    if (object.name == name)
        if (Button* b = object.GetComponent<Button>()) return b;
    for (Transform* child : object.GetTransform().Children())
        if (Button* b = FindIn(child->Owner(), name)) return b;
    return nullptr;
}
}  // namespace

void Register(const std::string& name, Button*) {
    auto& names = *g_names;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

Button* Find(const std::string& name) {
    auto& found = *g_found;
    if (auto it = found.find(name); it != found.end() && it->second && it->second->Owner().name == name) return it->second.get();
    // No control was ever built under a name that was never registered: no walk through the scene.
    const auto& names = *g_names;
    if (std::find(names.begin(), names.end(), name) == names.end()) return nullptr;
    for (GameObject* root : Context::Current()->scene().Roots())
        if (Button* b = FindIn(*root, name)) {
            found[name] = Ref<Button>(b);
            return b;
        }
    return nullptr;
}

std::vector<std::string> Names() { return *g_names; }

bool Press(const std::string& name, std::string* why) {
    Button* button = Find(name);
    if (!button) {
        if (why) *why = "no control named \"" + name + "\"";
        return false;
    }
    if (!button->Owner().ActiveInHierarchy()) {
        if (why) *why = "\"" + name + "\" is hidden";
        return false;
    }
    // As the pointer finds it: a canvas group above (a panel just shown, say) can refuse presses too.
    if (!button->IsInteractable()) {
        if (why) *why = "\"" + name + "\" is not interactable";
        return false;
    }
    button->Press();
    return true;
}
}  // namespace ControlRegistry
