// engine/render/Material.h
// What a renderer draws a mesh with: a named look and a base colour, as plain data for the front end.
#pragma once

#include <string>

#include "engine/Color.h"

// A value: copying one gives an independent material. The front end maps the name to its own shading.
struct Material {
    std::string name;
    Color color = Color::white();

    bool operator==(const Material&) const = default;
};
