// app/feedback/SoundBank.h
// The game's sounds, synthesised once at start: short enveloped clips, never a held tone.
#pragma once

#include <array>
#include <string_view>
#include <vector>

// Every sound the game makes, by kind. A clip name from the content (or a cue from the front end) is
// matched to a kind by what it contains, so "pasta_fall" and "drop" are the same tock.
enum class SoundKind {
    Swish,   // a travelling piece setting off: soft air, once, not looped
    Tock,    // a piece dropping onto the blade: a short wooden knock
    Click,   // a button going down
    Chime,   // a purchase or a claim: three rising bell notes
    Whoosh,  // money icons flying to the wallet
    Count
};

// Built once by its owner (the mixer) and read-only after, so the mixing thread may read it freely.
// Every clip starts and ends at silence and decays inside its length: looping one would only repeat
// a short sound, which is why the mixer plays each kind once per start (see OncePerStart).
class SoundBank {
public:
    static constexpr int kSampleRate = 44100;

    SoundBank();

    const std::vector<float>& Clip(SoundKind kind) const { return _clips[static_cast<std::size_t>(kind)]; }
    static SoundKind KindFor(std::string_view name);
    // How many of a kind may sound at once; a further start takes the place of the oldest.
    static int MaxVoices(SoundKind kind);
    // The least time between two of a kind starting to sound; one closer to the last is not played.
    static double MinGapSeconds(SoundKind kind);
    static const char* Name(SoundKind kind);

private:
    std::array<std::vector<float>, static_cast<std::size_t>(SoundKind::Count)> _clips;
};
