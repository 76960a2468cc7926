// content/ControlRegistry.h
// The controls a player can press, by name: tests, the driver and tools press them as a player would.
#pragma once

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/ui/Button.h"

namespace ControlRegistry {
// Remembers `button` under `name` in the current game (the live copy once the scene is cloned:
// register the template's button, the clone's is found through the same name).
void Register(const std::string& name, Button* button);
// The live button registered under `name`, or null.
Button* Find(const std::string& name);
std::vector<std::string> Names();
// A press and release as a player would make it; false with `why` when the control is hidden,
// not interactable or unknown.
bool Press(const std::string& name, std::string* why = nullptr);
}  // namespace ControlRegistry
