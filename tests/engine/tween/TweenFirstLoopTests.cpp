// Tweens played from their lanes (first loops, restart and yo-yo loops): exactly the values of the
// general update through the record, through every later edit.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/math/Curve.h"
#include "engine/tween/Tween.h"

namespace {

struct FirstLoopFixture : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};

    Transform& NewTransform(const char* name = "t") { return ctx.scene().CreateObject(name)->GetTransform(); }
};

// A restart tween of 1 s stepped by 1/8 s sees the same normalised times in its second loop as in
// its first, so the two loops must show identical values: the first is played as the time is added,
// the second once the loop count has been worked out.
TEST_F(FirstLoopFixture, TheFirstLoopShowsExactlyTheValuesOfTheSecond) {
    struct Case {
        const char* name;
        std::function<TweenHandle(Transform&, float&)> start;
        std::function<float(const Transform&, float)> read;
    };
    const Case cases[] = {
        {"float",
         [](Transform&, float& x) {
             return Tween::To<float>(
                 nullptr, [&x] { return x; }, [&x](float v) { x = v; }, 7.3f, 1);
         },
         [](const Transform&, float x) { return x; }},
        {"world y", [](Transform& t, float&) { return Tween::MoveY(t, -2.9f, 1); },
         [](const Transform& t, float) { return t.Position().y; }},
        {"punch",
         [](Transform& t, float&) {
             return Tween::PunchScale(t, {0.4f, 0.3f, 0.2f}, 1, 7, 0.6f);
         },
         [](const Transform& t, float) { return t.LocalScale().x + 10 * t.LocalScale().y + 100 * t.LocalScale().z; }},
    };
    for (Ease ease : {Ease::OutQuad, Ease::InOutQuad, Ease::Linear, Ease::OutBack, Ease::InOutElastic}) {
        for (const Case& c : cases) {
            Transform& t = NewTransform();
            t.SetPosition({0.1f, 1.7f, 0});
            t.SetLocalScale({1.1f, 0.9f, 1});
            float x = 0.35f;
            TweenHandle h = c.start(t, x).SetEase(ease).SetLoops(2, LoopType::Restart);
            std::vector<float> values;
            for (int frame = 0; frame < 15; ++frame) {
                ctx.Tick(0.125);
                values.push_back(c.read(t, x));
            }
            for (int k = 0; k < 7; ++k)
                EXPECT_EQ(values[k], values[k + 8]) << c.name << ", ease " << static_cast<int>(ease) << ", step " << k;
            Tween::Kill(h);
        }
    }
}

// What may be done to a running tween, before its first frame and after its third.
struct Edit {
    const char* name;
    std::function<void(TweenHandle)> setup;
    std::function<void(TweenHandle)> edit;
};

std::vector<Edit> EveryEdit() {
    const auto none = [](TweenHandle) {};
    return {
        {"untouched", none, none},
        {"ease changed midway", none, [](TweenHandle h) { h.SetEase(Ease::InCubic); }},
        {"ease changed back from a curve", [](TweenHandle h) { h.SetEase(Curve::EaseInOut(0, 0, 1, 1)); },
         [](TweenHandle h) { h.SetEase(Ease::OutSine); }},
        {"curve set midway", none, [](TweenHandle h) { h.SetEase(Curve::Linear(0, 0, 1, 0.5f)); }},
        {"made relative midway", none, [](TweenHandle h) { h.SetRelative(); }},
        {"relative from the start", [](TweenHandle h) { h.SetRelative(); }, none},
        {"rewound and played", none,
         [](TweenHandle h) {
             Tween::Rewind(h);
             Tween::Play(h);
         }},
        {"rewound without the delay", [](TweenHandle h) { h.SetDelay(0.25f); },
         [](TweenHandle h) {
             Tween::Rewind(h, false);
             Tween::Play(h);
         }},
        {"paused a while", none, [](TweenHandle h) { Tween::Pause(h); }},
        {"yoyo", [](TweenHandle h) { h.SetLoops(3, LoopType::Yoyo); }, none},
        {"yoyo, endless, in-out", [](TweenHandle h) { h.SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine); }, none},
        {"restart, four loops", [](TweenHandle h) { h.SetLoops(4, LoopType::Restart); }, none},
        {"yoyo made restart midway", [](TweenHandle h) { h.SetLoops(5, LoopType::Yoyo); },
         [](TweenHandle h) { h.SetLoops(5, LoopType::Restart); }},
        {"incremental, endless", [](TweenHandle h) { h.SetLoops(-1, LoopType::Incremental); }, none},
        {"delayed", [](TweenHandle h) { h.SetDelay(0.33f); }, none},
        {"completed midway", none, [](TweenHandle h) { Tween::Complete(h); }},
        {"endless yoyo completed midway", [](TweenHandle h) { h.SetLoops(-1, LoopType::Yoyo); }, [](TweenHandle h) { Tween::Complete(h); }},
    };
}

// Plays twin tweens 40 frames of 0.07 s under `c`: set up before the first frame, edited after the
// third, played again after the sixth (which a pause needs); `compare` follows every frame.
void PlayTwins(Context& ctx, const Edit& c, TweenHandle f, TweenHandle g, const std::function<void(int frame)>& compare) {
    c.setup(f);
    c.setup(g);
    for (int frame = 0; frame < 40; ++frame) {
        if (frame == 3) {
            c.edit(f);
            c.edit(g);
        }
        if (frame == 6) {
            Tween::Play(f);
            Tween::Play(g);
        }
        ctx.Tick(0.07);
        compare(frame);
    }
}

// A float tween and a Vec2 tween sharing their x values take different paths through the update;
// whatever is done to them, their x must stay identical frame by frame.
TEST_F(FirstLoopFixture, AFloatTweenPlaysExactlyLikeTheXOfAVectorTweenThroughEveryEdit) {
    for (const Edit& c : EveryEdit()) {
        float x = 1.25f;
        Vec2 v{1.25f, 0};
        int doneFloat = 0, doneVector = 0;
        TweenHandle f = Tween::To<float>(
                            nullptr, [&] { return x; }, [&](float n) { x = n; }, -3.7f, 0.9f)
                            .OnComplete([&] { ++doneFloat; });
        TweenHandle g = Tween::To<Vec2>(
                            nullptr, [&] { return v; }, [&](Vec2 n) { v = n; }, Vec2(-3.7f, 2), 0.9f)
                            .OnComplete([&] { ++doneVector; });
        PlayTwins(ctx, c, f, g, [&](int frame) { EXPECT_EQ(x, v.x) << c.name << ", frame " << frame; });
        EXPECT_EQ(doneFloat, doneVector) << c.name;
        EXPECT_EQ(f.IsActive(), g.IsActive()) << c.name;
        Tween::Kill(f);
        Tween::Kill(g);
    }
}

// A move or scale of a transform plays from its lane; the same values through getter and setter on
// a twin transform play through the record. Whatever is done to them, the twins must stay identical.
TEST_F(FirstLoopFixture, ATransformTweenPlaysExactlyLikeAVectorTweenOfTheSamePropertyThroughEveryEdit) {
    using Read = Vec3 (Transform::*)() const;
    using Write = void (Transform::*)(Vec3);
    struct Property {
        const char* name;
        std::function<TweenHandle(Transform&, Vec3, float)> start;
        Read read;
        Write write;
    };
    const Property properties[] = {
        {"world position", [](Transform& t, Vec3 e, float d) { return Tween::Move(t, e, d); }, &Transform::Position,
         &Transform::SetPosition},
        {"local position", [](Transform& t, Vec3 e, float d) { return Tween::MoveLocal(t, e, d); }, &Transform::LocalPosition,
         &Transform::SetLocalPosition},
        {"local scale", [](Transform& t, Vec3 e, float d) { return Tween::Scale(t, e, d); }, &Transform::LocalScale,
         &Transform::SetLocalScale},
    };
    Transform& parent = NewTransform("parent");
    parent.SetPosition({0.3f, -1.1f, 2});
    parent.SetLocalScale({1.5f, 0.75f, 1});
    for (const Property& p : properties) {
        for (const Edit& c : EveryEdit()) {
            Transform& laned = NewTransform("laned");
            Transform& twin = NewTransform("twin");
            laned.SetParent(&parent);
            twin.SetParent(&parent);
            for (Transform* t : {&laned, &twin}) (t->*p.write)({1.25f, -0.5f, 0.75f});
            const Vec3 end{-3.7f, 2, 0.4f};
            int doneLaned = 0, doneTwin = 0;
            TweenHandle f = p.start(laned, end, 0.9f).OnComplete([&] { ++doneLaned; });
            TweenHandle g = Tween::To<Vec3>(
                                &twin, [&] { return (twin.*p.read)(); }, [&](Vec3 n) { (twin.*p.write)(n); }, end, 0.9f)
                                .OnComplete([&] { ++doneTwin; });
            PlayTwins(ctx, c, f, g, [&](int frame) {
                const Vec3 a = (laned.*p.read)(), b = (twin.*p.read)();
                EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << p.name << ", " << c.name << ", frame " << frame;
            });
            EXPECT_EQ(doneLaned, doneTwin) << p.name << ", " << c.name;
            EXPECT_EQ(f.IsActive(), g.IsActive()) << p.name << ", " << c.name;
            Tween::Kill(f);
            Tween::Kill(g);
        }
    }
}

// A punch's loops all swing about the same rest value, so an incremental punch, played through the
// record, must show in every loop exactly what a restart punch shows from its lane.
TEST_F(FirstLoopFixture, APunchPlaysEveryLoopFromItsLaneAsTheRecordWould) {
    Transform& laned = NewTransform("laned");
    Transform& twin = NewTransform("twin");
    for (Transform* t : {&laned, &twin}) t->SetLocalScale({1.1f, 0.9f, 1});
    for (Ease ease : {Ease::OutQuad, Ease::InOutQuad, Ease::OutBack}) {
        const TweenHandle f = Tween::PunchScale(laned, {0.4f, 0.3f, 0.2f}, 0.8f, 7, 0.6f).SetEase(ease).SetLoops(-1);
        const TweenHandle g = Tween::PunchScale(twin, {0.4f, 0.3f, 0.2f}, 0.8f, 7, 0.6f).SetEase(ease).SetLoops(-1, LoopType::Incremental);
        for (int frame = 0; frame < 60; ++frame) {
            ctx.Tick(0.07);
            const Vec3 a = laned.LocalScale(), b = twin.LocalScale();
            EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << static_cast<int>(ease) << ", frame " << frame;
        }
        Tween::Kill(f);
        Tween::Kill(g);
    }
}

// The same, with a "from" value applied midway: both restart from it.
TEST_F(FirstLoopFixture, AFromValueGivenMidwayIsPlayedAlikeByFloatAndVectorTweens) {
    float x = 0;
    Vec2 v{0, 0};
    TweenHandle f = Tween::To<float>(
        nullptr, [&] { return x; }, [&](float n) { x = n; }, 5.f, 1);
    TweenHandle g = Tween::To<Vec2>(
        nullptr, [&] { return v; }, [&](Vec2 n) { v = n; }, Vec2(5, 0), 1);
    for (int frame = 0; frame < 16; ++frame) {
        if (frame == 4) {
            f.From(9.5f);
            g.From(Vec2(9.5f, 0));
            EXPECT_EQ(x, 9.5f);
        }
        ctx.Tick(0.1);
        EXPECT_EQ(x, v.x) << "frame " << frame;
    }
    EXPECT_FALSE(f.IsActive());
}

// What a tween watches (its target and the transform it drives) may change by retargeting; once
// whichever it still watches is destroyed, it ends without another write.
TEST_F(FirstLoopFixture, APlayingTweenEndsQuietlyWhenWhatItStillWatchesIsDestroyed) {
    struct Case {
        const char* name;
        bool retarget;      // give the tween the other object as its target
        bool clearTarget;   // or no target at all
        bool destroyMoved;  // destroy the moved object (else the other one)
        bool ends;
    };
    const Case cases[] = {
        {"own transform destroyed", false, false, true, true},
        {"target cleared, transform destroyed", false, true, true, true},
        {"retargeted, new target destroyed", true, false, false, true},
        {"retargeted, transform destroyed", true, false, true, true},
        {"target cleared, an unrelated object destroyed", false, true, false, false},
    };
    for (const Case& c : cases) {
        GameObject* moved = ctx.scene().CreateObject("moved");
        GameObject* other = ctx.scene().CreateObject("other");
        int completions = 0;
        TweenHandle h = Tween::MoveY(moved->GetTransform(), 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        if (c.retarget) h.SetTarget(&other->GetTransform());
        if (c.clearTarget) h.SetTarget(nullptr);
        ctx.Tick(0.25);
        ctx.scene().Destroy(c.destroyMoved ? moved : other);
        ctx.Tick(0.25);  // the destruction happens at the end of this frame
        const float y = c.destroyMoved ? 0.f : moved->GetTransform().Position().y;
        ctx.Tick(0.25);
        EXPECT_EQ(h.IsActive(), !c.ends) << c.name;
        if (!c.destroyMoved) {
            if (c.ends) EXPECT_EQ(moved->GetTransform().Position().y, y) << c.name << ": no write after the end";
            else EXPECT_GT(moved->GetTransform().Position().y, y) << c.name;
        }
        EXPECT_EQ(completions, 0) << c.name;
        Tween::Kill(h);
        if (!c.destroyMoved) ctx.scene().Destroy(moved);
        else ctx.scene().Destroy(other);
        ctx.Tick(0.01);
    }
}

}  // namespace

namespace {

// A getter runs on the first update; if it starts more tweens than the free slots hold, the slot
// storage grows while the update is under way, and the update must still count its own time.
TEST_F(FirstLoopFixture, AGetterThatStartsManyTweensDoesNotLoseItsTweensTime) {
    struct Case {
        const char* name;
        int started;
    };
    const Case cases[] = {{"a few", 3}, {"more than a page", 150}, {"several pages", 700}};
    for (const Case& c : cases) {
        Vec3 v{0, 0, 0};
        float x = 0;
        TweenHandle h = Tween::To<Vec3>(
                            nullptr,
                            [&] {
                                for (int k = 0; k < c.started; ++k)
                                    Tween::To<float>(
                                        nullptr, [&] { return x; }, [&](float n) { x = n; }, 1.f, 5);
                                return v;
                            },
                            [&](Vec3 n) { v = n; }, Vec3(8, 0, 0), 1)
                            .SetEase(Ease::Linear);
        ctx.Tick(0.25);
        EXPECT_EQ(v.x, 2) << c.name;
        EXPECT_FLOAT_EQ(h.Elapsed(), 0.25f) << c.name;
        ctx.Tick(0.25);
        EXPECT_EQ(v.x, 4) << c.name;
        Tween::Kill(h);
        ctx.Tick(0.01);
    }
}

}  // namespace
