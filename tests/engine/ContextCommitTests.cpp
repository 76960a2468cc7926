// The frame loop's preference commits: at most one per frame, at most one per interval, always at pause.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Context.h"
#include "engine/persistence/PreferenceStore.h"

namespace {

// Writes nothing and counts the calls to WriteChanges. The counter lives outside because the
// context takes ownership of the store, so the test keeps no pointer to it.
class CountingStore : public PreferenceStore {
public:
    int* commits;
    explicit CountingStore(int* c) : commits(c) {}
    std::string Describe() const override { return "counting"; }

protected:
    bool WriteChanges(const std::vector<PendingWrite>&, const DeletedKeys&) override {
        ++*commits;
        return true;
    }
};

TEST(ContextCommits, ChangesAreCommittedAtMostOncePerFrameAndPerIntervalAndAlwaysAtPause) {
    struct Case {
        double interval;
        int frames;
        int expected;
    };
    // With interval 0, ten frames give ten commits although two keys change in each frame. With
    // 1e9 seconds no frame comes near the interval, so the count stays 0 until the pause.
    const Case cases[] = {{0, 10, 10}, {1e9, 10, 0}};
    for (const Case& c : cases) {
        Context ctx{ContextOptions::Quiet()};
        int commits = 0;
        ctx.SetPreferenceStore(std::make_unique<CountingStore>(&commits));
        ctx.commitIntervalSeconds = c.interval;
        for (int i = 0; i < c.frames; ++i) {
            ctx.prefs().SetInt("MoneyCount", i);
            ctx.prefs().SetInt("Other", i);
            ctx.Tick(1.0 / 60);
        }
        EXPECT_EQ(commits, c.expected) << "interval " << c.interval;
        ctx.prefs().SetInt("MoneyCount", 99);
        // Commits in both cases, so even the huge interval does not hold the change back.
        ctx.OnPause();
        EXPECT_EQ(commits, c.expected + 1) << "a pause always commits";
        // The pause has already written the change, so this frame adds no commit even with
        // interval 0.
        ctx.Tick(1.0 / 60);
        EXPECT_EQ(commits, c.expected + 1) << "nothing pending, nothing written";
    }
}

}  // namespace
