// tests/game/economy/EconomyTestScene.h
// A small hand-built HUD for the economy tests: a portrait canvas, the wallet with its counter, icon,
// fly layer and spawn point, a flying icon template, and helpers to step time and record money events.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "economy/MoneyDisplayer.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/GameData.h"

namespace econtest {

// Builds a wallet and upgrade buttons by hand inside a private Context, so economy code can run
// without the game's assets. A test calls BuildWallet first, since it creates the canvas that
// BuildUpgrade puts its clones under, and then moves time on with Step. RectOf casts without a
// check, so it may be given only objects created with a RectTransform. MoneyEvents records money
// changes through a static event, and the remaining helpers read back labels, visibility and
// flying icons.
inline RectTransform& RectOf(GameObject* o) { return static_cast<RectTransform&>(o->GetTransform()); }

// Every OnMoneyChanged with the total the wallet reported while the event ran.
struct MoneyEvents {
    struct Change {
        double previous, current, seenTotal;
    };
    std::vector<Change> changes;

    MoneyEvents() {
        MoneyDisplayer::OnMoneyChanged.Add(EventKey::Tagged(this, 0), [this](double previous, double current) {
            MoneyDisplayer* wallet = MoneyDisplayer::ins();
            // The wallet is asked while the event is still running, which shows whether its total
            // was already updated. Without a wallet the entry is NaN, which equals nothing, so a
            // comparison with it fails instead of passing by chance.
            changes.push_back({previous, current, wallet ? wallet->GetMoney() : NAN});
        });
    }
    ~MoneyEvents() { MoneyDisplayer::OnMoneyChanged.Remove(EventKey::Tagged(this, 0)); }
    // The event key and the handler both hold this object's address. A copy would never be
    // subscribed and would stay empty.
    MoneyEvents(const MoneyEvents&) = delete;
    MoneyEvents& operator=(const MoneyEvents&) = delete;
};

struct EconomyScene : ::testing::Test {
    // The order of these members matters: scope and scene are made from ctx, and members are
    // destroyed in reverse, so ctx goes last.
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Scene& scene = ctx.scene();
    CaptureSink logged;

    RectTransform* canvas = nullptr;
    MoneyDisplayer* wallet = nullptr;
    Text* counter = nullptr;
    RectTransform* icon = nullptr;
    RectTransform* flyLayer = nullptr;
    RectTransform* spawn = nullptr;
    RectTransform* iconTemplate = nullptr;
    Camera* camera = nullptr;

    static constexpr float kDt = 0.05f;

    EconomyScene() {
        ctx.log.AddSink(&logged);
        // Each test gets fresh tuning data, so values changed through Data() do not leak into the
        // next test.
        GameData::SetInstance(std::make_unique<GameData>());
    }
    // The sink is declared after ctx and is destroyed before it, so it is taken off the log while
    // both still exist.
    ~EconomyScene() override { ctx.log.RemoveSink(&logged); }

    GameData& Data() { return *GameData::Instance(); }

    RectTransform* MakeRect(const std::string& name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 anchoredPosition,
                            Vec2 sizeDelta) {
        RectTransform& r = RectOf(scene.CreateObject<RectTransform>(name, parent));
        r.SetAnchors(anchorMin, anchorMax);
        r.SetSizeDelta(sizeDelta);
        r.SetAnchoredPosition(anchoredPosition);
        return &r;
    }
    // Anchors in opposite corners with no extra size make the rectangle fill its parent.
    RectTransform* Stretch(const std::string& name, Transform* parent) { return MakeRect(name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0}); }

    // The canvas, a main camera and the wallet with its whole display, all live; the first frame has not run.
    void BuildWallet(int icons = 4) {
        GameObject* cam = scene.CreateObject("Main Camera");
        camera = cam->AddComponent<Camera>();
        camera->isMain = true;
        cam->GetTransform().SetPosition(Vec3{0, 0, -10});

        GameObject* c = scene.CreateObject<RectTransform>("Canvas");
        c->AddComponent<Canvas>();
        canvas = &RectOf(c);
        RectTransform* display = Stretch("Wallet", canvas);
        // The wallet is live from here on, while its references are filled in only at the end of
        // this method. No frame may run in between.
        wallet = display->Owner().AddComponent<MoneyDisplayer>();
        RectTransform* text = MakeRect("MoneyText", display, {0.5f, 1}, {0.5f, 1}, {0, -60}, {400, 80});
        counter = text->Owner().AddComponent<Text>();
        icon = MakeRect("MoneyIcon", display, {0.5f, 1}, {0.5f, 1}, {-260, -60}, {80, 80});
        icon->Owner().AddComponent<Image>();
        flyLayer = Stretch("FlyLayer", display);
        // The spawn point lives in the fly layer beside the icons, which is why FlyingIcons
        // filters by name.
        spawn = Stretch("Spawn", flyLayer);

        GameObject* t = scene.CreateTemplate<RectTransform>("FlyingMoney");
        t->AddComponent<Image>();
        iconTemplate = &RectOf(t);
        iconTemplate->SetAnchors({0, 0}, {0, 0});
        iconTemplate->SetSizeDelta({40, 40});

        wallet->_moneyText = counter;
        wallet->_moneyImage = icon;
        wallet->_moneySpawnPosition = spawn;
        wallet->flyingMoneyPrefab = iconTemplate;
        wallet->totalMoneyCountToFly = icons;
        wallet->spreadRadius = 50;
        // The durations are whole multiples of kDt: 4, 10 and 8 frames.
        wallet->firstSpreadDuration = 0.2f;
        wallet->delayAfterSpread = 0.5f;
        wallet->moneyFlyDuration = 0.4f;
        wallet->firstEase.ease = Ease::OutQuad;
        wallet->secondEase.ease = Ease::InQuad;
    }

    // One upgrade button as the HUD holds it, cloned live under the canvas (creation steps run here).
    // The template's upgrade is handed to `configure` before the clone is made.
    template <class U, class F>
    U* BuildUpgrade(const std::string& name, F&& configure) {
        // Everything is put together on a template, so the upgrade's creation steps run only at
        // Instantiate, when its images, labels and button are already set.
        GameObject* root = scene.CreateTemplate<RectTransform>(name);
        U* u = root->AddComponent<U>();
        Transform* r = &root->GetTransform();
        GameObject* active = scene.CreateTemplate<RectTransform>(name + ".active", r);
        active->AddComponent<Image>();
        GameObject* disable = scene.CreateTemplate<RectTransform>(name + ".disable", r);
        disable->AddComponent<Image>();
        GameObject* level = scene.CreateTemplate<RectTransform>(name + ".level", r);
        GameObject* price = scene.CreateTemplate<RectTransform>(name + ".price", r);
        GameObject* buy = scene.CreateTemplate<RectTransform>(name + ".buy", r);
        u->activeImage = &RectOf(active);
        u->disableImage = &RectOf(disable);
        u->LevelText.emplace_back(level->AddComponent<Text>());
        u->PriceText.emplace_back(price->AddComponent<Text>());
        u->BuyButton = &RectOf(buy);
        // Runs after the default wiring, so a test can replace any of it and the clone still
        // starts with the change.
        configure(*u);
        GameObject* live = scene.Instantiate(*root, canvas);
        // The caller gets the clone's upgrade; the one handed to configure stays on the template.
        return live->GetComponent<U>();
    }
    template <class U>
    U* BuildUpgrade(const std::string& name) {
        return BuildUpgrade<U>(name, [](U&) {});
    }

    // A missing element counts as not shown. Only the element's own switch is read, so a hidden
    // parent makes no difference here.
    static bool Shown(const Ref<RectTransform>& element) { return element && element->Owner().ActiveSelf(); }
    template <class U>
    static std::string LevelLabel(U* u) {
        return u->LevelText.at(0)->text;
    }
    template <class U>
    static std::string PriceLabel(U* u) {
        return u->PriceText.at(0)->text;
    }

    void Step(float seconds) {
        // Rounded, because a float division such as 0.2 / 0.05 may land just below 4 and a plain
        // cast would drop a frame. Less than half a frame, such as 0.02, runs none.
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) ctx.Tick(kDt);
    }

    // The icons flying now, in creation order.
    std::vector<RectTransform*> FlyingIcons() const {
        std::vector<RectTransform*> out;
        // Searching backwards from position 0 tests for a name that starts with the template's.
        // Icons already marked for destruction are left out, though they may still be children.
        for (Transform* child : flyLayer->Children())
            if (child->Owner().name.rfind("FlyingMoney", 0) == 0 && !child->Owner().IsDestroyPending())
                out.push_back(static_cast<RectTransform*>(child));
        return out;
    }
};

inline ::testing::AssertionResult Near(Vec2 actual, Vec2 expected, float tolerance = 0.01f) {
    // Each axis is compared on its own. A NaN coordinate fails both comparisons and ends up in the
    // failure below.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not near (" << expected.x << ", " << expected.y
                                         << ")";
}

}  // namespace econtest
