// tests/app/sim/GameKillTests.cpp
// Kills the real game, played by the bot on a store on disk, at random moments from its first frames to
// seconds in, and checks that the store it leaves opens and holds a batch the game itself wrote.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "app/sim/Bot.h"
#include "engine/persistence/SqlitePreferenceStore.h"
#include "foundation/Prefs.h"
#include "tests/support/KillTrial.h"
#include "tests/support/TestGame.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The whole store as text, a line per key: floats by their bits (and readably), texts escaped. Two
// stores read alike exactly when their texts are equal, so the wallet, the upgrade levels and the coin
// record are compared as of one batch, never key by key.
std::string Snapshot(const PreferenceStore& store) {
    std::string out;
    for (const std::string& key : store.Keys()) {
        const PrefValue value = *store.Get(key);
        out += key;
        if (const std::int32_t* i = std::get_if<std::int32_t>(&value)) {
            out += " int " + std::to_string(*i);
        } else if (const double* d = std::get_if<double>(&value)) {
            char number[64];
            std::snprintf(number, sizeof number, " float %.17g [%016" PRIx64 "]", *d, std::bit_cast<std::uint64_t>(*d));
            out += number;
        } else {
            out += " text ";
            for (char c : std::get<std::string>(value)) {
                if (c == '\n') out += "\\n";
                else if (c == '\\') out += "\\\\";
                else out += c;
            }
        }
        out += '\n';
    }
    return out;
}

int UpgradeLevels(const PreferenceStore& store) {
    int sum = 0;
    for (const char* key : {PrefKeys::AddCoinUpgrade, PrefKeys::IncomeUpgrade, PrefKeys::MergeUpgrade, PrefKeys::SpeedUpgrade})
        sum += store.GetInt(key).value_or(0);
    return sum;
}

// What the child tells the parent, in order: started, then for every batch "committing" (with the store
// as it will read once the batch is saved) followed by "saved" or "failed". Each is one byte of kind,
// four of payload size, then the payload.
enum class Report : char { Started = 'S', Committing = 'C', Saved = 'W', Failed = 'F' };

// The child's side: the game's store reports every batch through here.
class BatchReporter final : public PreferenceCommitObserver {
public:
    explicit BatchReporter(int fd) : _fd(fd) {}

    void Send(Report kind, const std::string& payload = {}) {
        std::string message(1, static_cast<char>(kind));
        const auto size = static_cast<std::uint32_t>(payload.size());
        message.append(reinterpret_cast<const char*>(&size), sizeof size);
        message += payload;
        if (!WriteFully(_fd, message.data(), message.size())) _exit(4);
    }
    void OnCommitting(const PreferenceStore& store) override { Send(Report::Committing, Snapshot(store)); }
    void OnCommitted(const PreferenceStore&, bool saved) override { Send(saved ? Report::Saved : Report::Failed); }

private:
    int _fd;
};

// The child's whole life: the bot plays until the kill. Never returns into the test framework.
[[noreturn]] void PlayUntilKilled(const std::string& path, std::uint32_t seed, int fd, pid_t parent) {
    BecomeKillTrialChild(parent);
    BatchReporter reporter(fd);
    reporter.Send(Report::Started);
    BotOptions o;
    o.hours = 1000;  // far past any kill: the run ends only by the signal
    o.seed = seed;
    o.storePath = path;
    o.commitObserver = &reporter;
    o.assetsDirectory = TestGame::Defaults().assetsDirectory;
    // Short days, each closed and opened again half way through, so kills also land in the game's
    // closing flush and in the reopening of the store.
    o.sessionSeconds = 20 * 60;
    o.restartMidSession = true;
    RunBot(o);
    _exit(3);
}

// The parent's side: what the child reported, parsed as it arrives. A short tail left by a child
// killed mid-report is never parsed; the child wrote it before touching the batch it announces.
class Batches {
public:
    explicit Batches(std::string onDisk) : _saved(std::move(onDisk)) {}

    // Reads what the pipe holds; false at end of stream.
    bool ReadSome(int fd) {
        char chunk[8192];
        ssize_t r;
        do r = read(fd, chunk, sizeof chunk);
        while (r < 0 && errno == EINTR);
        if (r <= 0) return false;
        _buffer.append(chunk, static_cast<std::size_t>(r));
        Parse();
        return true;
    }

    const std::string& Saved() const { return _saved; }  // as of the last batch saved, or as found
    const std::optional<std::string>& InFlight() const { return _inFlight; }
    int Committing() const { return _committing; }
    int SavedCount() const { return _savedCount; }
    bool Started() const { return _started; }

private:
    void Parse() {
        constexpr std::size_t header = 1 + sizeof(std::uint32_t);
        std::size_t at = 0;
        while (_buffer.size() - at >= header) {
            std::uint32_t size = 0;
            std::memcpy(&size, _buffer.data() + at + 1, sizeof size);
            if (_buffer.size() - at - header < size) break;
            const auto kind = static_cast<Report>(_buffer[at]);
            std::string payload = _buffer.substr(at + header, size);
            at += header + size;
            switch (kind) {
                case Report::Started: _started = true; break;
                case Report::Committing:
                    _inFlight = std::move(payload);
                    ++_committing;
                    break;
                case Report::Saved:
                    if (_inFlight) _saved = std::move(*_inFlight);
                    _inFlight.reset();
                    ++_savedCount;
                    break;
                case Report::Failed: _inFlight.reset(); break;
            }
        }
        _buffer.erase(0, at);
    }

    std::string _buffer;
    std::string _saved;
    std::optional<std::string> _inFlight;
    int _committing = 0, _savedCount = 0;
    bool _started = false;
};

// A kill either at a moment after the fork, or as soon as the k-th batch is announced (inside its
// commit, when the parent wakes faster than the store writes).
struct KillPlan {
    bool onCommit = false;
    std::chrono::microseconds delay{0};
    int commit = 0;
};

struct Tally {
    int fresh = 0, seeded = 0, reopened = 0;
    int atStartUp = 0, insideCommit = 0, betweenCommits = 0;
    int inFlightKept = 0, inFlightLost = 0;
    long batchesSaved = 0;
    long levelsKept = 0;
};

// Runs one child until the plan's moment, kills it and reads everything it reported.
void KillOneChild(const std::string& path, std::uint32_t seed, const KillPlan& plan, Batches& batches) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t parent = getpid();
    const Clock::time_point forked = Clock::now();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        PlayUntilKilled(path, seed, fds[1], parent);
    }
    close(fds[1]);
    // The kill is timed on the real clock on purpose: commits are paced by real time, and only a real
    // moment lands anywhere in start-up, a commit or the time between. The hard stop guards a child
    // that stops committing.
    const Clock::time_point deadline = forked + plan.delay, hardStop = forked + std::chrono::seconds(60);
    bool alive = true, stuck = false;
    while (alive) {
        if (plan.onCommit ? batches.Committing() >= plan.commit : Clock::now() >= deadline) break;
        const Clock::time_point until = plan.onCommit ? hardStop : deadline;
        if ((stuck = Clock::now() >= hardStop)) break;
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(std::max(until - Clock::now(), Clock::duration::zero()));
        const timespec wait{static_cast<time_t>(left.count() / 1000000000), static_cast<long>(left.count() % 1000000000)};
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ppoll(&p, 1, &wait, nullptr);
        if (ready > 0) alive = batches.ReadSome(fds[0]);
    }
    kill(pid, SIGKILL);
    while (batches.ReadSome(fds[0])) {}
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(alive) << "the child stopped on its own with status " << status;
    ASSERT_FALSE(stuck) << "the child announced no batch " << plan.commit << " within a minute";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
}

// The checks on a store left by a killed game: it opens in place, holds only the game's keys with
// their types, and reads exactly as the last saved batch or the one in flight.
void CheckLeftStore(const std::string& path, const Batches& batches, const CapturedLog& log, Tally& tally, std::string& onDisk,
                    int& levels) {
    auto store = SqlitePreferenceStore::Open(path);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(log.Capture().Lines().empty()) << log.Capture().Lines().front().text;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path(), ec))
        EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos) << "moved aside: " << entry.path();

    const auto& table = PrefKeys::All();
    for (const std::string& key : store->Keys()) {
        const auto entry = std::find_if(table.begin(), table.end(), [&](const PrefKeys::Entry& e) { return key == e.key; });
        ASSERT_NE(entry, table.end()) << "a key the game does not keep: " << key;
        const bool typed = entry->type == PrefKeys::Type::Int ? store->GetInt(key).has_value()
            : entry->type == PrefKeys::Type::Float            ? store->GetFloat(key).has_value()
                                                              : store->GetString(key).has_value();
        EXPECT_TRUE(typed) << key << " does not read with its type";
    }

    const std::string found = Snapshot(*store);
    const bool keptSaved = found == batches.Saved();
    const bool keptInFlight = batches.InFlight() && found == *batches.InFlight();
    EXPECT_TRUE(keptSaved || keptInFlight) << "on disk:\n"
                                           << found << "\nlast saved batch:\n"
                                           << batches.Saved() << "\nbatch in flight:\n"
                                           << batches.InFlight().value_or("(none)\n");
    if (batches.Committing() == 0) ++tally.atStartUp;
    else if (batches.InFlight()) ++tally.insideCommit;
    else ++tally.betweenCommits;
    if (batches.InFlight() && *batches.InFlight() != batches.Saved()) ++(keptInFlight ? tally.inFlightKept : tally.inFlightLost);
    tally.batchesSaved += batches.SavedCount();
    const int now = UpgradeLevels(*store);
    tally.levelsKept += now - levels;
    levels = now;
    onDisk = found;
}

TEST(GameKill, AKilledGameLeavesItsStoreOpenableWithOneBatchItWroteAndLosesAtMostTheLastOne) {
    TempFolder dir("gamekill");
    ASSERT_FALSE(dir.Path().empty());
    CapturedLog log;

    std::mt19937 rng(20260301u);
    // From a tenth of a millisecond (the child is still being made) to three seconds (a few dozen
    // batches in), evenly over the orders of magnitude so start-up is hit as often as later play.
    std::uniform_real_distribution<double> logDelay(std::log(100.0), std::log(3e6));
    std::uniform_int_distribution<int> commitToKill(1, 12);
    std::bernoulli_distribution onCommit(0.5);
    const int trials = KillTrialCount(12);
    Tally tally;
    std::string path, onDisk;
    int levels = 0;
    for (int trial = 0; trial < trials; ++trial) {
        // Every fourth trial starts a new store, alternately from nothing and from a wallet that buys
        // upgrades at once; the rest reopen the store the previous kill left.
        if (trial % 4 == 0) {
            path = dir.Path() + "/run" + std::to_string(trial) + "/prefs.db";
            ++tally.fresh;
            onDisk.clear();
            levels = 0;
            if (trial % 8 == 0) {
                ++tally.seeded;
                auto seed = SqlitePreferenceStore::Open(path);
                ASSERT_NE(seed, nullptr);
                seed->SetFloat(PrefKeys::MoneyCount, 5000.0f);
                seed->Commit();
                onDisk = Snapshot(*seed);
            }
        } else {
            ++tally.reopened;
        }
        KillPlan plan;
        plan.onCommit = onCommit(rng);
        if (plan.onCommit) plan.commit = commitToKill(rng);
        else plan.delay = std::chrono::microseconds(static_cast<long>(std::exp(logDelay(rng))));
        SCOPED_TRACE("trial " + std::to_string(trial) + ", kill " +
                     (plan.onCommit ? "at batch " + std::to_string(plan.commit) : "after " + std::to_string(plan.delay.count()) + " us"));

        Batches batches(onDisk);
        KillOneChild(path, static_cast<std::uint32_t>(trial + 1), plan, batches);
        if (HasFatalFailure()) return;
        CheckLeftStore(path, batches, log, tally, onDisk, levels);
        if (HasFatalFailure()) return;
    }
    std::printf("game kill trials: %d (new stores %d, %d of them with money to spend; reopened %d)\n", trials, tally.fresh, tally.seeded,
                tally.reopened);
    std::printf("killed at start-up %d, inside a commit %d, between commits %d\n", tally.atStartUp, tally.insideCommit,
                tally.betweenCommits);
    std::printf("batch in flight at the kill: on disk %d, lost %d; batches saved %ld; upgrade levels bought and kept %ld\n",
                tally.inFlightKept, tally.inFlightLost, tally.batchesSaved, tally.levelsKept);
}

}  // namespace
