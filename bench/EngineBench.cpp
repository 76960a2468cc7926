// Engine benchmarks: the frame cost of running tweens (beside a peer library's) and pool reuse, with
// every heap allocation counted.
#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include "bench/CountingAllocator.h"
#include "bench/PeerRatio.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/Context.h"
#include "engine/ObjectPool.h"
#include "engine/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// ---- Counting allocator: every form of the global operator new and delete -------------------

// ---- Benchmarks ----------------------------------------------------------------------------

namespace {

constexpr double kFrame = 1.0 / 60.0;

void ReportAllocations(benchmark::State& state, long long before) {
    state.counters["allocs_per_frame"] =
        static_cast<double>(Allocations() - before) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// The same scene with no tweens: what a frame costs before the tweens add theirs.
void BM_FrameWithoutTweens(benchmark::State& state) {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    for (int i = 0; i < 250; ++i) ctx.scene().CreateObject("o");
    for (int i = 0; i < 120; ++i) ctx.Tick(kFrame);
    const long long before = Allocations();
    for (auto _ : state) ctx.Tick(kFrame);
    ReportAllocations(state, before);
}
BENCHMARK(BM_FrameWithoutTweens);

// The mixed case: 250 float tweens through getter and setter plus 250 transform tweens (move, scale,
// rotate), all endless yo-yos so that they keep running. BM_Frame500TweensPeer drives the same.
float MixedFloatSeconds(int i) { return 1.f + 0.01f * static_cast<float>(i); }
float MixedTransformSeconds(int i) { return 0.5f + 0.01f * static_cast<float>(i); }

void BM_Frame500Tweens(benchmark::State& state) {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    TweenService::Current().Reserve(512);
    std::vector<float> values(250, 0.f);
    for (int i = 0; i < 250; ++i) {
        float* v = &values[static_cast<std::size_t>(i)];
        Tween::To<float>(
            nullptr, [v] { return *v; }, [v](float n) { *v = n; }, 10.f, MixedFloatSeconds(i))
            .SetLoops(-1, LoopType::Yoyo)
            .SetEase(Ease::InOutSine);
    }
    for (int i = 0; i < 250; ++i) {
        Transform& t = ctx.scene().CreateObject("o")->GetTransform();
        const float d = MixedTransformSeconds(i);
        TweenHandle h;
        switch (i % 3) {
            case 0: h = Tween::Move(t, {1, 2, 3}, d); break;
            case 1: h = Tween::Scale(t, 2.f, d); break;
            default: h = Tween::Rotate(t, {0, 170, 20}, d); break;
        }
        h.SetLoops(-1, LoopType::Yoyo);
    }
    for (int i = 0; i < 120; ++i) ctx.Tick(kFrame);
    const long long before = Allocations();
    for (auto _ : state) ctx.Tick(kFrame);
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(values.data());
    state.counters["tweens"] = TweenService::Current().ActiveCount();
}
BENCHMARK(BM_Frame500Tweens);

// The mixed case driven by the peer library in the same scene: the same values from the same starts
// to the same ends over the same durations, the same eases, endless yo-yos, written to the floats
// and through the same transform calls each frame. The peer keeps time in whole milliseconds and
// has no quaternion path, so a rotation is tweened as Euler angles and turned into a quaternion.
void BM_Frame500TweensPeer(benchmark::State& state) {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    const auto ms = [](float seconds) { return static_cast<std::uint32_t>(std::lround(seconds * 1000.f)); };
    struct FloatTween {
        tweeny::tween<float> tween;
        float* value;
    };
    struct TransformTween {
        tweeny::tween<float, float, float> tween;
        Transform* transform;
        int kind;  // 0 move, 1 scale, 2 rotate
    };
    std::vector<float> values(250, 0.f);
    std::vector<FloatTween> floats;
    floats.reserve(250);
    for (int i = 0; i < 250; ++i) {
        floats.push_back({tweeny::from(0.f).to(10.f).during(ms(MixedFloatSeconds(i))).via(tweeny::easing::sinusoidalInOut),
                          &values[static_cast<std::size_t>(i)]});
    }
    std::vector<TransformTween> transforms;
    transforms.reserve(250);
    for (int i = 0; i < 250; ++i) {
        Transform& t = ctx.scene().CreateObject("o")->GetTransform();
        const std::uint32_t d = ms(MixedTransformSeconds(i));
        switch (i % 3) {
            case 0: transforms.push_back({tweeny::from(0.f, 0.f, 0.f).to(1.f, 2.f, 3.f).during(d), &t, 0}); break;
            case 1: transforms.push_back({tweeny::from(1.f, 1.f, 1.f).to(2.f, 2.f, 2.f).during(d), &t, 1}); break;
            default: transforms.push_back({tweeny::from(0.f, 0.f, 0.f).to(0.f, 170.f, 20.f).during(d), &t, 2}); break;
        }
        transforms.back().tween.via(tweeny::easing::quadraticOut);
    }
    // One frame of whole milliseconds, the rounding carried over so that 60 frames make a second.
    const auto yoyo = [](auto& tween, std::int32_t dt) -> decltype(auto) {
        const auto& v = tween.step(dt);
        if (tween.progress() >= 1.f) tween.backward();
        else if (tween.progress() <= 0.f) tween.forward();
        return v;
    };
    long long frame = 0;
    const auto step = [&] {
        const auto dt = static_cast<std::int32_t>(std::llround(static_cast<double>(frame + 1) * 1000.0 * kFrame) -
                                                  std::llround(static_cast<double>(frame) * 1000.0 * kFrame));
        ++frame;
        ctx.Tick(kFrame);
        for (FloatTween& f : floats) *f.value = yoyo(f.tween, dt);
        for (TransformTween& m : transforms) {
            const auto& v = yoyo(m.tween, dt);
            const Vec3 xyz{v[0], v[1], v[2]};
            switch (m.kind) {
                case 0: m.transform->SetPosition(xyz); break;
                case 1: m.transform->SetLocalScale(xyz); break;
                default: m.transform->SetRotation(Quat::Euler(xyz)); break;
            }
        }
    };
    for (int i = 0; i < 120; ++i) step();
    const long long before = Allocations();
    for (auto _ : state) step();
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(values.data());
    state.counters["tweens"] = static_cast<double>(floats.size() + transforms.size());
}
BENCHMARK(BM_Frame500TweensPeer);

// Every frame kills 50 tweens and starts 50 new ones (half through getter and setter).
void BM_FrameRestarting50Tweens(benchmark::State& state) {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    std::vector<float> values(25, 0.f);
    std::vector<Transform*> transforms;
    for (int i = 0; i < 25; ++i) transforms.push_back(&ctx.scene().CreateObject("o")->GetTransform());
    std::vector<TweenHandle> handles(50);
    int completions = 0;
    const auto restart = [&] {
        for (TweenHandle h : handles) Tween::Kill(h);
        for (int i = 0; i < 25; ++i) {
            float* v = &values[static_cast<std::size_t>(i)];
            handles[static_cast<std::size_t>(i)] = Tween::To<float>(
                                                       nullptr, [v] { return *v; }, [v](float n) { *v = n; }, 1.f, 0.5f)
                                                       .OnComplete([&completions] { ++completions; });
            handles[static_cast<std::size_t>(25 + i)] = Tween::Move(*transforms[static_cast<std::size_t>(i)], {1, 1, 1}, 0.5f);
        }
    };
    for (int i = 0; i < 120; ++i) {
        restart();
        ctx.Tick(kFrame);
    }
    const long long before = Allocations();
    for (auto _ : state) {
        restart();
        ctx.Tick(kFrame);
    }
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(completions);
}
BENCHMARK(BM_FrameRestarting50Tweens);

// The floating-amount pattern: every frame two pooled markers each start a punch of their scale, a
// rise in world height and a delayed fade whose completion hands the marker back; about 180 live.
void BM_FrameFloatingMarkers(benchmark::State& state) {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    struct Marker {
        Transform* transform = nullptr;
        float opacity = 1;
    };
    std::vector<Marker> markers(256);
    for (Marker& m : markers) m.transform = &ctx.scene().CreateObject("marker")->GetTransform();
    std::vector<Marker*> idle;
    for (Marker& m : markers) idle.push_back(&m);
    const auto show = [&](float x) {
        if (idle.empty()) return;
        Marker* m = idle.back();
        idle.pop_back();
        Transform& t = *m->transform;
        t.SetPosition({x, 0, 0});
        t.SetLocalScale({1, 1, 1});
        m->opacity = 1;
        Tween::PunchScale(t, {0.2f, 0.2f, 0.2f}, 0.25f, 10, 1);
        Tween::MoveY(t, 1.5f, 1);
        Tween::To<float>(
            m->transform, [m] { return m->opacity; }, [m](float a) { m->opacity = a; }, 0.f, 0.5f)
            .SetDelay(1)
            .OnComplete([m, &idle] { idle.push_back(m); });
    };
    int frame = 0;
    const auto step = [&] {
        show(static_cast<float>(frame % 7));
        show(static_cast<float>(frame % 5));
        ctx.Tick(kFrame);
        ++frame;
    };
    for (int i = 0; i < 240; ++i) step();
    const long long before = Allocations();
    for (auto _ : state) step();
    ReportAllocations(state, before);
    state.counters["tweens"] = TweenService::Current().ActiveCount();
}
BENCHMARK(BM_FrameFloatingMarkers);

struct Pooled {
    int uses = 0;
};

void BM_PoolTakeRelease(benchmark::State& state) {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    std::vector<Pooled*> made;
    ObjectPool<Pooled> pool(
        [&made] {
            made.push_back(new Pooled);
            return made.back();
        },
        [](Pooled* p) { ++p->uses; }, [](Pooled*) {}, [](Pooled* p) { delete p; }, false, 8, 8);
    pool.Release(pool.Take());
    const long long before = Allocations();
    for (auto _ : state) {
        Pooled* p = pool.Take();
        benchmark::DoNotOptimize(p);
        pool.Release(p);
    }
    state.counters["allocs_per_cycle"] =
        static_cast<double>(Allocations() - before) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    pool.Clear();
}
BENCHMARK(BM_PoolTakeRelease);

// A counter label rewritten every frame and laid out again for drawing, as the money counter is
// while it counts: best fit on a line too long for its rect, so each layout shrinks it.
void BM_CounterTextLayout(benchmark::State& state) {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    GameObject* canvas = ctx.scene().CreateObject<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>()->SetPixelSize(1080, 1920);
    GameObject* label = ctx.scene().CreateObject<RectTransform>("Counter", &canvas->GetTransform());
    static_cast<RectTransform&>(label->GetTransform()).SetSizeDelta({300, 110});
    Text* text = label->AddComponent<Text>();
    text->fontSize = 76;
    text->bestFit = true;
    text->minFontSize = 38;
    text->wordWrap = false;
    const char* values[] = {"999123.4", "999567.8"};
    int i = 0;
    text->text = values[0];
    text->Layout();
    const long long before = Allocations();
    for (auto _ : state) {
        text->text = values[++i & 1];
        benchmark::DoNotOptimize(text->Layout().fontSize);
    }
    state.counters["allocs_per_layout"] =
        static_cast<double>(Allocations() - before) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_CounterTextLayout);

}  // namespace

// The usual benchmark main, with the per-tween comparison against the peer printed after the run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PeerRatioReporter reporter({{"BM_Frame500Tweens", "BM_Frame500TweensPeer", "BM_FrameWithoutTweens", 500}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
