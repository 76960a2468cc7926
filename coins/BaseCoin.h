// coins/BaseCoin.h
// The cycle logic every coin shares: following the blade, starting, blade hits, payment, sound and trail.
#pragma once

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/render/AudioSource.h"
#include "engine/render/ParticleEffect.h"

class SpeedState;

// The abstract base of the coins on the track (Coin and its kinds). Listens to the blade position
// while enabled; its offset position wraps once per cycle, and at that moment (the blade hit) it pays
// moneyMultiplier (times the income boost) into the wallet. Owned by the roster's object.
class BaseCoin : public Component {
public:
    // Raised after each blade hit, with this coin.
    Event<BaseCoin*> OnPastaCollected;

    float bladeOffset = 0;
    float pastaThickness = 0;    // kept on the template; nothing reads it
    double moneyMultiplier = 0;  // money per hit, in the wallet's precision
    float cost = 0;              // kept on the template; nothing reads it
    bool startSpawning = false;
    bool isSpawned = false;
    bool isWaiting = false;
    float previousCalculatedPosition = -1;  // the offset position of the previous event
    float prevBladePosition = -1;
    float AnimationDuration = 0;  // share of one cycle over which the piece's fall animation runs
    Ref<ParticleEffect> trailParticle;
    Ref<AudioSource> moveAudio;
    Ref<AudioSource> fallAudio;
    bool isTrailShown = false;

    // The blade-position handler, attached to SpeedManager::OnMove while enabled.
    virtual void Move(float bladePosition, SpeedState* speedState);
    virtual void MoveToBladePosition(float calculatedBladePosition) = 0;
    virtual void PlayFallAnimation() = 0;
    virtual void SpawnNewPasta() = 0;
    // Starts at once when the blade has already been seen at or past the wrap point.
    virtual void InstantStart();
    virtual void StopSounds();

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

protected:
    // The payment of one blade hit; called only from Move.
    void OnBladeHit();
    static bool IsSoundOn();
    void StartMoveAudio();
};
