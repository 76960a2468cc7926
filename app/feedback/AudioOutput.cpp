// app/feedback/AudioOutput.cpp
#include "app/feedback/AudioOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {
bool Exists(const std::string& path) {
    // The error_code overload reports a path that cannot be examined as missing instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// A named driver settles it before any path is checked; otherwise one sign of a sound card or
// server is enough.
bool SoundOutputLikely() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver && *driver) return true;
    if (Exists("/dev/snd")) return true;
    const char* server = std::getenv("PULSE_SERVER");
    if (server && *server) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Without a runtime directory it falls back to the per-user default, so uid 1000 looks in
    // /run/user/1000.
    const std::string dir = runtime && *runtime ? runtime : "/run/user/" + std::to_string(::getuid());
    return Exists(dir + "/pulse/native") || Exists(dir + "/pipewire-0");
}
}  // namespace

AudioOutput::~AudioOutput() {
    // Closing the device ends the callbacks, which use _mixer, before the members are destroyed.
    if (_device) SDL_CloseAudioDevice(_device);
    if (_audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::Open() {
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
    want.freq = Mixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &AudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Allowing no changes (the final 0) makes SDL convert for the hardware, so Callback can rely
    // on mono floats at the mixer's rate.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!_device) {
        std::fprintf(stderr, "spiralmill: no audio device (%s); the game plays silent\n", SDL_GetError());
        return false;
    }
    // SDL opens devices paused; callbacks begin only after this.
    SDL_PauseAudioDevice(_device, 0);
    return true;
}

void AudioOutput::Callback(void* self, Uint8* stream, int length) {
    // SDL gives the length in bytes: 2048 bytes are 512 mono samples.
    static_cast<AudioOutput*>(self)->_mixer.Mix(reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)));
}

void AudioOutput::Update(double seconds) {
    if (_device) {
        SDL_LockAudioDevice(_device);
        _mixer.Update();
        SDL_UnlockAudioDevice(_device);
        return;
    }
    _mixer.Update();
    // At least one sample, at most one second's worth, so a long stall cannot swell the buffer.
    const int frames = std::clamp(static_cast<int>(seconds * Mixer::kSampleRate), 1, Mixer::kSampleRate);
    _discard.resize(static_cast<std::size_t>(frames));
    _mixer.Mix(_discard.data(), frames);
}
