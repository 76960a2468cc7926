// engine/data/Resources.cpp
#include "engine/data/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

Resources::Resources(std::string directory) : _directory(directory.empty() ? DefaultDirectory() : std::move(directory)) {}

std::string Resources::PathOf(const std::string& name) const {
    const fs::path dir(_directory);
    std::error_code ec;
    // With `ec` a failed lookup counts as absent instead of throwing, so a name that already ends
    // in ".json" normally falls through to the plain path.
    if (fs::exists(dir / (name + ".json"), ec)) return (dir / (name + ".json")).string();
    return (dir / name).string();
}

std::optional<std::string> Resources::LoadText(const std::string& name, std::string* error) const {
    const std::string path = PathOf(name);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "asset \"" + name + "\" not found (looked for " + path + ")";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file is no error: it sets the fail bit on `text`, not `in`, and yields an empty
    // string.
    if (in.bad()) {
        if (error) *error = "asset \"" + name + "\" could not be read (" + path + ")";
        return std::nullopt;
    }
    return text.str();
}

std::optional<nlohmann::json> Resources::LoadJson(const std::string& name, std::string* error) const {
    auto text = LoadText(name, error);
    if (!text) return std::nullopt;
    // The false turns exceptions off, so malformed or empty text comes back as a discarded value.
    nlohmann::json value = nlohmann::json::parse(*text, nullptr, false);
    if (value.is_discarded()) {
        if (error) *error = PathOf(name) + ": not valid JSON";
        return std::nullopt;
    }
    return value;
}

std::string Resources::DefaultDirectory() {
    if (const char* env = std::getenv("SPIRALMILL_ASSETS"); env && *env) return env;
    std::error_code ec;
    // Made absolute so that a later change of working directory cannot redirect loads.
    if (fs::is_directory("assets", ec)) return fs::absolute("assets", ec).string();
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Climbs from the program's folder, nearest first: /opt/game/bin/app tries /opt/game/bin,
        // /opt/game, then /opt; the root itself is not tried.
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
            if (fs::is_directory(dir / "assets", ec)) return (dir / "assets").string();
    }
    return "assets";
}
