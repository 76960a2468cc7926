// app/desktop/AudioSynth.cpp
#include "app/desktop/AudioSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "engine/render/AudioSource.h"

namespace {
// Turns the game's sound requests into mono samples, mixed from four waveforms that the
// constructor computes once. Update runs on the game's side: it drains the request queue, starts
// or stops voices, then copies volume and pitch from the live sources. Callback runs on SDL's
// audio thread and hands its buffer to Mix, which adds up the active voices and moves their
// positions on. Both sides touch the voices, the pause flag and the listener volume, so Update
// holds the device lock for its whole pass. The clips do not change after construction.
constexpr double kTwoPi = 6.283185307179586;
// How far the gain may move per sample, so volume steps do not click.
constexpr float kGainSlew = 1.f / 256.f;

// Only name is lowered, so part must be given in lower case. The cast to unsigned char is needed
// because std::tolower is undefined for negative values.
bool Has(const std::string& name, const char* part) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(part) != std::string::npos;
}

// The last sample lies one step before count / kSampleRate. For the one-second hum that is
// 44099/44100, so wrapping to sample 0 continues the wave without repeating a point.
std::vector<float> Generate(int count, float (*sample)(double t)) {
    std::vector<float> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out[static_cast<std::size_t>(i)] = sample(static_cast<double>(i) / AudioSynth::kSampleRate);
    return out;
}

// One second that loops seamlessly: every partial and the tremolo run whole cycles in it.
float Hum(double t) {
    // The weights add up to 1, so tone stays within -1 to 1 and the hum never exceeds 0.16,
    // leaving room for other voices.
    const double tone = 0.6 * std::sin(kTwoPi * 110 * t) + 0.3 * std::sin(kTwoPi * 220 * t) + 0.1 * std::sin(kTwoPi * 330 * t);
    return static_cast<float>(0.16 * tone * (0.85 + 0.15 * std::sin(kTwoPi * 5 * t)));
}
// A falling sweep from 880 Hz; the phase is the integral of the exponentially falling frequency.
float Blip(double t) {
    // The derivative is 880 * exp(-6t) cycles a second: 880 Hz at the start, about 265 Hz at the
    // clip's end at 0.2 s. Multiplying a changing frequency by t instead would bend the sweep
    // wrongly.
    const double phase = kTwoPi * 880.0 * (1.0 - std::exp(-6.0 * t)) / 6.0;
    // A 4 ms ramp from zero avoids a click at the start, and the decay has the sound nearly gone
    // at the end.
    const double envelope = std::min(1.0, t / 0.004) * std::exp(-14.0 * t);
    return static_cast<float>(0.4 * std::sin(phase) * envelope);
}
float Chime(double t) {
    const double tone = std::sin(kTwoPi * 1320 * t) + 0.5 * std::sin(kTwoPi * 1980 * t);
    return static_cast<float>(0.25 * tone * std::min(1.0, t / 0.003) * std::exp(-9.0 * t));
}
float Tick(double t) {
    // Deterministic noise from the sample index.
    std::uint32_t x = static_cast<std::uint32_t>(t * AudioSynth::kSampleRate) * 2654435761u;
    // Folds high bits into the low ones, since only the low 16 bits are used below.
    x ^= x >> 13;
    const double noise = static_cast<double>(x & 0xFFFF) / 32768.0 - 1.0;
    return static_cast<float>(0.3 * noise * std::exp(-150.0 * t));
}
// The error_code overload does not throw, so a path that cannot be examined simply counts as
// missing.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// A cheap guess from the environment and well-known paths. True is no promise, so Open still
// handles a device that fails to open.
bool SoundOutputLikely() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver && *driver) return true;
    if (Exists("/dev/snd")) return true;
    const char* server = std::getenv("PULSE_SERVER");
    if (server && *server) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string dir = runtime && *runtime ? runtime : "/run/user/" + std::to_string(::getuid());
    return Exists(dir + "/pulse/native") || Exists(dir + "/pipewire-0");
}
}  // namespace

AudioSynth::AudioSynth() {
    _clips[kHum] = {Generate(kSampleRate, Hum), true};
    // Multiplying before dividing keeps the integer lengths right: 8820 samples here, then 15435
    // and 1323. Written as 35 / 100 first, the chime's length would be 0.
    _clips[kBlip] = {Generate(kSampleRate / 5, Blip), false};
    _clips[kChime] = {Generate(kSampleRate * 35 / 100, Chime), false};
    _clips[kTick] = {Generate(kSampleRate * 3 / 100, Tick), false};
    _requests.reserve(Audio::kMaxQueued);
}

// The device closes first, which ends the callbacks before the clips and voices they read are
// destroyed.
AudioSynth::~AudioSynth() {
    if (_device) SDL_CloseAudioDevice(_device);
    if (_audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSynth::Open() {
    if (_device) return true;
    // Asking the sound library for a device where there is none fills the terminal with its own
    // complaints; without a sound card or sound server (and no driver named) one line says it instead.
    if (!SoundOutputLikely()) {
        std::fprintf(stderr, "spiralmill: no audio device (no sound card or sound server found); the game plays silent\n");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "spiralmill: no audio (%s); the game plays silent\n", SDL_GetError());
        return false;
    }
    _audioStarted = true;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &AudioSynth::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The final 0 allows no changes to the format, so SDL converts if the hardware differs and Mix
    // can count on 44100 Hz mono floats.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!_device) {
        std::fprintf(stderr, "spiralmill: no audio device (%s); the game plays silent\n", SDL_GetError());
        return false;
    }
    // SDL opens devices paused; without this the callback would never run.
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void AudioSynth::Callback(void* self, Uint8* stream, int length) {
    static_cast<AudioSynth*>(self)->Mix(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)));
}

// The first match wins, so "button_move" is a hum and not a tick.
int AudioSynth::KindFor(const std::string& name) {
    if (Has(name, "move") || Has(name, "hum") || Has(name, "loop")) return kHum;
    if (Has(name, "coin") || Has(name, "money") || Has(name, "cash")) return kChime;
    if (Has(name, "click") || Has(name, "tap") || Has(name, "button")) return kTick;
    return kBlip;  // "fall", "drop" and anything unnamed
}

const std::vector<float>& AudioSynth::ClipFor(const std::string& name) { return _clips[static_cast<std::size_t>(KindFor(name))].samples; }

int AudioSynth::ActiveVoices() const {
    int n = 0;
    for (const Voice& v : _voices) n += v.active ? 1 : 0;
    return n;
}

void AudioSynth::Update() {
    if (_device) {
        SDL_LockAudioDevice(_device);
    } else {
        // Nothing mixes without a device: a fire-and-forget sound is over by the next frame.
        for (Voice& v : _voices)
            if (v.oneShot) v.active = false;
    }
    _paused = Audio::IsPaused();
    _listenerVolume = std::clamp(Audio::Volume(), 0.f, 1.f);
    // Requests are handled in queue order, so a source played and then stopped within one frame
    // ends up silent.
    Audio::TakeRequests(_requests);
    for (const AudioRequest& r : _requests) {
        if (r.kind == AudioRequest::Kind::Stop) StopSource(r.sourceId);
        else Start(r);
    }
    // Runs after the requests, so a source's new voice gets its current volume and pitch before
    // the device can mix it.
    Follow();
    if (_device) SDL_UnlockAudioDevice(_device);
}

void AudioSynth::Start(const AudioRequest& r) {
    const bool oneShot = r.kind == AudioRequest::Kind::PlayOneShot;
    Voice* slot = nullptr;
    // A source has one voice at a time: playing it again restarts that voice. One-shots skip this
    // search and may overlap.
    if (!oneShot)
        for (Voice& v : _voices)
            if (v.active && !v.oneShot && v.sourceId == r.sourceId) slot = &v;
    if (!slot)
        for (Voice& v : _voices)
            if (!v.active) {
                slot = &v;
                break;
            }
    if (!slot) return;  // every voice busy: the newest sound is the one dropped
    const int kind = KindFor(r.clip);
    *slot = Voice{};
    slot->active = true;
    slot->oneShot = oneShot;
    // One-shots never loop, even with the hum clip. StopSource and Follow both pass over them, so
    // a looping one would hold its slot for good.
    slot->loop = !oneShot && (r.loop || _clips[static_cast<std::size_t>(kind)].loops);
    slot->sourceId = r.sourceId;
    slot->source = r.source;
    slot->clip = kind;
    slot->volume = r.volume;
    slot->pitch = r.pitch;
}

void AudioSynth::StopSource(std::uint64_t sourceId) {
    for (Voice& v : _voices)
        if (v.active && !v.oneShot && v.sourceId == sourceId) v.active = false;
}

void AudioSynth::Follow() {
    // The game changes volume and pitch on the source itself; the voice follows it every frame.
    for (Voice& v : _voices) {
        if (!v.active || v.oneShot) continue;
        AudioSource* source = v.source.get();
        if (!source || !source->IsPlaying()) {
            v.active = false;
            continue;
        }
        v.volume = source->volume;
        v.pitch = source->pitch;
    }
}

void AudioSynth::Mix(float* out, int frames) {
    std::fill(out, out + frames, 0.f);
    // Positions are left alone, so sounds resume where they stopped.
    if (_paused) return;
    for (Voice& v : _voices) {
        if (!v.active) continue;
        const std::vector<float>& samples = _clips[static_cast<std::size_t>(v.clip)].samples;
        const double size = static_cast<double>(samples.size());
        // The sign of the pitch is ignored and the speed capped at four times. A pitch of zero
        // keeps the voice active but adds nothing.
        const double rate = std::clamp(std::fabs(static_cast<double>(v.pitch)), 0.0, 4.0);
        if (rate <= 0.0 || samples.empty()) continue;
        const float gain = std::clamp(v.volume, 0.f, 2.f) * _listenerVolume;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= size) {
                if (!v.loop) {
                    v.active = false;
                    break;
                }
                // Subtracting instead of resetting to 0 keeps the fraction, so the loop does not
                // drift. One subtraction is enough because a step is at most 4 samples.
                v.position -= size;
            }
            const std::size_t index = static_cast<std::size_t>(v.position);
            // At the last sample a loop blends towards its first sample, while a one-shot holds
            // its last value; neither reads past the end.
            const std::size_t next = index + 1 < samples.size() ? index + 1 : (v.loop ? 0 : index);
            const float frac = static_cast<float>(v.position - static_cast<double>(index));
            const float s = samples[index] + (samples[next] - samples[index]) * frac;
            // Gain glides towards its target; it starts at the target so one-shots keep their attack.
            if (v.gainNow < 0.f) v.gainNow = gain;
            // A change from 0 to 1 takes 256 samples, about 6 ms.
            v.gainNow += std::clamp(gain - v.gainNow, -kGainSlew, kGainSlew);
            out[i] += s * v.gainNow;
            v.position += rate;
        }
    }
    // Several loud voices can add up past full scale, so the sum is limited once at the end.
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}
