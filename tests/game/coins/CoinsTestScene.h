// tests/game/coins/CoinsTestScene.h
// A hand-built world for the coin tests: piece, coin and text templates, a bare wallet, boosts, and
// helpers that drive the blade position directly or through a live speed manager.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "coins/Coin.h"
#include "coins/CoinManager.h"
#include "coins/Hovering3DText.h"
#include "economy/MoneyDisplayer.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/math/Curve.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Text.h"
#include "events/IncomeBoost.h"
#include "events/SpeedBoost.h"
#include "foundation/GameData.h"
#include "game/SpeedManager.h"
#include "game/SpeedState.h"

namespace cointest {

// Every wallet change as (previous, current).
struct MoneyLog {
    // Holds signed changes, so a purchase is a negative entry and a payment of zero would still be
    // recorded if the event fires.
    std::vector<double> gains;
    MoneyLog() {
        MoneyDisplayer::OnMoneyChanged.Add(EventKey::Tagged(this, 0),
                                           [this](double previous, double current) { gains.push_back(current - previous); });
    }
    ~MoneyLog() { MoneyDisplayer::OnMoneyChanged.Remove(EventKey::Tagged(this, 0)); }
    // The event key and the callback are tied to this object's address. A copy would have no
    // subscription of its own, and its callback would still fill the original.
    MoneyLog(const MoneyLog&) = delete;
    MoneyLog& operator=(const MoneyLog&) = delete;
    // The net change since the log was made, with purchases taken off.
    double Total() const {
        double sum = 0;
        for (double g : gains) sum += g;
        return sum;
    }
};

struct CoinsScene : ::testing::Test {
    // The order of these members matters: the context comes first because the scope and the scene
    // reference are built from it, and it is destroyed last.
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Scene& scene = ctx.scene();
    CaptureSink logged;

    static constexpr double kDt = 1.0 / 60.0;

    CoinsScene() {
        ctx.log.AddSink(&logged);
        // Fixes the decimal sign, so expected texts such as "+2.5" do not depend on the machine's
        // settings.
        ctx.locale = Locale::Invariant();
        // Each test gets fresh game data, so a changed NotchAmount or text template does not leak
        // into the next one.
        GameData::SetInstance(std::make_unique<GameData>());
    }
    // The sink is declared after the context and so dies first. Left in the log, it would be a
    // dangling pointer while the context shuts down.
    ~CoinsScene() override { ctx.log.RemoveSink(&logged); }

    GameData& Data() { return *GameData::Instance(); }

    // A piece as the content makes one: animator, collider, a first child "Inner", a trail child.
    GameObject* PastaTemplate() {
        GameObject* piece = scene.CreateTemplate("Pasta");
        piece->AddComponent<Animator>()->SetFloat("Time", 0);
        piece->AddComponent<Collider>()->SetSphere(0.3f);
        // Must be created before the trail, since it has to be the first child.
        scene.CreateTemplate("Inner", &piece->GetTransform());
        GameObject* trail = scene.CreateTemplate("Trail", &piece->GetTransform());
        // The trail stays quiet until code starts it.
        trail->AddComponent<ParticleEffect>()->playOnCreate = false;
        return piece;
    }

    // Builds a template, not a playing coin; pass it to LiveCoin for that. The pasta template is
    // referenced, so it has to exist first.
    Coin* CoinTemplate(int id, float multiplier, GameObject* pasta, float animationDuration = 0.2f) {
        GameObject* object = scene.CreateTemplate("Coin." + std::to_string(id));
        Coin* coin = object->AddComponent<Coin>();
        coin->Id = id;
        coin->moneyMultiplier = multiplier;
        coin->AnimationDuration = animationDuration;
        coin->spiralCoeffecient = 1;
        coin->StartPosition = {4, 2, 4};
        coin->EndPosition = {1, 0.5f, 1};
        // A straight line from (0, 0) to (1, 1) returns its input, so positions can be worked out
        // by hand from the start and end points.
        coin->PositionMap = Curve::Linear(0, 0, 1, 1);
        coin->YPositionMap = Curve::Linear(0, 0, 1, 1);
        coin->pastaPrefab = Ref<GameObject>(pasta);
        return coin;
    }

    Coin* LiveCoin(Coin* original, float offset) {
        Coin* coin = scene.Instantiate(*original);
        // The offset is set on the copy before any tick, so one template can serve coins at
        // different places on the blade's cycle.
        coin->bladeOffset = offset;
        return coin;
    }

    // Also registers the template in the game data, so call it before anything that should show a
    // text. A text made from it lives 0.5 + 0.25 = 0.75 s, which is 45 frames.
    Hovering3DText* TextTemplate() {
        GameObject* object = scene.CreateTemplate("HoveringText");
        Text* text = object->AddComponent<Text>();
        Hovering3DText* hovering = object->AddComponent<Hovering3DText>();
        hovering->duration = 0.5f;
        hovering->fadeOutDuration = 0.25f;
        hovering->height = 1;
        hovering->punchScale = 0.3f;
        hovering->SetVisibleText(text);
        Data().defaultHoveringTextData.HoveringTextPrefab = Ref<Hovering3DText>(hovering);
        return hovering;
    }

    MoneyDisplayer* Wallet() { return scene.CreateObject("Wallet")->AddComponent<MoneyDisplayer>(); }

    template <class B>
    B* RunningBoost(float amount) {
        // Amount and duration are set before activation. A thousand seconds is longer than the
        // tests run, so the boost does not end midway.
        B* boost = scene.CreateObject("Boost")->AddComponent<B>();
        boost->boostAmount = amount;
        boost->boostDuration = 1000;
        boost->ActivateBoost();
        return boost;
    }

    // Sixty frames make one second of game time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ctx.Tick(kDt);
    }

    // Live texts shown now, in creation order.
    std::vector<Hovering3DText*> ShownTexts() {
        std::vector<Hovering3DText*> out;
        for (GameObject* root : scene.Roots()) {
            std::vector<Hovering3DText*> found;
            // false leaves out inactive objects, so texts that have gone back to the pool are not
            // counted.
            root->GetComponentsInChildren(found, false);
            out.insert(out.end(), found.begin(), found.end());
        }
        return out;
    }
};

// One blade event sent straight to the coins, as the speed manager would send it.
inline void SendBlade(float position, SpeedState& state) { SpeedManager::OnMove.Invoke(position, &state); }

}  // namespace cointest
