// coins/Coin.h
// A coin on the track with its pasta pieces: the pool, the rise, spiral travel and fall, and the sounds.
#pragma once

#include "coins/BaseCoin.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ObjectPool.h"
#include "engine/Transform.h"
#include "engine/math/Curve.h"
#include "engine/math/Vector.h"
#include "engine/render/Animator.h"

// Every coin in play is a Coin (or a kind derived from it), cloned from a coin template by the roster
// and living as its child until merged or removed. Sends out one pooled piece at a time; in steady play
// the piece hit last is handed straight back out as the next one, so a coin allocates nothing per cycle.
class Coin : public BaseCoin {
public:
    static constexpr int kPoolInitialCapacity = 2;
    static constexpr int kPoolMaxIdle = 6;

    Ref<GameObject> pastaPrefab;  // the piece template
    int Id = 0;                   // the kind: the template's index in the roster's templates
    float spiralCoeffecient = 0;  // spiral turns over the travel
    Ref<Transform> RotatedObject;
    Ref<Transform> RisedObject;
    Ref<Transform> InnerObject;
    Vec3 StartRotation{};  // kept on the template; nothing reads it
    Vec3 EndRotation{};    // kept on the template; nothing reads it
    Vec3 StartPosition{};
    Vec3 EndPosition{};
    Curve YPositionMap;
    Curve PositionMap;
    bool saveCoinProgress = true;
    Ref<Animator> animator;
    Ref<Coin> nextStage;         // the kind a merge of this kind makes; none for the last stage
    Ref<Animator> previousCoin;  // the animator of the piece hit last, released at the next spawn
    bool isFallPlayed = false;
    float Position = 0;           // editor aid only
    float editorSpiralCoeff = 0;  // editor aid only

    bool IsFar() const { return _isFar; }
    void SetFar(bool value) { _isFar = value; }
    bool IsMerging() const { return _isMerging; }
    void SetMerging(bool value) { _isMerging = value; }

    // The share of the fall animation played before the hit (0.7 unless changed); one per game.
    static float& animationPercent();

    ObjectPool<GameObject>& pool() { return *_pool; }

    void MoveToBladePosition(float calculatedBladePosition) override;
    void PlayFallAnimation() override;
    void SpawnNewPasta() override;

    void OnCreate() override;
    void OnDestroyed() override;

private:
    void ReleasePiece(GameObject* piece);
    GameObject* TakePiece();
    void UnparkPiece();
    static void RestartInPlace(GameObject& piece);

    bool _isFar = false;
    bool _isMerging = false;
    NotCopied<ObjectPool<GameObject>> _pool;
    NotCopied<Ref<GameObject>> _parkedPiece;  // released but kept active, for the take that follows
    NotCopied<bool> _soundsSubscribed;
};
