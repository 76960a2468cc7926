// Audio sources and the per-game audio state: playback time, the global pause, and the request queue.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Context.h"
#include "engine/Scene.h"
#include "engine/render/Audio.h"
#include "engine/render/AudioSource.h"

namespace {

struct AudioFixture : ::testing::Test {
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    Scene& scene = ctx.scene();

    // The clip and length are filled in after the component was added, so the tests start playback
    // themselves with Play.
    AudioSource* MakeSource(const char* clip, float length) {
        auto* source = scene.CreateObject("speaker")->AddComponent<AudioSource>();
        source->clip = clip;
        source->clipLength = length;
        return source;
    }
    void Run(int frames, double dt = 0.25) {
        for (int i = 0; i < frames; ++i) ctx.Tick(dt);
    }
};

using Kind = AudioRequest::Kind;

TEST_F(AudioFixture, ANonLoopingClipPlaysForItsLengthScaledByPitch) {
    struct Case {
        float pitch;
        int framesStillPlaying;  // of 0.25 s
    };
    // Reaching the length exactly ends playback. At pitch 1 three frames give 0.75 s and the
    // fourth 1 s; at pitch 2 one frame gives 0.5 s and the second 1 s; at pitch 0.5 seven frames
    // give 0.875 s and the eighth 1 s.
    for (Case c : {Case{1, 3}, Case{2, 1}, Case{0.5f, 7}}) {
        // Each pitch gets its own source, so no playback time carries over from the case before.
        AudioSource* source = MakeSource("coin", 1);
        source->pitch = c.pitch;
        source->Play();
        Run(c.framesStillPlaying);
        EXPECT_TRUE(source->IsPlaying()) << c.pitch;
        Run(1);
        EXPECT_FALSE(source->IsPlaying()) << c.pitch;
    }
}

TEST_F(AudioFixture, ALoopingClipPlaysOnUntilStopped) {
    AudioSource* source = MakeSource("music", 1);
    source->loop = true;
    source->Play();
    // Ten frames make 2.5 s: two full passes and 0.5 s into the third.
    Run(10);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->PlaybackTime(), 0.5f);
}

TEST_F(AudioFixture, WhileAudioIsPausedNoSourceAdvances) {
    AudioSource* source = MakeSource("coin", 1);
    source->Play();
    Run(2);
    Audio::SetPaused(true);
    EXPECT_TRUE(Audio::IsPaused());
    // Five seconds would finish the one-second clip several times over. The source still counts as
    // playing, with its time held at 0.5.
    Run(20);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->PlaybackTime(), 0.5f);
    Audio::SetPaused(false);
    // The two frames supply the missing 0.5 s, so playback resumed where it was held instead of
    // starting over.
    Run(2);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioFixture, PlayStopAndOneShotsQueueRequestsForTheFrontEndInOrder) {
    AudioSource* source = MakeSource("chime", 2);
    source->volume = 0.5f;
    source->loop = true;
    Audio::SetPaused(true);  // requests still queue while paused
    source->Play();
    source->PlayOneShot("pop", 0.5f);
    // The one-shot leaves the looping clip running; it is queued beside it and does not replace
    // it.
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    source->Stop();  // already stopped: nothing more to say

    std::vector<AudioRequest> requests = Audio::TakeRequests();
    // An assertion that ends the test is needed here, because the lines below index into the
    // vector.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].kind, Kind::Play);
    EXPECT_EQ(requests[0].clip, "chime");
    EXPECT_EQ(requests[0].volume, 0.5f);
    EXPECT_TRUE(requests[0].loop);
    EXPECT_EQ(requests[0].source, source);
    EXPECT_EQ(requests[1].kind, Kind::PlayOneShot);
    EXPECT_EQ(requests[1].clip, "pop");
    // The one-shot's own volume is multiplied by the source's: 0.5 * 0.5 = 0.25.
    EXPECT_EQ(requests[1].volume, 0.25f);
    EXPECT_EQ(requests[2].kind, Kind::Stop);
    for (const AudioRequest& r : requests) EXPECT_EQ(r.sourceId, source->Id());
    // Taking the requests also empties the queue, so the same request is not handed out twice.
    EXPECT_EQ(Audio::PendingCount(), 0u);
}

TEST_F(AudioFixture, DestroyingAPlayingSourceSendsAStopTheFrontEndCanStillMatch) {
    AudioSource* source = MakeSource("music", 10);
    source->Play();
    // The id is copied now because the source must not be touched once the tick has destroyed it.
    const std::uint64_t id = source->Id();
    scene.Destroy(&source->Owner());
    Run(1);
    std::vector<AudioRequest> requests;
    // This overload fills a vector owned by the caller. The first entry is the Play from above,
    // the second the Stop sent by the destruction.
    Audio::TakeRequests(requests);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].kind, Kind::Stop);
    EXPECT_EQ(requests[1].sourceId, id);
    // The reference to the source is empty by now, which leaves the id as the means of matching
    // the Stop to a running sound.
    EXPECT_FALSE(requests[1].source);
}

TEST_F(AudioFixture, EachSourceHasItsOwnIdAndAClonePlaysOnCreationWhenAsked) {
    GameObject* original = scene.CreateTemplate("speaker");
    auto* templ = original->AddComponent<AudioSource>();
    templ->clip = "spawn";
    templ->playOnCreate = true;
    AudioSource* a = scene.Instantiate(*templ);
    AudioSource* b = scene.Instantiate(*templ);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_NE(a->Id(), b->Id());
    // Two requests for two clones: the template carries the same flag but must not start playing
    // itself. No tick was needed either, since the clones start while being instantiated.
    EXPECT_EQ(Audio::TakeRequests().size(), 2u);
}

TEST_F(AudioFixture, PlayingWithoutAClipIsRefusedAndLoggedOnce) {
    CaptureSink sink;
    ctx.log.AddSink(&sink);
    AudioSource* source = MakeSource("", 1);
    source->Play();
    source->PlayOneShot("");
    ctx.log.RemoveSink(&sink);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(Audio::PendingCount(), 0u);
    // Play and PlayOneShot are both refused, and the two refusals share one log line.
    EXPECT_EQ(sink.Count("no clip"), 1);
}

TEST_F(AudioFixture, TheQueueStaysBoundedWhenNobodyDrainsIt) {
    AudioSource* source = MakeSource("tap", 0.1f);
    for (int i = 0; i < 1000; ++i) source->PlayOneShot("tap");
    // Equality, not just an upper bound, is expected, so the loop must queue at least kMaxQueued
    // requests. Raising that limit above 1000 means raising the loop count as well.
    EXPECT_EQ(Audio::PendingCount(), Audio::kMaxQueued);
}

TEST_F(AudioFixture, PauseIsKeptPerGameContext) {
    Audio::SetPaused(true);
    Context other{ContextOptions::Quiet()};
    // The static Audio calls act on the context whose scope is current. From here that is the new
    // one, so the pause set on the fixture's context must not show.
    ContextScope otherScope{other};
    EXPECT_FALSE(Audio::IsPaused());
}

}  // namespace
