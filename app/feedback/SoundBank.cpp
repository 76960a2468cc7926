// app/feedback/SoundBank.cpp
// The synthesis of each clip: partials, filtered noise and envelopes.
#include "app/feedback/SoundBank.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = SoundBank::kSampleRate;

std::vector<float> Silence(double seconds) { return std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.f); }

// Deterministic white noise in -1..1, so every run (and every test) hears the same clip.
struct Noise {
    std::uint32_t state = 0x9E3779B9u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.f - 1.f;
    }
};

// A state-variable band-pass, retuned per sample for the sweeps.
struct BandPass {
    double low = 0, band = 0;
    float Step(float in, double hz, double q) {
        const double f = 2.0 * std::sin(kTwoPi / 2 * std::min(hz, kRate / 6) / kRate);
        low += f * band;
        const double high = in - low - band / q;
        band += f * high;
        return static_cast<float>(band);
    }
};

// Rises over `attack` seconds and falls exponentially with time constant `decay`.
double Pluck(double t, double attack, double decay) { return std::min(1.0, t / attack) * std::exp(-t / decay); }

// The last few milliseconds fade to exactly zero, so no clip ends on a step.
void FadeTail(std::vector<float>& clip) {
    const std::size_t n = std::min<std::size_t>(clip.size(), static_cast<std::size_t>(0.004 * kRate));
    for (std::size_t i = 0; i < n; ++i) clip[clip.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

// `seconds` of samples from `sample(t, u)` (t in seconds, u the share of the clip), ending on silence.
// Each call owns its noise and its filter, so a sample function may use them as running state.
template <class F>
std::vector<float> Synthesise(double seconds, F sample) {
    std::vector<float> out = Silence(seconds);
    const double length = static_cast<double>(out.size()) / kRate;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = static_cast<float>(sample(t, t / length));
    }
    FadeTail(out);
    return out;
}

constexpr double kPi = kTwoPi / 2;

std::vector<float> MakeSwish() {
    // Air through a band that opens and closes, under a slow bell-shaped swell: no pitch to hold.
    Noise noise;
    BandPass filter;
    return Synthesise(0.32, [&](double, double u) {
        const double swell = std::pow(std::sin(kPi * u), 2.0);
        return 0.22 * swell * filter.Step(noise.Next(), 900 + 1600 * std::sin(kPi * u), 1.4);
    });
}

std::vector<float> MakeTock() {
    // A hollow knock: a low partial that bends down a little, an inharmonic overtone, a breath of noise.
    Noise noise;
    BandPass filter;
    return Synthesise(0.22, [&](double t, double) {
        const double phase = kTwoPi * (520 * t + 90 * (std::exp(-t / 0.02) - 1) * 0.02);
        const double body = std::sin(phase) * Pluck(t, 0.0015, 0.045);
        const double overtone = 0.35 * std::sin(kTwoPi * 1370 * t) * Pluck(t, 0.001, 0.018);
        const double knock = 0.5 * filter.Step(noise.Next(), 2400, 2.0) * Pluck(t, 0.0005, 0.006);
        return 0.34 * (body + overtone + knock);
    });
}

std::vector<float> MakeClick() {
    // A soft tick: a bright, very short band of noise over a tiny high partial.
    Noise noise;
    BandPass filter;
    return Synthesise(0.045, [&](double t, double) {
        const double tick = filter.Step(noise.Next(), 3200, 1.6) * Pluck(t, 0.0004, 0.004);
        const double tone = 0.5 * std::sin(kTwoPi * 1850 * t) * Pluck(t, 0.0008, 0.008);
        return 0.24 * (tick + tone);
    });
}

std::vector<float> MakeChime() {
    // Three notes of a major chord, 70 ms apart, each a bell: the fundamental and a quiet partial at
    // 2.76 times it.
    static constexpr double kNotes[] = {1046.5, 1318.5, 1568.0};
    return Synthesise(0.75, [](double t, double) {
        double sum = 0;
        for (int n = 0; n < 3; ++n) {
            const double since = t - 0.07 * n, f = kNotes[n];
            if (since < 0) break;
            sum += std::sin(kTwoPi * f * since) * Pluck(since, 0.002, 0.22) +
                0.25 * std::sin(kTwoPi * f * 2.76 * since) * Pluck(since, 0.001, 0.06);
        }
        return 0.13 * sum;
    });
}

std::vector<float> MakeWhoosh() {
    // Noise through a band sweeping up as the icons leave and settling as they land.
    Noise noise;
    BandPass filter;
    return Synthesise(0.5, [&](double, double u) {
        const double swell = std::pow(std::sin(kPi * std::pow(u, 0.7)), 2.0);
        return 0.42 * swell * filter.Step(noise.Next(), 500 + 2600 * u * u, 1.1);
    });
}

bool Has(const std::string& lower, const char* part) { return lower.find(part) != std::string::npos; }
}  // namespace

SoundBank::SoundBank() {
    _clips[static_cast<std::size_t>(SoundKind::Swish)] = MakeSwish();
    _clips[static_cast<std::size_t>(SoundKind::Tock)] = MakeTock();
    _clips[static_cast<std::size_t>(SoundKind::Click)] = MakeClick();
    _clips[static_cast<std::size_t>(SoundKind::Chime)] = MakeChime();
    _clips[static_cast<std::size_t>(SoundKind::Whoosh)] = MakeWhoosh();
}

SoundKind SoundBank::KindFor(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (Has(lower, "move") || Has(lower, "hum") || Has(lower, "loop") || Has(lower, "swish")) return SoundKind::Swish;
    if (Has(lower, "whoosh") || Has(lower, "fly")) return SoundKind::Whoosh;
    if (Has(lower, "chime") || Has(lower, "coin") || Has(lower, "money") || Has(lower, "cash") || Has(lower, "buy"))
        return SoundKind::Chime;
    if (Has(lower, "click") || Has(lower, "tap") || Has(lower, "button")) return SoundKind::Click;
    return SoundKind::Tock;  // "fall", "drop" and anything unnamed
}

int SoundBank::MaxVoices(SoundKind kind) {
    switch (kind) {
        // A full roster sets off and drops pieces many times a second: a few at a time read as a patter,
        // more only add up to noise.
        case SoundKind::Swish: return 3;
        case SoundKind::Tock: return 4;
        case SoundKind::Click: return 2;
        case SoundKind::Chime: return 2;
        case SoundKind::Whoosh: return 2;
        case SoundKind::Count: break;
    }
    return 1;
}

double SoundBank::MinGapSeconds(SoundKind kind) {
    // A full roster at top speed drops a hundred pieces a second: paced like this they patter in a
    // rhythm the ear can follow instead of rolling into one noise.
    switch (kind) {
        case SoundKind::Swish: return 0.2;
        case SoundKind::Tock: return 0.09;
        default: return 0;
    }
}

const char* SoundBank::Name(SoundKind kind) {
    switch (kind) {
        case SoundKind::Swish: return "swish";
        case SoundKind::Tock: return "tock";
        case SoundKind::Click: return "click";
        case SoundKind::Chime: return "chime";
        case SoundKind::Whoosh: return "whoosh";
        case SoundKind::Count: break;
    }
    return "";
}
