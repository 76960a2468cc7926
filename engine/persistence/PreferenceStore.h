// engine/persistence/PreferenceStore.h
// Typed key/value preferences kept between sessions: the store interface and its in-memory form.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

// Real numbers are held in double precision: money totals pass 2^24, where a float would drop a payment of 1.
using PrefValue = std::variant<std::int32_t, double, std::string>;

class PreferenceStore;

// Told about every batch a store hands to its storage, for tools and tests that check what reaches
// the disk (a crash test reports each batch to a watching process). Not owned by the store.
class PreferenceCommitObserver {
public:
    virtual ~PreferenceCommitObserver() = default;
    // Just before the batch is written; the store already reads as its storage will once it is saved.
    virtual void OnCommitting(const PreferenceStore& store) = 0;
    // Just after: saved, or failed and still pending for the next commit.
    virtual void OnCommitted(const PreferenceStore& store, bool saved) = 0;
};

// Every read and write goes to an in-memory map, so reads see writes at once; Commit hands the changes
// made since the previous Commit to the backing storage as one batch. Keys are case-sensitive and each
// key holds one type. One per game context, used from the frame loop's thread only.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    std::optional<PrefValue> Get(std::string_view key) const;
    void Set(std::string_view key, PrefValue value);

    // nullopt when the key is absent or holds another type.
    std::optional<std::int32_t> GetInt(std::string_view key) const;
    std::optional<double> GetFloat(std::string_view key) const;

    // Where one key's value was found (or that it was absent), kept by a reader that asks for the
    // same key again and again. It holds no value: it saves only the lookup, and it goes stale as
    // soon as any key is added to or removed from the store it came from.
    struct KeyMemo {
        std::uint64_t version = 0;
        const PrefValue* value = nullptr;
    };
    std::optional<std::int32_t> GetInt(std::string_view key, KeyMemo& memo) const;
    std::optional<double> GetFloat(std::string_view key, KeyMemo& memo) const;
    std::optional<std::string> GetString(std::string_view key) const;
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, double value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    std::vector<std::string> Keys() const;  // sorted by byte value

    // Writes every change since the last Commit as one unit; on failure they stay pending for the next one.
    void Commit();
    // Commit, with the stamp written first even when nothing else changed: pause and exit record when
    // the game was last seen.
    void Flush() {
        if (_stamp) _stamp(*this);
        Commit();
    }
    bool HasPendingChanges() const { return !_dirty.empty() || !_deleted.empty(); }
    virtual std::string Describe() const = 0;

    // At most one observer; null removes it. It must outlive the store or be removed first.
    void SetCommitObserver(PreferenceCommitObserver* observer) { _observer = observer; }
    // Called at the start of every commit that writes, and at every flush, so the keys it sets go into
    // each batch (the game's last-seen time). At most one; null removes it.
    void SetStamp(std::function<void(PreferenceStore&)> stamp) { _stamp = std::move(stamp); }

protected:
    PreferenceStore() { NewVersion(); }

    struct PendingWrite {
        const std::string* key;
        const PrefValue* value;
    };
    using DeletedKeys = std::set<std::string, std::less<>>;
    // Makes the batch durable as one unit: deletes first, then writes. False keeps all of it pending.
    virtual bool WriteChanges(const std::vector<PendingWrite>& writes, const DeletedKeys& deletes) = 0;
    // Fills the map from storage at open; the value counts as already saved.
    void LoadSaved(std::string key, PrefValue value);

private:
    struct Entry {
        PrefValue value;
        bool dirty = false;
    };
    // Hashed: the game reads a handful of keys many times a frame. Lookups by string_view build no string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
    using Slot = Map::value_type;  // stays where it is while the map grows

    const PrefValue* Find(std::string_view key) const;
    const PrefValue* Find(std::string_view key, KeyMemo& memo) const;
    void MarkDirty(Slot& slot);
    // Unique across every store of the process, so a memo matches only the store and the set of keys
    // it was taken from; renewed at each insertion and removal.
    void NewVersion();
    std::uint64_t _version = 0;

    Map _entries;
    std::vector<Slot*> _dirty;  // each key once; keeps its capacity so steady-state writes never allocate
    DeletedKeys _deleted;
    std::vector<PendingWrite> _batch;  // reused by every Commit
    PreferenceCommitObserver* _observer = nullptr;
    std::function<void(PreferenceStore&)> _stamp;
};

// A store that keeps nothing on disk; Commit only marks the changes as saved. For tests and as a fallback.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    MemoryPreferenceStore() = default;
    std::string Describe() const override { return "memory"; }

protected:
    bool WriteChanges(const std::vector<PendingWrite>&, const DeletedKeys&) override { return true; }
};
