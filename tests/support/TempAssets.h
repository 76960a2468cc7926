// tests/support/TempAssets.h
// A private copy of the assets folder in a temporary directory, for tests that change an asset file.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/Resources.h"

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

private:
    std::filesystem::path _root;
};
