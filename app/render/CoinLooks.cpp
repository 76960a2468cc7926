// app/render/CoinLooks.cpp
#include "app/render/CoinLooks.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {
struct Entry {
    const char* name;
    CoinLook look;
};
// The finish of each stage the content may name: metals warm to cool, then stones, then cut gems
// that glow. Rings are not here: they are the material's.
const Entry kLooks[] = {
    {"copper", {false, 0.55f, 1.f, 0.f, 0, 0.78f}},     {"bronze", {false, 0.5f, 1.f, 0.f, 0, 0.74f}},
    {"silver", {false, 0.85f, 1.f, 0.f, 0, 0.85f}},     {"gold", {false, 0.9f, 1.f, 0.02f, 0, 0.86f}},
    {"rose gold", {false, 0.9f, 1.f, 0.03f, 0, 0.86f}}, {"rosegold", {false, 0.9f, 1.f, 0.03f, 0, 0.86f}},
    {"platinum", {false, 0.95f, 1.f, 0.03f, 0, 0.9f}},  {"jade", {false, 0.75f, 0.f, 0.05f, 0, 0.8f}},
    {"pearl", {false, 0.8f, 0.1f, 0.08f, 0, 0.9f}},     {"ruby", {true, 1.f, 0.25f, 0.18f, 0, 0.8f}},
    {"emerald", {true, 1.f, 0.25f, 0.18f, 0, 0.8f}},    {"sapphire", {true, 1.f, 0.25f, 0.2f, 0, 0.8f}},
    {"amethyst", {true, 1.f, 0.25f, 0.2f, 0, 0.8f}},    {"diamond", {true, 1.f, 0.4f, 0.3f, 0, 0.9f, true}},
};
}  // namespace

namespace CoinLooks {

CoinLook For(const Material& material) {
    std::string_view stage = material.name;
    if (const std::size_t dot = stage.find('.'); dot != std::string_view::npos) stage.remove_prefix(dot + 1);
    // A boosted copy ("coin.Ruby.boosted") keeps its stage's finish.
    if (const std::size_t dot = stage.find('.'); dot != std::string_view::npos) stage = stage.substr(0, dot);
    // Compared letter by letter, case aside: called for every coin in every frame, so nothing is copied.
    const auto sameStage = [stage](std::string_view known) {
        return stage.size() == known.size() && std::equal(stage.begin(), stage.end(), known.begin(), [](unsigned char a, unsigned char b) {
                   return std::tolower(a) == std::tolower(b);
               });
    };
    CoinLook look;
    for (const Entry& e : kLooks)
        if (sameStage(e.name)) look = e.look;
    look.rings = std::clamp(material.rings, 0, kMaxRings);
    return look;
}

}  // namespace CoinLooks
