// tests/support/TempAssets.h
// A private copy of the assets folder in a temporary directory, for tests that change an asset file.
#pragma once

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/Resources.h"

class TempAssets {
public:
    TempAssets() {
        namespace fs = std::filesystem;
        static int counter = 0;
        _root = fs::temp_directory_path() / ("spiralmill-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(_root);
        fs::create_directories(_root);
        fs::copy(Resources::DefaultDirectory(), _root / "assets", fs::copy_options::recursive);
    }
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(_root, ec);
    }
    std::string Dir() const { return (_root / "assets").string(); }
    std::string Root() const { return _root.string(); }
    void Write(const std::string& file, const std::string& text) const { std::ofstream(_root / "assets" / file) << text; }
    void Remove(const std::string& file) const { std::filesystem::remove(_root / "assets" / file); }
    std::string Read(const std::string& file) const {
        std::ifstream in(_root / "assets" / file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Parses a JSON asset, hands it to `edit` and writes back what `edit` left.
    void Edit(const std::string& file, const std::function<void(nlohmann::json&)>& edit) const {
        nlohmann::json json = nlohmann::json::parse(Read(file));
        edit(json);
        Write(file, json.dump(2));
    }
    // One field, named by a JSON pointer ("/wallet/spreadRadius"), set to `value` (JSON text) or,
    // for no value, removed.
    void SetField(const std::string& file, const std::string& pointer, const char* value) const {
        Edit(file, [&](nlohmann::json& json) {
            const nlohmann::json::json_pointer at(pointer);
            if (value) json[at] = nlohmann::json::parse(value);
            else json[at.parent_pointer()].erase(at.back());
        });
    }

private:
    std::filesystem::path _root;
};
