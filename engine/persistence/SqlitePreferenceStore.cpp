// engine/persistence/SqlitePreferenceStore.cpp
// Preference rows in an SQLite file: open and recognise it, move damaged files aside, commit in batches.
#include "engine/persistence/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/Log.h"

namespace {

// Stamped into the file header so a database made by another program is never taken for ours.
constexpr int kApplicationId = 0x534D5046;
constexpr int kFormatVersion = 1;
// Long enough to ride out a tool's short read, short enough not to stall a frame noticeably.
constexpr int kBusyTimeoutMs = 50;

enum TypeCode : int { kTypeInt = 1, kTypeFloat = 2, kTypeText = 3 };

enum class OpenStatus { Ok, Unreadable, Failed };

std::string Quote(std::string_view key) { return "'" + std::string(key) + "'"; }

// Codes that mean the bytes on disk are not a store we can read, as opposed to the disk or a lock refusing us.
bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string Reason(sqlite3* db, int rc) {
    const char* message = db ? sqlite3_errmsg(db) : nullptr;
    return message && *message ? message : sqlite3_errstr(rc);
}

class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(_stmt); }

    int Prepare(sqlite3* db, const char* sql, unsigned flags = 0) {
        Finalize();
        return sqlite3_prepare_v3(db, sql, -1, flags, &_stmt, nullptr);
    }
    sqlite3_stmt* Get() const { return _stmt; }
    void Finalize() {
        sqlite3_finalize(_stmt);
        _stmt = nullptr;
    }

private:
    sqlite3_stmt* _stmt = nullptr;
};

// Steps a statement that returns no rows and resets it for its next use; SQLITE_DONE on success.
int Run(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
}

std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

struct SqlitePreferenceStore::Connection {
    std::string path;
    sqlite3* db = nullptr;
    Statement begin, commit, rollback, upsert, remove;
    std::vector<std::pair<std::string, PrefValue>> loaded;  // rows read at open, handed to the store once

    ~Connection() {
        // Statements first: a connection with live statements would stay open as a zombie.
        for (Statement* s : {&begin, &commit, &rollback, &upsert, &remove}) s->Finalize();
        sqlite3_close_v2(db);
    }
};

namespace {

struct OpenAttempt {
    OpenStatus status = OpenStatus::Failed;
    std::string reason;
    std::unique_ptr<SqlitePreferenceStore::Connection> connection;
};

OpenAttempt Fail(OpenAttempt attempt, sqlite3* db, int rc) {
    attempt.status = IsDamage(rc) ? OpenStatus::Unreadable : OpenStatus::Failed;
    attempt.reason = Reason(db, rc);
    attempt.connection.reset();
    return attempt;
}

OpenAttempt Unreadable(OpenAttempt attempt, std::string reason) {
    attempt.status = OpenStatus::Unreadable;
    attempt.reason = std::move(reason);
    attempt.connection.reset();
    return attempt;
}

// Reads the first column of the first row as an integer.
int QueryInt(sqlite3* db, const char* sql, sqlite3_int64& out) {
    Statement stmt;
    int rc = stmt.Prepare(db, sql);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.Get());
    if (rc == SQLITE_ROW) {
        out = sqlite3_column_int64(stmt.Get(), 0);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Checks one stored row against its type code; false names what is wrong.
bool ReadRow(sqlite3_stmt* row, std::pair<std::string, PrefValue>& out, std::string& problem) {
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
        problem = "a row has a key that is not text";
        return false;
    }
    const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    int valueType = sqlite3_column_type(row, 2);
    sqlite3_int64 type = sqlite3_column_type(row, 1) == SQLITE_INTEGER ? sqlite3_column_int64(row, 1) : -1;
    switch (type) {
        case kTypeInt: {
            sqlite3_int64 v = sqlite3_column_int64(row, 2);
            if (valueType != SQLITE_INTEGER || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                break;
            out = {std::move(key), PrefValue(static_cast<std::int32_t>(v))};
            return true;
        }
        case kTypeFloat:
            // SQLite cannot hold a NaN and writes NULL instead, so NULL under the float type reads back as NaN.
            // A REAL is an 8-byte double on disk, so a value written from a 32-bit float reads back as that
            // float's exact value, and every later value keeps its full precision.
            if (valueType == SQLITE_NULL) out = {std::move(key), PrefValue(std::numeric_limits<double>::quiet_NaN())};
            else if (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)
                out = {std::move(key), PrefValue(sqlite3_column_double(row, 2))};
            else break;
            return true;
        case kTypeText: {
            if (valueType != SQLITE_TEXT) break;
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            out = {std::move(key), PrefValue(std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 2))))};
            return true;
        }
        default: problem = "row " + Quote(key) + " has unknown type " + std::to_string(type); return false;
    }
    problem = "row " + Quote(key) + " holds a value that does not match its type";
    return false;
}

// Opens path and reads it whole. Unreadable means the file itself is at fault; Failed means we may not
// touch it (folder unwritable, locked, disk error), so it must be left exactly where it is.
OpenAttempt TryOpen(const std::string& path) {
    OpenAttempt attempt;
    attempt.connection = std::make_unique<SqlitePreferenceStore::Connection>();
    SqlitePreferenceStore::Connection& c = *attempt.connection;
    c.path = path;
    int rc = sqlite3_open_v2(path.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return Fail(std::move(attempt), c.db, rc);
    sqlite3_extended_result_codes(c.db, 1);
    sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
    // Closing would otherwise checkpoint into, or delete, the side files of a file we are about to move aside.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Only reads until the file is known to be ours: a foreign file must be moved aside byte for byte.
    sqlite3_int64 appId = 0, version = 0, objects = 0;
    if ((rc = QueryInt(c.db, "PRAGMA application_id", appId)) != SQLITE_OK) return Fail(std::move(attempt), c.db, rc);
    if ((rc = QueryInt(c.db, "PRAGMA user_version", version)) != SQLITE_OK) return Fail(std::move(attempt), c.db, rc);
    if ((rc = QueryInt(c.db, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK) return Fail(std::move(attempt), c.db, rc);
    bool fresh = appId == 0 && objects == 0;
    if (!fresh && appId != kApplicationId) return Unreadable(std::move(attempt), "it is a database of another program");
    if (!fresh && version != kFormatVersion) return Unreadable(std::move(attempt), "unknown format version " + std::to_string(version));

    if ((rc = sqlite3_exec(c.db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return Fail(std::move(attempt), c.db, rc);
    if ((rc = sqlite3_exec(c.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return Fail(std::move(attempt), c.db, rc);
    if (fresh) {
        // One transaction, so a file killed half-way through creation is still recognisably fresh.
        std::string create =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
            "PRAGMA application_id=" +
            std::to_string(kApplicationId) +
            ";"
            "PRAGMA user_version=" +
            std::to_string(kFormatVersion) +
            ";"
            "COMMIT;";
        if ((rc = sqlite3_exec(c.db, create.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) return Fail(std::move(attempt), c.db, rc);
    } else {
        Statement check;
        if ((rc = check.Prepare(c.db, "PRAGMA quick_check(1)")) != SQLITE_OK) return Fail(std::move(attempt), c.db, rc);
        rc = sqlite3_step(check.Get());
        if (rc != SQLITE_ROW) return Fail(std::move(attempt), c.db, rc);
        const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.Get(), 0));
        std::string result = verdict ? verdict : "";
        if (result != "ok") return Unreadable(std::move(attempt), "damaged: " + result);
    }

    Statement rows;
    if ((rc = rows.Prepare(c.db, "SELECT key, type, value FROM prefs")) != SQLITE_OK) {
        if (IsDamage(rc)) return Fail(std::move(attempt), c.db, rc);
        return Unreadable(std::move(attempt), "its prefs table is missing or malformed (" + Reason(c.db, rc) + ")");
    }
    if (sqlite3_column_count(rows.Get()) != 3) return Unreadable(std::move(attempt), "its prefs table is malformed");
    while ((rc = sqlite3_step(rows.Get())) == SQLITE_ROW) {
        std::pair<std::string, PrefValue> row;
        std::string problem;
        if (!ReadRow(rows.Get(), row, problem)) return Unreadable(std::move(attempt), problem);
        c.loaded.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) return Fail(std::move(attempt), c.db, rc);

    const unsigned persistent = SQLITE_PREPARE_PERSISTENT;
    if ((rc = c.begin.Prepare(c.db, "BEGIN IMMEDIATE", persistent)) != SQLITE_OK ||
        (rc = c.commit.Prepare(c.db, "COMMIT", persistent)) != SQLITE_OK ||
        (rc = c.rollback.Prepare(c.db, "ROLLBACK", persistent)) != SQLITE_OK ||
        (rc = c.upsert.Prepare(c.db,
                               "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                               "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                               persistent)) != SQLITE_OK ||
        (rc = c.remove.Prepare(c.db, "DELETE FROM prefs WHERE key = ?1", persistent)) != SQLITE_OK)
        return Fail(std::move(attempt), c.db, rc);

    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    attempt.status = OpenStatus::Ok;
    return attempt;
}

// Renames path and its -wal/-shm side files to a name no file has yet; returns that name, or "" with error set.
std::string MoveAside(const std::string& path, std::string& error) {
    std::string base = path + ".broken-" + Stamp();
    std::string target = base;
    for (int n = 2; Exists(target) || Exists(target + "-wal") || Exists(target + "-shm"); ++n) target = base + "-" + std::to_string(n);
    std::error_code ec;
    std::filesystem::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return "";
    }
    for (const char* side : {"-wal", "-shm"}) {
        if (!Exists(path + side)) continue;
        std::filesystem::rename(path + side, target + side, ec);
        if (ec) Log::Error("Preference store " + path + side + " could not be moved to " + target + side + " (" + ec.message() + ")");
    }
    return target;
}

}  // namespace

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            Log::Error("Preference store " + path + " could not be created (cannot make folder " + parent.string() + ": " + ec.message() +
                       ")");
            return nullptr;
        }
    }

    OpenAttempt attempt = TryOpen(path);
    if (attempt.status == OpenStatus::Unreadable) {
        std::string error;
        std::string aside = MoveAside(path, error);
        if (aside.empty()) {
            Log::Error("Preference store " + path + " could not be read (" + attempt.reason + ") and could not be moved aside (" + error +
                       "); leaving it untouched");
            return nullptr;
        }
        Log::Error("Preference store " + path + " could not be read (" + attempt.reason + "); moved it to " + aside +
                   " and started a fresh store");
        attempt = TryOpen(path);
        if (attempt.status != OpenStatus::Ok) {
            Log::Error("Preference store " + path + " could not be created (" + attempt.reason + ")");
            return nullptr;
        }
    } else if (attempt.status == OpenStatus::Failed) {
        Log::Error("Preference store " + path + " could not be opened (" + attempt.reason + ")");
        return nullptr;
    }

    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(std::move(attempt.connection)));
    for (auto& [key, value] : store->_connection->loaded) store->LoadSaved(std::move(key), std::move(value));
    store->_connection->loaded = {};
    return store;
}

SqlitePreferenceStore::SqlitePreferenceStore(std::unique_ptr<Connection> connection) : _connection(std::move(connection)) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    // The last chance to save: wait the full timeout even inside a failure streak.
    sqlite3_busy_timeout(_connection->db, kBusyTimeoutMs);
    Commit();
    if (HasPendingChanges()) Log::Error("Preference store " + _connection->path + " closed with unsaved changes");
}

std::string SqlitePreferenceStore::Describe() const { return _connection->path; }

bool SqlitePreferenceStore::WriteChanges(const std::vector<PendingWrite>& writes, const DeletedKeys& deletes) {
    Connection& c = *_connection;
    int rc = Run(c.begin.Get());
    for (auto it = deletes.begin(); rc == SQLITE_DONE && it != deletes.end(); ++it) {
        sqlite3_bind_text64(c.remove.Get(), 1, it->data(), it->size(), SQLITE_STATIC, SQLITE_UTF8);
        rc = Run(c.remove.Get());
    }
    sqlite3_stmt* upsert = c.upsert.Get();
    for (auto it = writes.begin(); rc == SQLITE_DONE && it != writes.end(); ++it) {
        // The store's strings outlive the step, so SQLite may point at them instead of copying.
        sqlite3_bind_text64(upsert, 1, it->key->data(), it->key->size(), SQLITE_STATIC, SQLITE_UTF8);
        if (const std::int32_t* i = std::get_if<std::int32_t>(it->value)) {
            sqlite3_bind_int(upsert, 2, kTypeInt);
            sqlite3_bind_int(upsert, 3, *i);
        } else if (const double* d = std::get_if<double>(it->value)) {
            sqlite3_bind_int(upsert, 2, kTypeFloat);
            if (std::isnan(*d)) sqlite3_bind_null(upsert, 3);
            else sqlite3_bind_double(upsert, 3, *d);
        } else {
            const std::string& s = std::get<std::string>(*it->value);
            sqlite3_bind_int(upsert, 2, kTypeText);
            sqlite3_bind_text64(upsert, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        rc = Run(upsert);
    }
    if (rc == SQLITE_DONE) rc = Run(c.commit.Get());

    if (rc != SQLITE_DONE) {
        std::string reason = Reason(c.db, rc);
        if (!sqlite3_get_autocommit(c.db)) Run(c.rollback.Get());
        if (!_failing) {
            Log::Error("Preference store " + c.path + " could not save " + std::to_string(writes.size() + deletes.size()) + " changes (" +
                       reason + "); keeping them in memory and retrying at the next commit");
            _failing = true;
            // Retrying every frame must not stall every frame; the destructor waits again for the last try.
            sqlite3_busy_timeout(c.db, 0);
        }
        return false;
    }
    if (_failing) {
        Log::Info("Preference store " + c.path + " saved its pending changes again");
        _failing = false;
        sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
    }
    return true;
}
