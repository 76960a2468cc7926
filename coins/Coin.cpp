// coins/Coin.cpp
// The pasta pieces of a coin: pooled, sent out at each start, carried through rise, travel and fall.
#include "coins/Coin.h"

#include <algorithm>
#include <cmath>

#include "coins/SpiralPath.h"
#include "economy/InGameUI.h"
#include "engine/Context.h"
#include "engine/ContextLocal.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/math/Quat.h"
#include "engine/render/ParticleEffect.h"
#include "foundation/Extensions.h"

namespace {
constexpr const char* kFallState = "FallAnim";
constexpr const char* kTimeParameter = "Time";

struct Percent {
    float value = 0.7f;
};
ContextLocal<Percent> g_animationPercent;

struct Warnings {
    bool noPastaTemplate = false;
    bool noAnimator = false;
};
ContextLocal<Warnings> g_warnings;

// Remap over an empty range (a phase of zero width) answers the range's start value instead of NaN.
float PhaseRemap(float value, float from, float to, float targetFrom, float targetTo) {
    if (from == to) return targetFrom;
    return Extensions::Remap(value, from, to, targetFrom, targetTo);
}

// Depth first through the piece's tree, inactive objects included, without building child lists.
template <class T>
T* FindInTree(GameObject& object) {
    if (T* t = object.GetComponent<T>()) return t;
    for (Transform* child : object.GetTransform().Children())
        if (T* t = FindInTree<T>(child->Owner())) return t;
    return nullptr;
}

}  // namespace

float& Coin::animationPercent() { return g_animationPercent->value; }

void Coin::OnCreate() {
    if (InGameUI* ui = InGameUI::ins()) {
        ui->AudioButtonClick.Add(static_cast<BaseCoin*>(this), &BaseCoin::StopSounds);
        *_soundsSubscribed = true;
    }
    Coin* self = this;
    *_pool = ObjectPool<GameObject>(
        [self]() -> GameObject* {
            GameObject* prefab = self->pastaPrefab.get();
            if (!prefab) return nullptr;
            GameObject* piece = self->Owner().GetScene().Instantiate(*prefab, &self->GetTransform());
            if (!piece->GetComponent<Animator>() && !g_warnings->noAnimator) {
                g_warnings->noAnimator = true;
                Log::Error("Coin: the pasta template \"" + prefab->name +
                           "\" has no Animator; its pieces are never handed back to the pool");
            }
            return piece;
        },
        [self](GameObject* piece) {
            if (self->_parkedPiece->get() == piece) {
                // Released and taken straight back: it never left the scene, so it restarts in place.
                self->_parkedPiece->Reset();
                RestartInPlace(*piece);
            } else {
                piece->SetActive(true);
            }
        },
        [self](GameObject* piece) {
            if (self->_parkedPiece->get() != piece) piece->SetActive(false);
        },
        [self](GameObject* piece) {
            if (self->_parkedPiece->get() == piece) self->_parkedPiece->Reset();
            piece->GetScene().Destroy(piece);
        },
        false, kPoolInitialCapacity, kPoolMaxIdle);
}

void Coin::OnDestroyed() {
    if (*_soundsSubscribed) {
        if (InGameUI* ui = InGameUI::ins()) ui->AudioButtonClick.Remove(static_cast<BaseCoin*>(this), &BaseCoin::StopSounds);
        *_soundsSubscribed = false;
    }
    BaseCoin::OnDestroyed();
}

// What a deactivation and reactivation would do to the piece's components, without leaving the
// active hierarchy: the scene's own walk, so its bookkeeping stays true.
void Coin::RestartInPlace(GameObject& piece) { piece.GetScene().RestartInPlace(piece); }

void Coin::ReleasePiece(GameObject* piece) {
    // Parked: the take that follows at once hands this very piece out again (the pool is a stack).
    *_parkedPiece = Ref<GameObject>(piece);
    _pool->Release(piece);
}

void Coin::UnparkPiece() {
    if (GameObject* parked = _parkedPiece->get()) {
        // Not handed back out after all: idle like any released piece.
        _parkedPiece->Reset();
        parked->SetActive(false);
    }
}

GameObject* Coin::TakePiece() {
    GameObject* piece = _pool->Take();
    UnparkPiece();
    return piece;
}

void Coin::SpawnNewPasta() {
    if (Animator* previous = previousCoin.get()) ReleasePiece(&previous->Owner());
    previousCoin.Reset();

    if (!pastaPrefab) {
        UnparkPiece();
        if (!g_warnings->noPastaTemplate) {
            g_warnings->noPastaTemplate = true;
            Log::Error("Coin \"" + Owner().name + "\": no pasta template set; the coin sends out no pieces");
        }
        animator.Reset();
        RotatedObject.Reset();
        RisedObject.Reset();
        InnerObject.Reset();
        return;
    }
    GameObject* piece = TakePiece();
    if (!piece) return;

    Transform& root = piece->GetTransform();
    root.SetLocalRotation(Quat::identity());
    Animator* pieceAnimator = piece->GetComponent<Animator>();
    animator = Ref<Animator>(pieceAnimator);
    if (pieceAnimator) pieceAnimator->SetEnabled(false);
    RotatedObject = Ref<Transform>(&root);
    InnerObject = root.ChildCount() > 0 ? Ref<Transform>(root.GetChild(0)) : Ref<Transform>();
    RisedObject = Ref<Transform>(&root);
    trailParticle = Ref<ParticleEffect>(FindInTree<ParticleEffect>(*piece));
}

void Coin::MoveToBladePosition(float c) {
    if (!isSpawned) return;
    const float d = AnimationDuration;
    const float p = animationPercent();
    Animator* anim = animator.get();
    AudioSource* move = moveAudio.get();

    if (c <= d * p) {
        // Fall: the last D x p of the cycle before the hit plays the clip from 0 to p on this piece.
        if (move) move->volume = 0;
        if (anim && !anim->Enabled()) {
            anim->SetEnabled(true);
            anim->Play(kFallState);
        }
        if (IsSoundOn() && !isFallPlayed) {
            if (fallAudio) fallAudio->Play();
            isFallPlayed = true;
        }
        if (move && move->IsPlaying()) move->Stop();
        if (anim) anim->SetFloat(kTimeParameter, PhaseRemap(c, d * p, 0, 0, p));
        return;
    }
    if (c >= 1 - d * (1 - p)) {
        // Rise: the first D x (1 - p) after the spawn plays the rest of the clip, p to 1.
        if (move) move->volume = 0;
        isFallPlayed = false;
        if (anim && !anim->Enabled()) {
            anim->SetEnabled(true);
            anim->Play(kFallState);
        }
        if (anim) anim->SetFloat(kTimeParameter, PhaseRemap(c, 1, 1 - d * (1 - p), p, 1));
        return;
    }

    if (move) move->volume = 1;
    isFallPlayed = false;
    if (anim) anim->SetEnabled(false);

    const float u = PhaseRemap(c, 1 - d * (1 - p), d * p, 1, 0);
    const float t = PositionMap.Evaluate(u);
    if (Transform* risen = RisedObject.get(); risen && !_isMerging)
        risen->SetLocalPosition(SpiralPoint(t, spiralCoeffecient, YPositionMap.Evaluate(t), StartPosition, EndPosition));
    // The turn is only seen: the piece's collider sits at its centre and its scale ignores rotation.
    if (Transform* turned = RotatedObject.get(); turned && !_isMerging && Context::Current()->presented) {
        const Vec3 world = turned->Position();
        const Quat look = Quat::LookRotation(Vec3{-world.x, world.y - EndPosition.y, -world.z}, Vec3::up());
        // The same two turns for every coin in every frame: worked out once.
        static const Quat kTilt = Quat::Euler(-55, 0, 90);
        static const Quat kQuarterTurn = Quat::AngleAxis(90, Vec3::right());
        // The inner object is a child of the piece, so the piece is turned once, with both turns.
        if (Transform* inner = InnerObject.get()) inner->SetLocalRotation(Quat::Euler(t * spiralCoeffecient * 10 * 360, 0, 0));
        turned->SetLocalRotation(look * kTilt * kQuarterTurn);
    }
}

void Coin::PlayFallAnimation() {
    isSpawned = false;
    RotatedObject.Reset();
    RisedObject.Reset();
    previousCoin = animator;
}
