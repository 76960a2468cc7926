// platform/ServiceEventFile.cpp
#include "platform/ServiceEventFile.h"

#include <fstream>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/SqlitePreferenceStore.h"

void ServiceEventFile::Append(const nlohmann::json& record) {
    if (!_resolved) {
        _resolved = true;
        if (Context* ctx = Context::Current()) {
            if (auto* store = dynamic_cast<SqlitePreferenceStore*>(&ctx->prefs())) _path = store->Describe() + ".events.jsonl";
        }
    }
    KeepBounded(_unread, record);
    if (_path.empty() || _failed) return;
    std::ofstream out(_path, std::ios::app);
    if (out) out << record.dump() << '\n';
    if (!out) {
        _failed = true;
        Log::Error("Service events file " + _path + " cannot be written; service records are kept in memory only");
    }
}

std::vector<nlohmann::json> ServiceEventFile::TakeRecords() {
    std::vector<nlohmann::json> taken;
    taken.swap(_unread);
    return taken;
}

void ServiceRecorder::Record(const std::string& call, nlohmann::json fields) {
    nlohmann::json record = {{"service", _service}, {"call", call}};
    if (fields.is_object()) record.update(fields);
    if (_file) _file->Append(record);
    KeepBounded(_records, std::move(record));
}

std::vector<nlohmann::json> ServiceRecorder::TakeRecords() {
    std::vector<nlohmann::json> taken;
    taken.swap(_records);
    return taken;
}
