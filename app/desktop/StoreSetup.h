// app/desktop/StoreSetup.h
// What the desktop does to the preference store file before the game opens it: reset, preset values.
#pragma once

#include <string>
#include <utility>
#include <vector>

class PreferenceStore;

namespace StoreSetup {
// Creates the store's folder; false with `error` when it cannot be made.
bool PrepareFolder(const std::string& storePath, std::string* error);

// Moves the store (and its -wal/-shm side files, which belong to it) to "<path>.reset-<time>", never
// over an existing file. True with `movedTo` empty when there was nothing to move.
bool MoveAside(const std::string& storePath, std::string* movedTo, std::string* error);

using Values = std::vector<std::pair<std::string, std::string>>;

// Writes each KEY=VALUE into `store`. A key of the game's table gets that key's type; any other key is
// an integer, a number or a text, whichever the value reads as. Stops at the first value that does
// not fit its key's type.
bool Preset(PreferenceStore& store, const Values& values, std::string* error);
// The same into the store file, saved before it closes again.
bool PresetFile(const std::string& storePath, const Values& values, std::string* error);
}  // namespace StoreSetup
