// fuzz/DriverFuzz.cpp
// Fuzzes the simulator driver's command lines: each input is a script of lines fed to one driver.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/sim/Driver.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Work bounds of one input, kept by this target (the driver itself accepts far longer runs).
constexpr long long kMaxFramesPerStep = 1000;
constexpr long long kMaxFramesPerInput = 1000;
constexpr int kMaxLinesPerInput = 200;
constexpr int kMaxRestartsPerInput = 3;
constexpr double kFrameSeconds = 1.0 / 60.0;

// Made once: a game restart costs several typical inputs. Inputs see the state the previous ones left,
// within bounds: the game restarts every kInputsPerRestart inputs and the clock goes back to the driver's
// epoch before each input. A fresh process starts from a fresh game, so a saved crash input replays
// alone from the state the first input of a run sees.
constexpr int kInputsPerRestart = 100;
Driver* g_driver = nullptr;
int g_inputsSinceRestart = 0;

constexpr const char* kRestart = R"({"cmd":"restart"})";
constexpr const char* kResetClock = R"({"cmd":"clock","utc":"2026-03-01T10:00:00Z","offset_minutes":0})";

// The frames a step line would run, as the driver counts them; 0 when it is not a step.
long long StepFrames(const nlohmann::json& c) {
    if (!c.is_object()) return 0;
    auto cmd = c.find("cmd");
    if (cmd == c.end() || !cmd->is_string() || cmd->get_ref<const std::string&>() != "step") return 0;
    if (auto frames = c.find("frames"); frames != c.end()) return frames->is_number_integer() ? frames->get<long long>() : 0;
    if (auto seconds = c.find("seconds"); seconds != c.end() && seconds->is_number()) {
        const double s = seconds->get<double>();
        return std::isfinite(s) && s >= 0 && s <= 1e7 ? std::llround(s / kFrameSeconds) : 0;
    }
    return 0;
}

bool IsRestart(const nlohmann::json& c) {
    if (!c.is_object()) return false;
    auto cmd = c.find("cmd");
    return cmd != c.end() && cmd->is_string() && cmd->get_ref<const std::string&>() == "restart";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::SilenceLog();
    DriverOptions options;
    options.game.ads = GameOptions::Ads::Manual;
    options.game.assetsDirectory = FuzzSupport::AssetsDirectory();
    options.dt = kFrameSeconds;
    // Lives for the whole process; released by the process exit (the leak check ignores it: it stays reachable).
    g_driver = new Driver(options);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (++g_inputsSinceRestart >= kInputsPerRestart) {
        g_inputsSinceRestart = 0;
        g_driver->HandleLine(kRestart);
    }
    g_driver->HandleLine(kResetClock);

    const std::string_view script(reinterpret_cast<const char*>(data), size);
    long long framesLeft = kMaxFramesPerInput;
    int restartsLeft = kMaxRestartsPerInput;
    int linesLeft = kMaxLinesPerInput;
    std::size_t begin = 0;
    while (begin <= script.size() && linesLeft-- > 0) {
        std::size_t end = script.find('\n', begin);
        if (end == std::string_view::npos) end = script.size();
        const std::string line(script.substr(begin, end - begin));
        begin = end + 1;

        const nlohmann::json command = nlohmann::json::parse(line, nullptr, false);
        const long long frames = StepFrames(command);
        if (frames > kMaxFramesPerStep || frames > framesLeft) continue;
        if (IsRestart(command) && restartsLeft-- <= 0) continue;
        framesLeft -= frames > 0 ? frames : 0;
        FuzzSupport::Consume(g_driver->HandleLine(line));
    }
    // The state reply also empties the driver's captured log, which would otherwise grow run after run.
    FuzzSupport::Consume(g_driver->HandleLine(R"({"cmd":"state"})"));
    return 0;
}
