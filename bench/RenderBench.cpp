// bench/RenderBench.cpp
// The GL ES renderer over the whole game with a full roster at 1080x1920: the CPU time spent preparing
// and submitting one frame (p50 and p99), its draw calls and heap allocations; and, for information,
// the whole frame's rate on Mesa's software rasteriser at two sizes.
#include <benchmark/benchmark.h>

#include "bench/CountingAllocator.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>
#include <time.h>

#include "app/render/GameRenderer.h"
#include "content/ControlRegistry.h"
#include "content/Game.h"
#include "engine/Context.h"
#include "engine/Time.h"
#include "engine/data/Resources.h"
#include "engine/persistence/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kCoins = 49;

// A hidden window on SDL's offscreen driver with a multisampled GL ES 3.0 context: what the
// headless pictures use, so the figures are the same path.
struct GlWindow {
    GlWindow(int w, int h) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
        window = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) gl = SDL_GL_CreateContext(window);
    }
    ~GlWindow() {
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
};

// The game in steady play: 49 coins over every stage, top income and speed, a minute played.
struct FullRoster {
    FullRoster(int w, int h) {
        GameOptions options;
        options.logToStderr = false;
        options.ads = GameOptions::Ads::Manual;
        if (const char* assets = std::getenv("SPIRALMILL_ASSETS")) options.assetsDirectory = assets;
        game = std::make_unique<Game>(options);
        scope = std::make_unique<ContextScope>(game->context());
        UiSystem::Current().SetScreenSize(w, h);
        ok = game->Start(&error);
        if (!ok) return;
        Context& ctx = game->context();
        std::string record = "{\"coinIds\":[";
        for (int i = 0; i < kCoins; ++i) record += std::string(i ? "," : "") + std::to_string(i % 7);
        ctx.prefs().SetString("CurrentCoins", record + "]}");
        ctx.prefs().SetInt("IncomeUpgrade", 100);
        ctx.prefs().SetInt("SpeedUpgrade", 10);
        game->Tick(kFrame);
        ControlRegistry::Press("TapToStart");
        ControlRegistry::Press("DailyReward.claim");
        if (Camera* camera = Camera::Main()) camera->SetPixelSize(static_cast<float>(w), static_cast<float>(h));
        for (int i = 0; i < 60 * 60; ++i) Step();
    }
    void Step() {
        if (++frame % 30 == 0) ControlRegistry::Press("tap");
        game->Tick(kFrame);
    }
    std::unique_ptr<Game> game;
    std::unique_ptr<ContextScope> scope;
    bool ok = false;
    std::string error;
    int frame = 0;
};

// This thread's own CPU time, so a busy machine's waits do not count as the renderer's work.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void DrawFrame(GameRenderer& renderer, FullRoster& play) {
    renderer.BeginFrame();
    if (Camera* camera = Camera::Main()) renderer.DrawWorld(play.game->context().scene(), *camera, Time::time());
    renderer.DrawUi(UiSystem::Current());
    renderer.EndFrame();
}

// CPU time (this thread's) to prepare and submit a frame, from the first GL call to the last; the
// GPU's own work (here the software rasteriser's threads) is finished outside the clock.
void BM_RenderFullRosterSubmit(benchmark::State& state) {
    const int w = 1080, h = 1920;
    GlWindow window(w, h);
    if (!window.gl) {
        state.SkipWithError("no GL ES context");
        return;
    }
    FullRoster play(w, h);
    if (!play.ok) {
        state.SkipWithError(play.error.c_str());
        return;
    }
    GameRenderer renderer;
    renderer.Init(Resources::DefaultDirectory());
    renderer.SetSize(w, h);
    for (int i = 0; i < 30; ++i) {  // buffers at their steady size
        play.Step();
        DrawFrame(renderer, play);
        glFinish();
    }
    std::vector<double> ms, prepare;
    ms.reserve(100000);
    prepare.reserve(100000);
    long long allocations = 0;
    for (auto _ : state) {
        play.Step();
        const long long before = Allocations();
        const double start = ThreadSeconds();
        DrawFrame(renderer, play);
        const double seconds = ThreadSeconds() - start;
        allocations += Allocations() - before;
        state.SetIterationTime(seconds);
        ms.push_back(seconds * 1000.0);
        prepare.push_back(renderer.Stats().prepareSeconds * 1000.0);
        glFinish();
    }
    state.counters["p50_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["prepare_p50_ms"] = Percentile(prepare, 0.5);
    state.counters["prepare_p99_ms"] = Percentile(prepare, 0.99);
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
    state.counters["upload_kb"] = static_cast<double>(renderer.Stats().uploadBytes) / 1024.0;
    state.counters["renderers"] = renderer.Stats().renderers;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(std::max<std::size_t>(ms.size(), 1));
}
BENCHMARK(BM_RenderFullRosterSubmit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// The whole frame, game step and pixels included, as frames per second on this machine's rasteriser.
void BM_RenderFullRosterWholeFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    GlWindow window(w, h);
    if (!window.gl) {
        state.SkipWithError("no GL ES context");
        return;
    }
    FullRoster play(w, h);
    if (!play.ok) {
        state.SkipWithError(play.error.c_str());
        return;
    }
    GameRenderer renderer;
    renderer.Init(Resources::DefaultDirectory());
    renderer.SetSize(w, h);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        play.Step();
        DrawFrame(renderer, play);
        SDL_GL_SwapWindow(window.window);
        glFinish();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["fps"] = wall > 0 ? static_cast<double>(state.iterations()) / wall : 0;
}
// Slow on a software rasteriser: --benchmark_filter=Submit leaves it out.
BENCHMARK(BM_RenderFullRosterWholeFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
BENCHMARK_MAIN();
