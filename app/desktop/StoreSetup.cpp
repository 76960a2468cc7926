// app/desktop/StoreSetup.cpp
#include "app/desktop/StoreSetup.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <optional>

#include "engine/persistence/SqlitePreferenceStore.h"
#include "foundation/Prefs.h"

namespace StoreSetup {
namespace {

namespace fs = std::filesystem;

// Prepares a preference store on disk before it is used: PrepareFolder makes its directory,
// MoveAside renames an old store out of the way, and PresetFile opens the store, writes given
// values through Preset and flushes them. Failures come back as false, with a message if the
// caller passed an error string. Move the store only while nobody has it open, because its side
// files belong to the open database.
bool Exists(const std::string& path) {
    std::error_code ec;
    // Looks at the link itself, so a dangling symbolic link still counts as something in the way.
    return fs::exists(fs::symlink_status(path, ec));
}

std::string Stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::optional<std::int32_t> AsInt(const std::string& v) {
    std::int32_t out = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // The whole text must be used up: "12abc" parses as 12 but is refused, as are an empty text
    // and a value beyond 32 bits.
    if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    return out;
}

std::optional<double> AsFloat(const std::string& v) {
    if (v.empty()) return std::nullopt;
    char* end = nullptr;
    const double out = std::strtod(v.c_str(), &end);
    // Refuses trailing characters as well as "inf", "nan" and numbers too large for a double.
    if (end != v.c_str() + v.size() || !std::isfinite(out)) return std::nullopt;
    return out;
}

const PrefKeys::Entry* Known(const std::string& key) {
    for (const PrefKeys::Entry& e : PrefKeys::All())
        if (key == e.key) return &e;
    return nullptr;
}

}  // namespace

bool PrepareFolder(const std::string& storePath, std::string* error) {
    const fs::path folder = fs::path(storePath).parent_path();
    // A bare file name has no parent, so there is nothing to create.
    if (folder.empty()) return true;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        if (error) *error = "cannot create the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool MoveAside(const std::string& storePath, std::string* movedTo, std::string* error) {
    if (movedTo) movedTo->clear();
    // Side files count even without the store, since a leftover journal must not meet a fresh
    // file.
    if (!Exists(storePath) && !Exists(storePath + "-wal") && !Exists(storePath + "-shm")) return true;
    const std::string base = storePath + ".reset-" + Stamp();
    std::string target = base;
    // The stamp only resolves seconds, so a second reset within one gets "-2", then "-3". All
    // three names must be free, because a rename can replace an existing file.
    for (int n = 2; Exists(target) || Exists(target + "-wal") || Exists(target + "-shm"); ++n) target = base + "-" + std::to_string(n);
    // The side files move with the store under the same new name, so the moved copy stays one whole
    // store and no stale journal is left for a fresh file to pick up.
    for (const char* side : {"", "-wal", "-shm"}) {
        const std::string from = storePath + side;
        if (!Exists(from)) continue;
        std::error_code ec;
        fs::rename(from, target + side, ec);
        if (ec) {
            if (error) *error = "cannot move " + from + " aside: " + ec.message();
            return false;
        }
    }
    // Set only after every rename succeeded, so a filled name means the whole store is there.
    if (movedTo) *movedTo = target;
    return true;
}

bool PresetFile(const std::string& storePath, const Values& values, std::string* error) {
    // Returns before opening, so having nothing to preset does not touch the file.
    if (values.empty()) return true;
    auto store = SqlitePreferenceStore::Open(storePath);
    if (!store) {
        if (error) *error = "the preference store " + storePath + " cannot be opened";
        return false;
    }
    if (!Preset(*store, values, error)) return false;
    store->Flush();
    return true;
}

bool Preset(PreferenceStore& store, const Values& values, std::string* error) {
    for (const auto& [key, value] : values) {
        const PrefKeys::Entry* known = Known(key);
        const auto type = known ? std::optional<PrefKeys::Type>(known->type) : std::nullopt;
        // The table's type goes first, so a text key keeps "42" as text.
        if (type == PrefKeys::Type::Text) {
            store.SetString(key, value);
        } else if (type == PrefKeys::Type::Float || (!type && !AsInt(value) && AsFloat(value))) {
            // Also reached by unknown keys whose value is a number but no 32-bit integer: "1.5",
            // or "3000000000", which is too large for AsInt. A known float key takes "2" here as
            // well.
            const auto f = AsFloat(value);
            if (!f) {
                if (error) *error = "--set-pref " + key + " wants a number (got \"" + value + "\")";
                return false;
            }
            store.SetFloat(key, *f);
        } else if (type == PrefKeys::Type::Int || (!type && AsInt(value))) {
            const auto i = AsInt(value);
            if (!i) {
                if (error) *error = "--set-pref " + key + " wants a whole number (got \"" + value + "\")";
                return false;
            }
            store.SetInt(key, *i);
        } else {
            // Only unknown keys that read as no number get here, including those with an empty
            // value.
            store.SetString(key, value);
        }
    }
    return true;
}

}  // namespace StoreSetup
