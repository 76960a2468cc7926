// fuzz/FuzzSupport.h
// What the fuzz targets share: a silent log, the asset folder, and a way to keep results observable.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Log.h"

namespace FuzzSupport {

// Makes a log that writes nowhere current on this thread for the rest of the process: rejected inputs
// are logged by the thousand and printing them would cost more than parsing them.
inline void SilenceLog() {
    static Log quiet;
    quiet.SetStderr(false);
    Log::SetCurrent(&quiet);
}

// The source tree's asset folder (baked in by the build), unless SPIRALMILL_ASSETS names another.
inline std::string AssetsDirectory() {
    if (const char* env = std::getenv("SPIRALMILL_ASSETS"); env && *env) return env;
#ifdef SPIRALMILL_FUZZ_ASSETS
    return SPIRALMILL_FUZZ_ASSETS;
#else
    return {};
#endif
}

// Folds a result into a value the optimiser cannot drop, so every byte of it is really read
// (an uninitialised or freed byte then shows up under the sanitizers).
inline void Consume(std::string_view text) {
    static volatile unsigned sink = 0;
    unsigned h = static_cast<unsigned>(text.size());
    for (char c : text) h = h * 31u + static_cast<unsigned char>(c);
    sink = sink + h;
}
inline void Consume(double value) {
    static volatile double sink = 0;
    sink = sink + value;
}

}  // namespace FuzzSupport
