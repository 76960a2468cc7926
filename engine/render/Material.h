// engine/render/Material.h
// What a renderer draws a mesh with: a named look, a base colour and a shape mark, as plain data for the front end.
#pragma once

#include <string>

#include "engine/math/Color.h"

// A value: copying one gives an independent material. The front end maps the name to its own shading.
struct Material {
    std::string name;
    Color color = Color::white();
    // Concentric rings engraved on a coin's face: a mark that tells kinds apart without relying on colour.
    int rings = 0;

    bool operator==(const Material&) const = default;
};
