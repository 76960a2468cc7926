// app/web/BrowserStore.cpp
#include "app/web/BrowserStore.h"

#include <emscripten.h>

#include "engine/Log.h"

namespace {
constexpr const char* kStoreFile = "/data/prefs.db";
}  // namespace

std::optional<std::string> BrowserStore::Path() const {
    if (!Persistent()) return std::nullopt;
    return std::string(kStoreFile);
}

// Asks the page afresh on each call; a status that is missing or anything but "ok" counts as no
// storage.
bool BrowserStore::Persistent() const {
    // The braces hold JavaScript, which clang-format would write as C++ ("== =").
    // clang-format off
    return EM_ASM_INT({ return Module.spiralmillStorage === "ok" ? 1 : 0; }) == 1;
    // clang-format on
}

// Only a batch reported as saved is copied to the page's storage.
void BrowserStore::OnCommitted(const PreferenceStore&, bool saved) {
    if (saved && Persistent()) SaveNow();
}

void BrowserStore::SaveNow() {
    if (!Persistent()) return;
    EM_ASM({ Module.spiralmillSave(); });
}

// Keeps no record of having spoken; it is said once because WebApp::Start calls it once.
void BrowserStore::SayNotKept() const {
    Log::Info("Progress will not be kept: this browser gives the page no storage");
    EM_ASM({ Module.spiralmillNote("Progress will not be kept: this browser gives the page no storage."); });
}
