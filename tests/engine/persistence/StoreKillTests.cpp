// tests/engine/persistence/StoreKillTests.cpp
// Kills a process in the middle of its frame commits and checks the preference file it leaves behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "engine/persistence/SqlitePreferenceStore.h"
#include "tests/support/KillTrial.h"

namespace fs = std::filesystem;

namespace {

std::string CoinsJson(std::int32_t n) { return "{\"coins\":" + std::to_string(n) + ",\"spins\":[1,2,3]}"; }

// The child's whole life: frames of consistent writes, each committed and then reported. Never returns
// into the test framework; it ends by SIGKILL (or _exit if something is wrong).
[[noreturn]] void RunFrames(const std::string& path, int reportFd, pid_t parent) {
    BecomeKillTrialChild(parent);
    auto store = SqlitePreferenceStore::Open(path);
    if (!store) _exit(2);
    std::int32_t n = store->GetInt("Frame").value_or(0);
    for (;;) {
        ++n;
        store->SetInt("Frame", n);
        store->SetFloat("MoneyCount", static_cast<float>(n) * 1.5f);
        store->SetString("CurrentCoins", CoinsJson(n));
        store->SetInt("Taps", n % 7);
        store->Commit();
        if (store->HasPendingChanges()) _exit(3);
        if (!WriteFully(reportFd, &n, sizeof n)) _exit(4);
    }
}

// Reads one report; false at end of stream.
bool ReadReport(int fd, std::int32_t& n) { return ReadExactly(fd, &n, sizeof n); }

TEST(StoreKill, AKilledWriterLeavesOneWholeBatchAndLosesAtMostTheLastOne) {
    TempFolder dir("prefkill");
    ASSERT_FALSE(dir.Path().empty());
    CapturedLog log;

    std::mt19937 rng(20261222u);
    // Zero frames kills the child while it may still be creating the file.
    std::uniform_int_distribution<int> framesBeforeKill(0, 150);
    const int trials = KillTrialCount(20);
    std::string path;
    std::int32_t committed = 0;  // the last n known to be on disk before this trial's child started
    for (int trial = 0; trial < trials; ++trial) {
        // Some trials start from no file, the rest reopen a file that was already killed mid-write.
        if (trial % 4 == 0) {
            path = dir.Path() + "/run" + std::to_string(trial) + "/p.db";
            committed = 0;
        }
        const int target = framesBeforeKill(rng);
        SCOPED_TRACE("trial " + std::to_string(trial) + ", kill after " + std::to_string(target) + " frames");

        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t parent = getpid();
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            RunFrames(path, fds[1], parent);
        }
        close(fds[1]);
        std::int32_t reported = committed;
        std::int32_t n = 0;
        int frames = 0;
        bool childAlive = true;
        while (frames < target && (childAlive = ReadReport(fds[0], n))) {
            reported = n;
            ++frames;
        }
        kill(pid, SIGKILL);
        while (ReadReport(fds[0], n)) reported = n;
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(childAlive) << "the child stopped on its own with status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        auto store = SqlitePreferenceStore::Open(path);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(log.Capture().Lines().empty()) << log.Capture().Lines().front().text;
        std::optional<std::int32_t> frame = store->GetInt("Frame");
        if (!frame) {
            EXPECT_EQ(reported, 0) << "a reported commit is missing";
            EXPECT_TRUE(store->Keys().empty());
            continue;
        }
        EXPECT_EQ(store->GetFloat("MoneyCount"), static_cast<float>(*frame) * 1.5f);
        EXPECT_EQ(store->GetString("CurrentCoins"), CoinsJson(*frame));
        EXPECT_EQ(store->GetInt("Taps"), *frame % 7);
        EXPECT_GE(*frame, reported - 1);
        EXPECT_LE(*frame, reported + 1) << "more on disk than the child could have committed";
        committed = *frame;
    }
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path(), ec))
        EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos) << entry.path();
}

}  // namespace
