// engine/data/Resources.h
// Assets by name from the game's assets folder: text, and JSON parsed with a clear error.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class Resources {
public:
    explicit Resources(std::string directory = {});

    const std::string& Directory() const { return _directory; }
    void SetDirectory(std::string directory) { _directory = std::move(directory); }
    // The file a name resolves to: "<dir>/<name>.json" when it exists, else "<dir>/<name>".
    std::string PathOf(const std::string& name) const;

    // Nothing is thrown: on failure the result is empty and `error` says what and where.
    std::optional<std::string> LoadText(const std::string& name, std::string* error = nullptr) const;
    std::optional<nlohmann::json> LoadJson(const std::string& name, std::string* error = nullptr) const;

    // The folder the game uses when none is given: $SPIRALMILL_ASSETS, else ./assets, else the
    // assets folder beside the running program's folder.
    static std::string DefaultDirectory();

private:
    std::string _directory;
};
