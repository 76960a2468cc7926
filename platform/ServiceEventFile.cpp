// platform/ServiceEventFile.cpp
#include "platform/ServiceEventFile.h"

#include <filesystem>
#include <fstream>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/persistence/PreferenceStore.h"
#include "engine/persistence/SqlitePreferenceStore.h"

// Keeps service records in memory and, when the preferences live in a SQLite store, also appends
// them as JSON lines to a file beside it. ServiceRecorder::Record passes records to Append, which
// calls RotateIfFull before writing. The path is settled on the first Append, and one failed write
// or rotation ends file output for good.
void ServiceEventFile::Append(const nlohmann::json& record) {
    if (!_resolved) {
        _resolved = true;
        if (Context* ctx = Context::Current()) {
            if (auto* store = dynamic_cast<SqlitePreferenceStore*>(&ctx->prefs())) _path = store->Describe() + ".events.jsonl";
        }
        std::error_code ec;
        if (!_path.empty()) _bytes = std::filesystem::exists(_path, ec) ? std::filesystem::file_size(_path, ec) : 0;
        // On error file_size returns the largest possible value, which must not stay as the count.
        if (ec) _bytes = 0;
    }
    KeepBounded(_unread, record);
    if (_path.empty() || _failed) return;
    const std::string line = record.dump() + '\n';
    if (!RotateIfFull(line.size())) return;
    std::ofstream out(_path, std::ios::app);
    if (out) out << line;
    if (!out) {
        _failed = true;
        Log::Error("Service events file " + _path + " cannot be written; service records are kept in memory only");
        return;
    }
    _bytes += line.size();
}

bool ServiceEventFile::RotateIfFull(std::size_t lineBytes) {
    // An empty file takes any line, even one longer than the limit.
    if (_bytes == 0 || _bytes + lineBytes <= kRotateBytes) return true;
    namespace fs = std::filesystem;
    auto old = [this](int n) { return fs::path(_path + "." + std::to_string(n)); };
    std::error_code ec;
    fs::remove(old(kOldFilesKept), ec);
    // Goes from the oldest down so that each target name is free: with three kept, .3 is removed,
    // .2 becomes .3, .1 becomes .2, then the live file becomes .1.
    for (int n = kOldFilesKept - 1; n >= 1 && !ec; --n)
        if (fs::exists(old(n), ec)) fs::rename(old(n), old(n + 1), ec);
    if (!ec) fs::rename(_path, old(1), ec);
    if (ec) {
        // Writing on would let the file grow without bound.
        _failed = true;
        Log::Error("Service events file " + _path + " cannot be rotated (" + ec.message() + "); service records are kept in memory only");
        return false;
    }
    _bytes = 0;
    return true;
}

std::vector<nlohmann::json> ServiceEventFile::TakeRecords() {
    std::vector<nlohmann::json> taken;
    taken.swap(_unread);
    return taken;
}

void ServiceRecorder::Record(const std::string& call, nlohmann::json fields) {
    nlohmann::json record = {{"service", _service}, {"call", call}};
    if (fields.is_object()) record.update(fields);
    // The file copies the record before the next line moves it away. The two lists are separate,
    // so taking records from one leaves the other intact.
    if (_file) _file->Append(record);
    KeepBounded(_records, std::move(record));
}

std::vector<nlohmann::json> ServiceRecorder::TakeRecords() {
    std::vector<nlohmann::json> taken;
    taken.swap(_records);
    return taken;
}
