// coins/ParticlePlayer.cpp
#include "coins/ParticlePlayer.h"

#include "engine/Context.h"
#include "engine/Scene.h"

Transform* ParticlePlayer::PlayParticle(Vec3 position, Quat rotation, bool /*track*/, float duration) {
    // A burst is only seen; where nothing shows the game there is none.
    if (!particleToPlay || !Context::Current()->presented) return nullptr;
    Scene& scene = Context::Current()->scene();
    // The template plays by itself once its clone comes to life; nothing starts it here.
    ParticleEffect* clone = scene.Instantiate(*particleToPlay, position, rotation);
    if (!clone) return nullptr;
    float lifetime = duration;
    if (duration == kEffectDuration) lifetime = particleToPlay->duration;
    else if (duration == kEffectDurationAndLifetime) lifetime = particleToPlay->duration + particleToPlay->StartLifetimeMax();
    scene.Destroy(&clone->Owner(), lifetime);
    return &clone->GetTransform();
}

Transform* ParticlePlayer::PlayParticle(Transform* target, Vec3 offset, bool track, float duration) {
    if (!target) return nullptr;
    Transform* clone = PlayParticle(target->Position() + offset, target->Rotation(), track, duration);
    if (track && clone) clone->SetParent(target, true);
    return clone;
}

Transform* ParticlePlayer::PlayParticle(Transform* target, bool track) {
    return PlayParticle(target, Vec3{0, 0, 0}, track, kEffectDuration);
}
