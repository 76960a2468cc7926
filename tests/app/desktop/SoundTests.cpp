// tests/app/desktop/SoundTests.cpp
// The sound bank and the mixer: clips checked as written to WAV files, voices as the game drives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/feedback/Mixer.h"
#include "app/feedback/SoundBank.h"
#include "app/feedback/WavFile.h"
#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/render/Audio.h"
#include "engine/render/AudioSource.h"

namespace {
// The mixer's rate is the yardstick for the whole file. The WAV test compares the rate in each
// file with it, so the bank must produce clips at the rate the mixer plays.
constexpr int kRate = Mixer::kSampleRate;

// The samples of a 16-bit mono WAV file, as -1..1; empty when it is not one.
std::vector<float> ReadWav(const std::string& path, int& rate) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration. A file that cannot be opened gives no bytes and fails the size check below.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Little-endian: the bytes 80 BB 00 00 (hex) give 48000. The top byte is widened to unsigned
    // before its shift, as it could otherwise run into the sign bit.
    auto u32 = [&](std::size_t at) {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    };
    // The size is tested first, which keeps the fixed offsets in range. On refusal the rate is
    // left as it was, so a caller that set it to 0 sees a wrong rate.
    if (bytes.size() < 44 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" || bytes[22] != 1 || bytes[34] != 16) return {};
    rate = static_cast<int>(u32(24));
    // The length comes from the header, two bytes a sample. If the file is cut short, the loop
    // stops at its end and the remaining samples stay 0.
    std::vector<float> out(u32(40) / 2);
    for (std::size_t i = 0; i < out.size() && 44 + 2 * i + 1 < bytes.size(); ++i)
        out[i] = static_cast<float>(static_cast<std::int16_t>(bytes[44 + 2 * i] | bytes[45 + 2 * i] << 8)) / 32767.f;
    return out;
}

// Covers from up to but not including to, cut at the end of the samples. An empty stretch gives 0,
// which reads as silence, so a check for quiet needs a stretch that really exists. Samples 0.3 and
// 0.4 give sqrt(0.25 / 2), about 0.35.
float Rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    to = std::min(to, s.size());
    if (to <= from) return 0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += s[i] * s[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

// A game context with sources to play, and a mixer that voices them in steps of a frame.
struct SoundScene {
    SoundScene() : ctx(ContextOptions::Quiet()), scope(ctx) {}
    // Each call makes a new speaker object, so two sources never share state. The scene owns the
    // source; the pointer is good as long as this SoundScene.
    AudioSource* Source(const char* clip, bool loop = false) {
        AudioSource* s = ctx.scene().CreateObject("Speaker")->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        s->clipLength = 1;
        return s;
    }
    // Mixes `seconds` of output, a frame's share after each update, as the device would.
    std::vector<float> Run(double seconds) {
        const int frames = static_cast<int>(seconds * 60);
        std::vector<float> out;
        std::vector<float> chunk(kRate / 60);
        for (int f = 0; f < frames; ++f) {
            // Update comes before Mix so that plays, stops and volume changes made by the test are
            // taken up in the same frame. Only the mixer is stepped here; the context's own time
            // does not move.
            mixer.Update();
            mixer.Mix(chunk.data(), static_cast<int>(chunk.size()));
            out.insert(out.end(), chunk.begin(), chunk.end());
        }
        return out;
    }
    // The order of these members matters: the scope refers to the context, and the mixer is built
    // while that context is current. They are destroyed in reverse, the context last.
    Context ctx;
    ContextScope scope;
    Mixer mixer;
};
}  // namespace

TEST(SoundBank, EveryClipWrittenToAWavIsShortStartsAndEndsInSilenceAndDecays) {
    const std::filesystem::path dir = std::filesystem::path(SPIRALMILL_SCREENSHOT_DIR) / "sounds";
    std::filesystem::create_directories(dir);
    const SoundBank bank;
    // Runs over the enum's values up to Count, so a new kind is tested without a change here as
    // long as Count stays last and the values have no gaps.
    for (int k = 0; k < static_cast<int>(SoundKind::Count); ++k) {
        const auto kind = static_cast<SoundKind>(k);
        const std::string path = (dir / (std::string(SoundBank::Name(kind)) + ".wav")).string();
        ASSERT_TRUE(WavFile::Write(path, bank.Clip(kind), SoundBank::kSampleRate)) << path;
        int rate = 0;
        const std::vector<float> s = ReadWav(path, rate);
        ASSERT_EQ(rate, kRate) << path;
        ASSERT_EQ(s.size(), bank.Clip(kind).size()) << path;
        const float seconds = static_cast<float>(s.size()) / kRate;
        EXPECT_LE(seconds, 0.8f) << path << ": a cue, not a tone";
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.05f) << path << ": audible";
        EXPECT_LT(peak, 0.7f) << path << ": headroom left for the mix";
        EXPECT_LT(std::fabs(s.front()), 0.01f) << path << ": starts without a step";
        EXPECT_EQ(s.back(), 0.f) << path << ": ends on silence";
        // The loudest 10 ms window, against the last fifth of the clip: the sound has died away.
        const std::size_t window = kRate / 100;
        float loudest = 0;
        // The windows overlap by half, so a burst that falls across the edge of one lies mostly
        // within the next.
        for (std::size_t at = 0; at + window <= s.size(); at += window / 2) loudest = std::max(loudest, Rms(s, at, at + window));
        EXPECT_LT(Rms(s, s.size() * 4 / 5, s.size()), 0.3f * loudest) << path << ": decays";
        // The average of a wave that swings evenly about zero is near 0; a constant offset would
        // use up headroom and jump when the clip begins or ends.
        double mean = 0;
        for (float v : s) mean += v;
        EXPECT_LT(std::fabs(mean / static_cast<double>(s.size())), 0.01) << path << ": no offset";
    }
}

TEST(Mixer, ALoopingMoveSoundIsHeardOncePerStartNotAsADrone) {
    SoundScene sound;
    AudioSource* move = sound.Source("pasta_move", true);
    move->Play();
    const std::vector<float> out = sound.Run(3);
    // Checks the first 0.4 s for sound, then the stretch from 1 s to 3 s for quiet. Clips last 0.8
    // s at most, so a single playing is over by the second check, while a repeating one would show
    // in it.
    EXPECT_GT(Rms(out, 0, kRate * 4 / 10), 0.01f) << "the swish as the piece sets off";
    EXPECT_LT(Rms(out, kRate, 3 * kRate), 1e-4f) << "then quiet while the source still plays";
    EXPECT_TRUE(move->IsPlaying()) << "the game's state is its own";
}

TEST(Mixer, AVoiceThatStartsMutedWaitsUntilItsSourceIsTurnedUp) {
    SoundScene sound;
    AudioSource* move = sound.Source("pasta_move", true);
    move->volume = 0;
    move->Play();
    // Half a second goes by at volume 0. Had the clip been running unheard, much of it would be
    // used up by the time the volume is raised.
    EXPECT_LT(Rms(sound.Run(0.5), 0, kRate / 2), 1e-5f);
    move->volume = 1;
    EXPECT_GT(Rms(sound.Run(0.3), 0, kRate * 3 / 10), 0.01f) << "heard from its beginning once turned up";
}

TEST(Mixer, AStoppedSourceFadesOutWithoutAClick) {
    SoundScene sound;
    AudioSource* move = sound.Source("pasta_move", true);
    move->Play();
    const std::vector<float> before = sound.Run(0.15);
    move->Stop();
    const std::vector<float> after = sound.Run(0.1);
    // Finds the largest jump between neighbouring samples; a click is a jump bigger than the
    // wave's own.
    auto largestStep = [](const std::vector<float>& s, std::size_t from, std::size_t to) {
        float step = 0;
        for (std::size_t i = from + 1; i < to; ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
        return step;
    };
    std::vector<float> joined = before;
    joined.insert(joined.end(), after.begin(), after.end());
    // Starts at the last sample before the stop, so the first pair compared spans the join between
    // the two runs.
    EXPECT_LE(largestStep(joined, before.size() - 1, joined.size()), largestStep(before, 0, before.size()))
        << "no step at the stop larger than the sound's own";
    // The second half of 0.1 s must be quiet, which gives the fade 50 ms; after that the voice
    // must have been released as well.
    EXPECT_LT(Rms(after, after.size() / 2, after.size()), 1e-5f);
    EXPECT_EQ(sound.mixer.ActiveVoices(), 0);
}

TEST(Mixer, KeepsSilentWhileTheGameAudioIsPaused) {
    SoundScene sound;
    // The shot is asked for before the pause, and compared with exactly 0 below: a paused mixer
    // has to put out true zeros, not just something faint.
    sound.Source("pasta_fall")->PlayOneShot("pasta_fall");
    Audio::SetPaused(true);
    EXPECT_EQ(Rms(sound.Run(0.2), 0, kRate / 5), 0.f);
    Audio::SetPaused(false);
    EXPECT_GT(Rms(sound.Run(0.1), 0, kRate / 10), 0.01f) << "the sound was held, not lost";
}

TEST(Mixer, AWholeRosterDroppingAtOnceKeepsAFewVoicesAndStaysUnderFullScale) {
    SoundScene sound;
    for (int i = 0; i < 48; ++i) sound.Source("pasta_fall")->PlayOneShot("pasta_fall", 2.f);
    // One update without mixing turns the 48 requests into voices, so they are counted before any
    // has had time to finish.
    sound.mixer.Update();
    EXPECT_LE(sound.mixer.ActiveVoices(SoundKind::Tock), SoundBank::MaxVoices(SoundKind::Tock) + 1)
        << "at most the kind's voices, and the one on its way out";
    const std::vector<float> out = sound.Run(0.3);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    // The upper bound rules out clipping even at a volume of 2; the lower one makes sure that this
    // is not reached by muting the sound altogether.
    EXPECT_LT(peak, 1.f);
    EXPECT_GT(peak, 0.1f);
}

TEST(SoundBank, NamesFromTheContentAndTheInterfacePickTheirKinds) {
    struct Case {
        const char* name;
        SoundKind kind;
    };
    // The last case shows the fallback: a name that matches nothing else is given a Tock.
    const Case cases[] = {{"pasta_move", SoundKind::Swish}, {"pasta_fall", SoundKind::Tock}, {"DROP", SoundKind::Tock},
                          {"ui_click", SoundKind::Click},   {"ui_chime", SoundKind::Chime},  {"ui_whoosh", SoundKind::Whoosh},
                          {"something", SoundKind::Tock}};
    for (const Case& c : cases) EXPECT_EQ(SoundBank::KindFor(c.name), c.kind) << c.name;
}

TEST(Mixer, DropsCloserThanTheLeastGapAreLetGoSoARosterPattersRatherThanRolls) {
    // Adds up the squared samples of half a second, with one drop in each of the first frames. A
    // new scene per call keeps voices and gaps of one measurement out of the next.
    auto energy = [](int drops) {
        SoundScene sound;
        std::vector<float> out;
        for (int f = 0; f < 30; ++f) {
            // Each drop has its own speaker, so the least gap has to be kept across sources and
            // not just within one.
            if (f < drops) sound.Source("pasta_fall")->PlayOneShot("pasta_fall");
            const std::vector<float> frame = sound.Run(1.0 / 60.0);
            out.insert(out.end(), frame.begin(), frame.end());
        }
        double sum = 0;
        for (float v : out) sum += v * v;
        return sum;
    };
    const double one = energy(1);
    ASSERT_GT(one, 0);
    // Ten drops a frame apart (about 170 ms) leave room for two knocks at the kind's least gap.
    const double ten = energy(10);
    // Two knocks that do not overlap carry about twice the energy of one. Below 1.5 the second was
    // lost; above 3.5 more drops came through than the gap allows.
    EXPECT_GT(ten, 1.5 * one);
    EXPECT_LT(ten, 3.5 * one);
}
