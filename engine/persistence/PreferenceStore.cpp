// engine/persistence/PreferenceStore.cpp
// The in-memory side of every preference store: lookups, change tracking and batching for Commit.
#include "engine/persistence/PreferenceStore.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/BitCast.h"

namespace {

// Reals compare by bits so that a NaN written twice is no change and -0 replacing +0 is one.
bool SameBits(double a, double b) { return BitCast<std::uint64_t>(a) == BitCast<std::uint64_t>(b); }

// A change of type counts as a change of value, so the int 1 and the real 1.0 differ.
bool SameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    // Reals must be taken out before the general comparison, which would use the ordinary == on
    // doubles. The get on b cannot throw, as both indexes match.
    if (const double* d = std::get_if<double>(&a)) return SameBits(*d, std::get<double>(b));
    return a == b;
}

}  // namespace

// The pointer leads into the stored entry, so it must not be used after the key is deleted.
const PrefValue* PreferenceStore::Find(std::string_view key) const {
    auto it = _entries.find(key);
    return it == _entries.end() ? nullptr : &it->second.value;
}

void PreferenceStore::NewVersion() {
    static std::atomic<std::uint64_t> next{1};
    // The counter is shared by all stores, so two stores never hold the same drawn version and a
    // memo filled by one does not match the other. Relaxed order is enough because only uniqueness
    // matters.
    _version = next.fetch_add(1, std::memory_order_relaxed);
}

const PrefValue* PreferenceStore::Find(std::string_view key, KeyMemo& memo) const {
    // Only the version is compared, not the key, so a memo must stay with one key. A missing key
    // is remembered too, as null.
    if (memo.version != _version) memo = {_version, Find(key)};
    return memo.value;
}

// Empty for a missing key and also for a value of another type; nothing is converted.
std::optional<std::int32_t> PreferenceStore::GetInt(std::string_view key, KeyMemo& memo) const {
    const PrefValue* value = Find(key, memo);
    const std::int32_t* i = value ? std::get_if<std::int32_t>(value) : nullptr;
    return i ? std::optional<std::int32_t>(*i) : std::nullopt;
}

std::optional<double> PreferenceStore::GetFloat(std::string_view key, KeyMemo& memo) const {
    const PrefValue* value = Find(key, memo);
    const double* d = value ? std::get_if<double>(value) : nullptr;
    return d ? std::optional<double>(*d) : std::nullopt;
}

std::optional<PrefValue> PreferenceStore::Get(std::string_view key) const {
    if (const PrefValue* value = Find(key)) return *value;
    return std::nullopt;
}

std::optional<std::int32_t> PreferenceStore::GetInt(std::string_view key) const {
    const PrefValue* value = Find(key);
    const std::int32_t* i = value ? std::get_if<std::int32_t>(value) : nullptr;
    return i ? std::optional<std::int32_t>(*i) : std::nullopt;
}

std::optional<double> PreferenceStore::GetFloat(std::string_view key) const {
    const PrefValue* value = Find(key);
    const double* d = value ? std::get_if<double>(value) : nullptr;
    return d ? std::optional<double>(*d) : std::nullopt;
}

std::optional<std::string> PreferenceStore::GetString(std::string_view key) const {
    const PrefValue* value = Find(key);
    const std::string* s = value ? std::get_if<std::string>(value) : nullptr;
    return s ? std::optional<std::string>(*s) : std::nullopt;
}

bool PreferenceStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void PreferenceStore::MarkDirty(Slot& slot) {
    // The flag keeps a slot from entering _dirty twice, however often it changes before a commit.
    if (slot.second.dirty) return;
    slot.second.dirty = true;
    _dirty.push_back(&slot);
}

void PreferenceStore::Set(std::string_view key, PrefValue value) {
    auto it = _entries.find(key);
    if (it == _entries.end()) {
        MarkDirty(*_entries.emplace(std::string(key), Entry{std::move(value)}).first);
        // A new key makes memos that remembered it as missing look again.
        NewVersion();
        return;
    }
    if (SameValue(it->second.value, value)) return;
    // Same alternative: plain assignment, so ints and floats never allocate here.
    it->second.value = std::move(value);
    // No new version is needed: the entry stays where it is, so memos still point at the current
    // value.
    MarkDirty(*it);
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    auto it = _entries.find(key);
    std::int32_t* stored = it == _entries.end() ? nullptr : std::get_if<std::int32_t>(&it->second.value);
    // A missing key or one holding another type takes the general path through Set.
    if (!stored) return Set(key, PrefValue(value));
    if (*stored == value) return;
    *stored = value;
    MarkDirty(*it);
}

void PreferenceStore::SetFloat(std::string_view key, double value) {
    auto it = _entries.find(key);
    double* stored = it == _entries.end() ? nullptr : std::get_if<double>(&it->second.value);
    if (!stored) return Set(key, PrefValue(value));
    if (SameBits(*stored, value)) return;
    *stored = value;
    MarkDirty(*it);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    auto it = _entries.find(key);
    std::string* stored = it == _entries.end() ? nullptr : std::get_if<std::string>(&it->second.value);
    if (!stored) return Set(key, PrefValue(std::string(value)));
    // Compared before any copy is made, so writing the same text again costs no allocation and
    // leaves the entry clean.
    if (*stored == value) return;
    stored->assign(value);  // reuses the old buffer when it is large enough
    MarkDirty(*it);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = _entries.find(key);
    if (it == _entries.end()) return;
    // The pointer must leave _dirty before the entry is erased, or Commit would follow it to a
    // destroyed slot.
    if (it->second.dirty) std::erase(_dirty, &*it);
    // Recorded even when the key was never saved: deleting a missing row is harmless, and cheaper than tracking.
    _deleted.emplace(key);
    _entries.erase(it);
    // Makes memos drop their pointer to the erased value.
    NewVersion();
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_entries.size());
    for (const auto& [key, entry] : _entries) keys.push_back(key);
    // Sorting gives callers an order that does not depend on the container.
    std::sort(keys.begin(), keys.end());
    return keys;
}

void PreferenceStore::Commit() {
    if (!HasPendingChanges()) return;
    // Runs before the batch is gathered, so that anything it sets is saved in the same commit.
    if (_stamp) _stamp(*this);
    _batch.clear();
    // The batch borrows pointers instead of copying, so these entries must stay in place until
    // WriteChanges returns.
    for (Slot* slot : _dirty) _batch.push_back({&slot->first, &slot->second.value});
    if (_observer) _observer->OnCommitting(*this);
    // A key deleted and then set again is in both arguments, so its deletion must not undo its
    // write.
    const bool saved = WriteChanges(_batch, _deleted);
    // After a failed write the flags and lists stay as they are, and the next Commit tries the
    // same changes again.
    if (saved) {
        for (Slot* slot : _dirty) slot->second.dirty = false;
        _dirty.clear();
        _deleted.clear();
    }
    if (_observer) _observer->OnCommitted(*this, saved);
}

void PreferenceStore::LoadSaved(std::string key, PrefValue value) {
    // An entry already in memory wins over the loaded one. The new entry is not marked dirty,
    // since it came from storage.
    _entries.try_emplace(std::move(key), Entry{std::move(value)});
    NewVersion();
}
