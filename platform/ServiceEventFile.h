// platform/ServiceEventFile.h
// Where the service stand-ins write what the game told them: JSON lines beside the preference store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// One per game context, owned by PlatformServices. The file is "<store path>.events.jsonl" for a
// store on disk and nothing for a memory store; the path is found at the first write, from the
// context's store. A file that cannot be written is reported once and then left alone. Every record
// is also kept in memory, in the order the services were told, until it is read.
// The file is rotated before it passes kRotateBytes: it becomes "<file>.1", the previous ".1" becomes
// ".2" and the oldest is deleted, so a long-lived install holds at most three files of that size.
class ServiceEventFile {
public:
    // A game day of play writes about 750 KB: a file covers about five days, the two old ones ten more.
    static constexpr std::uintmax_t kRotateBytes = 4 * 1024 * 1024;
    static constexpr int kOldFilesKept = 2;

    // Unread records kept at most; past it the oldest half is dropped, so a game nobody reads from
    // stays bounded (the files keep more). A record of ad revenue takes about a kilobyte, and a
    // player earns about two hundred an hour: the bound is reached within a few hours and a long
    // session then holds about a megabyte, while a reader (the driver, a test) takes far fewer at a time.
    static constexpr std::size_t kMaxUnread = 1000;

    void Append(const nlohmann::json& record);
    // The file written to, or empty for a memory store (known after the first write).
    const std::string& Path() const { return _path; }
    // Every service's records since the last call, oldest first.
    std::vector<nlohmann::json> TakeRecords();

private:
    // Makes room for `lineBytes` more; false when the old files cannot be moved (then nothing more is written).
    bool RotateIfFull(std::size_t lineBytes);

    std::vector<nlohmann::json> _unread;
    bool _resolved = false;
    bool _failed = false;
    std::string _path;
    std::uintmax_t _bytes = 0;  // the file's size, read once when the path is found, then counted
};

// Appends to a list of records that nobody may ever read: past ServiceEventFile::kMaxUnread the
// oldest half is dropped, so the list never grows with the length of the session.
template <class T>
void KeepBounded(std::vector<T>& records, T record) {
    if (records.size() >= ServiceEventFile::kMaxUnread)
        records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(ServiceEventFile::kMaxUnread / 2));
    records.push_back(std::move(record));
}

// What one stand-in service was told, kept in memory for tests and the driver (read since the last
// read) and copied to the shared events file. Each record names its service and its call.
class ServiceRecorder {
public:
    ServiceRecorder(std::string service, ServiceEventFile* file) : _service(std::move(service)), _file(file) {}

    void Record(const std::string& call, nlohmann::json fields = nlohmann::json::object());
    // The records since the last call, oldest first.
    std::vector<nlohmann::json> TakeRecords();
    const std::vector<nlohmann::json>& PendingRecords() const { return _records; }

private:
    std::string _service;
    ServiceEventFile* _file;
    std::vector<nlohmann::json> _records;
};
