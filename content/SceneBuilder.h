// content/SceneBuilder.h
// Builds the templates and the fixed scene of the game from the asset files (the editor's work).
#pragma once

#include <string>

namespace SceneBuilder {
// In the current context, after the tuning data is loaded. False with `error` naming file and field.
bool Build(std::string* error);
}  // namespace SceneBuilder
