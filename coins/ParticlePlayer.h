// coins/ParticlePlayer.h
// One-shot particle effects: clone an effect template at a place or on a target and remove it later.
#pragma once

#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"
#include "engine/render/ParticleEffect.h"

// A plain copyable record embedded in the components that show effects. Each clone it makes lives at
// the top of the scene (or under its target) for its lifetime and is then destroyed.
struct ParticlePlayer {
    // Lifetime codes of PlayParticle: the effect's own duration, or that plus its longest start lifetime.
    static constexpr float kEffectDuration = -1.0f;
    static constexpr float kEffectDurationAndLifetime = -2.0f;

    Ref<ParticleEffect> particleToPlay;

    // Plays at a world point; `track` is not used by this form. None when no template is set.
    Transform* PlayParticle(Vec3 position, Quat rotation, bool track, float duration);
    // Plays at the target's world placement plus `offset`; with `track` the clone follows the target.
    Transform* PlayParticle(Transform* target, Vec3 offset, bool track, float duration);
    // Plays at the target with no offset and the effect's own duration.
    Transform* PlayParticle(Transform* target, bool track);
};
