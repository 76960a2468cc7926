// engine/render/ParticleEffect.cpp
// Particle playback on game time and the self-stop of non-looping effects.
#include "engine/render/ParticleEffect.h"

#include "engine/Time.h"

// Enabling can start a clock, frames advance it, and disabling or running out clears only the
// playing flag, leaving the time readable.
void ParticleEffect::Play() {
    if (*_playing) return;
    *_playing = true;
    *_time = 0;
    ++*_plays;
}

void ParticleEffect::Stop() { *_playing = false; }

bool ParticleEffect::IsEmitting() const { return *_playing && (looping || *_time < duration); }

void ParticleEffect::OnEnabled() {
    if (playOnCreate) Play();
}

void ParticleEffect::OnDisabled() { Stop(); }

void ParticleEffect::OnFrame() {
    if (!*_playing) return;
    *_time += Time::deltaTime();
    // Duration 5 with lifetimes up to 2 ends emission at 5, playing at 7.
    const float end = (duration > 0.f ? duration : 0.f) + StartLifetimeMax();
    if (!looping && *_time >= end) *_playing = false;
}
