// app/render/CoinLooks.cpp
#include "app/render/CoinLooks.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {
struct Entry {
    const char* name;
    CoinLook look;
};
// From the first stages to the last: metals warm to cool, then stones, then cut gems that glow.
const Entry kLooks[] = {
    {"copper", {false, 0.55f, 1.f, 0.f, 1, 0.78f}},     {"bronze", {false, 0.5f, 1.f, 0.f, 1, 0.74f}},
    {"silver", {false, 0.85f, 1.f, 0.f, 2, 0.85f}},     {"gold", {false, 0.9f, 1.f, 0.02f, 2, 0.86f}},
    {"rose gold", {false, 0.9f, 1.f, 0.03f, 3, 0.86f}}, {"rosegold", {false, 0.9f, 1.f, 0.03f, 3, 0.86f}},
    {"platinum", {false, 0.95f, 1.f, 0.03f, 3, 0.9f}},  {"jade", {false, 0.75f, 0.f, 0.05f, 3, 0.8f}},
    {"pearl", {false, 0.8f, 0.1f, 0.08f, 3, 0.9f}},     {"ruby", {true, 1.f, 0.25f, 0.18f, 4, 0.8f}},
    {"emerald", {true, 1.f, 0.25f, 0.18f, 4, 0.8f}},    {"sapphire", {true, 1.f, 0.25f, 0.2f, 4, 0.8f}},
    {"amethyst", {true, 1.f, 0.25f, 0.2f, 4, 0.8f}},    {"diamond", {true, 1.f, 0.4f, 0.3f, 4, 0.9f}},
};
}  // namespace

namespace CoinLooks {

CoinLook For(std::string_view materialName) {
    const std::size_t dot = materialName.find('.');
    std::string stage(dot == std::string_view::npos ? materialName : materialName.substr(dot + 1));
    std::transform(stage.begin(), stage.end(), stage.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Entry& e : kLooks)
        if (stage == e.name) return e.look;
    return CoinLook{};
}

}  // namespace CoinLooks
