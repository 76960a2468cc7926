// app/render/RenderPalette.cpp
#include "app/render/RenderPalette.h"

#include <algorithm>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

// Reads the JSON file once and overwrites the colours one by one. It returns true only when every
// listed colour was read; a failure before the loop leaves them all as they were.
bool RenderPalette::Load(const std::string& assetsDir, std::string* error) {
    const std::string path = assetsDir + "/Palette.json";
    // Returns false so callers can return it directly. Each call replaces the earlier message.
    const auto fail = [&](std::string why) {
        if (error) *error = path + ": " + std::move(why);
        return false;
    };
    std::ifstream in(path);
    if (!in) return fail("not found");
    // The last argument turns exceptions off: a syntax error comes back as a discarded value,
    // tested next.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return fail("not valid JSON");
    const auto world = json.find("world");
    if (world == json.end() || !world->is_object()) return fail("field \"world\" is missing");
    const std::pair<const char*, Color*> colors[] = {
        {"backdropTop", &backdropTop},
        {"backdropMiddle", &backdropMiddle},
        {"backdropBottom", &backdropBottom},
        {"light", &light},
        {"sky", &sky},
        {"ground", &ground},
        {"shadow", &shadow},
        {"amountOutline", &amountOutline},
        {"amountShadow", &amountShadow},
        {"uiShadow", &uiShadow},
        {"specialHalo", &specialHalo},
    };
    bool ok = true;
    // One bad entry does not stop the rest from loading, so after several the message names the
    // last.
    for (const auto& [name, color] : colors) {
        const auto it = world->find(name);
        // The order matters: the iterator must be checked before it is followed, and the types
        // before get, which throws on a non-number.
        const bool numbers = it != world->end() && it->is_array() && it->size() == 4 &&
            std::all_of(it->begin(), it->end(), [](const nlohmann::json& v) { return v.is_number(); });
        if (!numbers) {
            ok = fail(std::string("field \"world.") + name + "\" expected [r, g, b, a]");
            continue;
        }
        *color = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
    }
    return ok;
}
