// fuzz/PrefStoreFuzz.cpp
// Fuzzes opening the on-disk preference store: any bytes become the store file, then every key is read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <variant>

#include "engine/persistence/SqlitePreferenceStore.h"
#include "fuzz/FuzzSupport.h"

namespace {

// One scratch folder per process, emptied before every input: a store that cannot be read is moved
// aside beside it, and those files must not pile up or change what the next input sees.
std::filesystem::path g_folder;

void Empty(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(entry.path(), ec);
}

void RemoveFolder() {
    std::error_code ec;
    if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "spiralmill-prefs-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    g_folder = pattern;
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Empty(g_folder);
    const std::string path = (g_folder / "prefs.db").string();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        std::unique_ptr<SqlitePreferenceStore> store = SqlitePreferenceStore::Open(path);
        if (store) {
            FuzzSupport::Consume(store->Describe());
            for (const std::string& key : store->Keys()) {
                FuzzSupport::Consume(key);
                const std::optional<PrefValue> value = store->Get(key);
                if (!value) continue;
                if (const std::int32_t* i = std::get_if<std::int32_t>(&*value)) FuzzSupport::Consume(*i);
                else if (const double* d = std::get_if<double>(&*value)) FuzzSupport::Consume(*d);
                else FuzzSupport::Consume(std::get<std::string>(*value));
                FuzzSupport::Consume(store->GetInt(key).value_or(0) + store->GetFloat(key).value_or(0.0) +
                                     static_cast<double>(store->GetString(key).value_or("").size()));
            }
        }
    }
    Empty(g_folder);
    return 0;
}
