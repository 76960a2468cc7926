// app/feedback/CoinMotion.cpp
#include "app/feedback/CoinMotion.h"

#include "coins/BaseCoin.h"
#include "coins/Coin.h"
#include "coins/CoinManager.h"
#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"

namespace {
constexpr int kRosterTag = 1;
constexpr int kHitTag = 2;
constexpr const char* kSparkleName = "HitSparkle";
constexpr float kSparkleLift = 0.15f;
constexpr float kSparkleSpread = 2.2f;

ParticleEffect* SparkleOf(BaseCoin& coin) {
    Transform& t = coin.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i)
        if (t.GetChild(i)->Owner().name == kSparkleName)
            if (auto* effect = t.GetChild(i)->Owner().GetComponent<ParticleEffect>()) return effect;
    Context* context = Context::Current();
    if (!context) return nullptr;
    GameObject* object = context->scene().CreateObject(kSparkleName, &t);
    // The drawing spreads and sizes particles by the effect's scale: wide enough to read as a spray.
    object->GetTransform().SetLocalScale({kSparkleSpread, kSparkleSpread, kSparkleSpread});
    auto* effect = object->AddComponent<ParticleEffect>();
    effect->looping = false;
    effect->playOnCreate = false;
    effect->duration = 0;
    effect->emissionRate = 0;  // one burst
    effect->startLifetime = 0.3f;
    effect->startLifetimeLongest = 0.55f;
    effect->startColor = Color{1.f, 0.78f, 0.3f, 0.9f};
    effect->startSize = 0.45f;
    return effect;
}
}  // namespace

CoinMotion::CoinMotion() {
    CoinManager::OnCoinsChanged.Add(EventKey::Tagged(this, kRosterTag), [this](CoinManager* roster) { Follow(roster); });
    Follow(CoinManager::ins());
}

CoinMotion::~CoinMotion() {
    CoinManager::OnCoinsChanged.Remove(EventKey::Tagged(this, kRosterTag));
    if (CoinManager* roster = CoinManager::ins())
        for (const Ref<Coin>& coin : roster->currentCoins)
            if (Coin* c = coin.get()) c->OnPastaCollected.Remove(EventKey::Tagged(this, kHitTag));
}

void CoinMotion::Follow(CoinManager* roster) {
    if (!roster) return;
    // Subscribing again under the same key first removes the old one, so each coin is heard once.
    for (const Ref<Coin>& coin : roster->currentCoins) {
        Coin* c = coin.get();
        if (!c) continue;
        c->OnPastaCollected.Remove(EventKey::Tagged(this, kHitTag));
        c->OnPastaCollected.Add(EventKey::Tagged(this, kHitTag), [this](BaseCoin* hit) { OnHit(hit); });
    }
}

void CoinMotion::OnHit(BaseCoin* coin) {
    if (!coin) return;
    ParticleEffect* sparkle = SparkleOf(*coin);
    if (sparkle) {
        // Where the piece just taken went into the track; the coin itself when it has none.
        const auto* withPieces = dynamic_cast<const Coin*>(coin);
        const Animator* taken = withPieces ? withPieces->previousCoin.get() : nullptr;
        const Vec3 at = taken ? taken->GetTransform().Position() : coin->GetTransform().Position();
        sparkle->GetTransform().SetPosition(at + Vec3{0, kSparkleLift, 0});
        sparkle->Stop();
        sparkle->Play();
    }
    Renderer* body = coin->Owner().GetComponent<Renderer>();
    if (!_motion || !body || !sparkle) return;
    // The hop's tween belongs to the sparkle (ours, and gone with the coin), so stopping it never
    // touches a tween the game keeps on the coin's renderer.
    Tween::KillTarget(sparkle);
    body->drawOffset = {};
    body->drawScale = 1;
    Ref<Renderer> ref(body);
    Tween::To<float>(
        sparkle, [ref] { return ref ? ref->drawOffset.y : 0.f; },
        [ref](float y) {
            if (Renderer* r = ref.get()) {
                r->drawOffset.y = y;
                r->drawScale = 1.f + 0.35f * y;
            }
        },
        kHopHeight, kHopSeconds)
        .SetLoops(2, LoopType::Yoyo);
}
