// engine/persistence/SqlitePreferenceStore.h
// The preference store kept in one SQLite file on disk.
#pragma once

#include <memory>
#include <string>

#include "engine/persistence/PreferenceStore.h"

// Loads every row at open and serves reads from memory; Commit writes the changed keys in one
// transaction. A file it cannot read is moved aside (never deleted) and replaced by a fresh store.
// Owned by the game context; saves what is pending and closes the file when destroyed.
class SqlitePreferenceStore final : public PreferenceStore {
public:
    // Opens or creates the store at path (creating missing folders); nullptr, after one logged error,
    // when no usable store can be had there.
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::string& path);
    ~SqlitePreferenceStore() override;

    std::string Describe() const override;

    struct Connection;  // the open file and its prepared statements; defined with the implementation

private:
    explicit SqlitePreferenceStore(std::unique_ptr<Connection> connection);
    bool WriteChanges(const std::vector<PendingWrite>& writes, const DeletedKeys& deletes) override;

    std::unique_ptr<Connection> _connection;
    bool _failing = false;  // inside a streak of failed commits: logged once, retried without waiting
};
