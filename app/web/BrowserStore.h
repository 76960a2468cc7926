// app/web/BrowserStore.h
// Where the browser game keeps its progress: an SQLite file on a folder that the page mirrors into
// the browser's IndexedDB, saved there after every batch the game commits.
#pragma once

#include <optional>
#include <string>

#include "engine/persistence/PreferenceStore.h"

// The page (shell.html) mounts the folder and loads it from IndexedDB before the game starts, and
// says whether the browser let it. Each committed batch asks the page to copy the folder back; the
// page keeps one copy in flight and starts the next when a newer batch arrived meanwhile, and each
// copy is one IndexedDB transaction, so a tab killed at any moment leaves the last copied batch
// whole. Where the browser denies storage the game plays on a store in memory and the page says
// once that progress will not be kept.
class BrowserStore final : public PreferenceCommitObserver {
public:
    // The store file, or none when the browser gave no storage.
    std::optional<std::string> Path() const;
    bool Persistent() const;

    void OnCommitting(const PreferenceStore&) override {}
    void OnCommitted(const PreferenceStore&, bool saved) override;

    // Copies what is committed now (the tab is being hidden or closed).
    void SaveNow();
    // One line for the page and the log when progress cannot be kept; said once.
    void SayNotKept() const;
};
