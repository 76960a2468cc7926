// The analytics, attribution, review and social stand-ins: what they record, where, and how they fail.
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Context.h"
#include "engine/persistence/SqlitePreferenceStore.h"
#include "platform/PlatformServices.h"

namespace {

// Owns a scratch directory for one test. The process id keeps parallel test processes apart, and
// the static counter keeps apart several instances within one process.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
            ("spiralmill-services-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids get reused, so a directory of the same name may survive from a run that
        // ended early. Clearing it keeps old databases and event lines out of this test.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // Taking the error_code overload matters here: a destructor is noexcept by default, so a
        // throwing remove_all would end the whole test process.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Parses each line as a JSON document of its own. A file that can't be opened gives an empty
// vector, so callers check the size before indexing, while a malformed or blank line throws.
std::vector<nlohmann::json> ReadLines(const std::string& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

struct ServicesFixture : ::testing::Test {
    // Member order counts: the scope needs a built ctx, and Current() is asked only once the scope
    // is in place. Destruction runs the other way round.
    Context ctx{ContextOptions::Quiet()};
    ContextScope scope{ctx};
    PlatformServices& services = PlatformServices::Current();
};

TEST_F(ServicesFixture, RecordsSinceTheLastReadAndNothingOnDiskForAMemoryStore) {
    services.analytics.Initialize();
    services.social.ActivateApp();
    auto analytics = services.analytics.recorder.TakeRecords();
    ASSERT_EQ(analytics.size(), 1u);
    EXPECT_EQ(analytics[0]["service"], "analytics");
    EXPECT_EQ(analytics[0]["call"], "initialize");
    // Taking empties this recorder only. The shared serviceEvents keeps its own copy, which is why
    // both records still turn up there below.
    EXPECT_TRUE(services.analytics.recorder.TakeRecords().empty()) << "read once";
    EXPECT_EQ(services.social.recorder.TakeRecords().size(), 1u);
    EXPECT_TRUE(services.serviceEvents.Path().empty());
    const auto all = services.serviceEvents.TakeRecords();
    ASSERT_EQ(all.size(), 2u) << "every service's records, in the order they were told";
    EXPECT_EQ(all[0]["service"], "analytics");
    EXPECT_EQ(all[1]["service"], "social");
    EXPECT_TRUE(services.serviceEvents.TakeRecords().empty());
}

TEST(ServiceEventsFile, LiesBesideAStoreOnDiskAndHoldsEveryServicesRecords) {
    TempDir dir;
    const std::string store = (dir.path / "prefs.db").string();
    {
        // The inner block destroys the context before the file is read back, while dir outlives
        // both, so the directory still exists for ReadLines.
        Context ctx{ContextOptions::Quiet()};
        ContextScope scope{ctx};
        ctx.SetPreferenceStore(SqlitePreferenceStore::Open(store));
        PlatformServices& services = PlatformServices::Current();
        services.analytics.Initialize();
        services.attribution.Start(AttributionConfig("abc123def456", AttributionEnvironment::Production));
        // The events path is the store path with a suffix added, so prefs.db gives
        // prefs.db.events.jsonl in the same directory.
        EXPECT_EQ(services.serviceEvents.Path(), store + ".events.jsonl");
    }
    const auto lines = ReadLines(store + ".events.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["service"], "analytics");
    EXPECT_EQ(lines[1]["service"], "attribution");
    EXPECT_EQ(lines[1]["environment"], "production");
    // Searching the dump of the whole record catches the token in any field, not just the one
    // meant to hold it.
    EXPECT_EQ(lines[1].dump().find("abc123def456"), std::string::npos) << "the token is masked";
}

TEST_F(ServicesFixture, AnalyticsCanBeMadeToFail) {
    services.analytics.failInitialization = true;
    services.analytics.Initialize();
    EXPECT_FALSE(services.analytics.IsInitialized());
    EXPECT_EQ(services.analytics.recorder.TakeRecords().at(0)["ok"], false);
}

TEST_F(ServicesFixture, AttributionStartsOnlyWithAWellFormedTokenAndKeepsAcceptedReports) {
    CaptureSink log;
    ctx.log.AddSink(&log);
    AdRevenueRecord record(AttributionSdk::kMediationSource);
    record.SetRevenue(0.012, "USD");
    record.network = "SimNetwork";
    record.unit = "0123456789abcdef";
    services.attribution.TrackAdRevenue(record);
    // Sent twice so that the count of 1 below shows the warning is logged once, not once per
    // dropped report.
    services.attribution.TrackAdRevenue(record);
    EXPECT_TRUE(services.attribution.RevenueReports().empty()) << "dropped before the start";
    EXPECT_EQ(log.Count("ad revenue reports are dropped"), 1);
    // Each token breaks the format differently: upper-case letters, six characters instead of
    // twelve, and an underscore in an otherwise twelve-character token. A refused start doesn't
    // block the good one that follows.
    for (const char* bad : {"ABC123DEF456", "abc123", "abc123def45_"}) {
        services.attribution.Start(AttributionConfig(bad, AttributionEnvironment::Production));
        EXPECT_FALSE(services.attribution.IsStarted()) << bad;
    }
    EXPECT_FALSE(log.Contains("ABC123DEF456"));
    services.attribution.Start(AttributionConfig("abc123def456", AttributionEnvironment::Production));
    ASSERT_TRUE(services.attribution.IsStarted());
    services.attribution.TrackAdRevenue(record);
    ASSERT_EQ(services.attribution.RevenueReports().size(), 1u);
    const auto records = services.attribution.recorder.TakeRecords();
    // Looks at the last record because the start attempts come before the revenue report.
    EXPECT_EQ(records.back()["call"], "adRevenue");
    EXPECT_EQ(records.back()["currency"], "USD");
    EXPECT_DOUBLE_EQ(records.back()["revenue"].get<double>(), 0.012);
    ctx.log.RemoveSink(&log);
}

TEST_F(ServicesFixture, ALongSessionThatNobodyReadsKeepsABoundedHistoryWithTheNewestLast) {
    services.attribution.Start(AttributionConfig("abc123def456", AttributionEnvironment::Production));
    ASSERT_TRUE(services.attribution.IsStarted());
    AdRevenueRecord record(AttributionSdk::kMediationSource);
    record.network = "SimNetwork";
    // Goes well past the limit, so the histories have to be trimmed. If kMaxUnread were 100, this
    // would send 301 reports with revenues 0 to 300, and newest would be 300.
    const int reports = 3 * static_cast<int>(ServiceEventFile::kMaxUnread) + 1;
    for (int i = 0; i < reports; ++i) {
        // The revenue doubles as a sequence number, which lets the last kept entry be recognised
        // as the newest.
        record.SetRevenue(i, "USD");
        services.attribution.TrackAdRevenue(record);
    }
    const double newest = reports - 1;
    const auto& kept = services.attribution.RevenueReports();
    // Only the upper bound is checked, leaving open how many old entries a trim discards.
    EXPECT_LE(kept.size(), ServiceEventFile::kMaxUnread);
    EXPECT_DOUBLE_EQ(kept.back().revenue, newest);
    const auto& recorded = services.attribution.recorder.PendingRecords();
    EXPECT_LE(recorded.size(), ServiceEventFile::kMaxUnread);
    EXPECT_DOUBLE_EQ(recorded.back()["revenue"].get<double>(), newest);
    const auto events = services.serviceEvents.TakeRecords();
    EXPECT_LE(events.size(), ServiceEventFile::kMaxUnread);
    ASSERT_FALSE(events.empty());
    EXPECT_DOUBLE_EQ(events.back()["revenue"].get<double>(), newest);
}

TEST_F(ServicesFixture, AttributionCanBeMadeToFail) {
    // The token below is well formed, so the refusal can come only from this flag.
    services.attribution.failStart = true;
    services.attribution.Start(AttributionConfig("abc123def456", AttributionEnvironment::Production));
    EXPECT_FALSE(services.attribution.IsStarted());
}

TEST_F(ServicesFixture, AReviewRequestAndLaunchCompleteFramesLater) {
    ReviewClient client(services.review);
    ReviewOperation request = client.RequestReviewFlow();
    EXPECT_FALSE(request.IsDone());
    ctx.Tick(0.1);
    // One tick leaves the request pending and the second completes it; the launches below are
    // given the same two ticks.
    EXPECT_FALSE(request.IsDone());
    ctx.Tick(0.1);
    ASSERT_TRUE(request.IsDone());
    EXPECT_EQ(request.Error(), ReviewErrorCode::None);
    ASSERT_TRUE(request.Info());
    ReviewOperation launch = client.LaunchReviewFlow(*request.Info());
    ctx.Tick(0.1);
    ctx.Tick(0.1);
    ASSERT_TRUE(launch.IsDone());
    EXPECT_EQ(launch.Error(), ReviewErrorCode::None);
    // Reuses the info already spent on the first launch. The refusal arrives through the operation
    // after the ticks, not from the call itself.
    ReviewOperation again = client.LaunchReviewFlow(*request.Info());
    ctx.Tick(0.1);
    ctx.Tick(0.1);
    EXPECT_EQ(again.Error(), ReviewErrorCode::InvalidRequest) << "a token launches one flow";
    std::vector<std::string> calls;
    for (const auto& r : services.review.recorder.TakeRecords()) calls.push_back(r["call"]);
    // The refused second launch still leaves both a launchReviewFlow and a launchCompleted record,
    // hence six entries rather than five.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"requestReviewFlow", "requestCompleted", "launchReviewFlow", "launchCompleted", "launchReviewFlow",
                                        "launchCompleted"}));
}

TEST_F(ServicesFixture, AReviewRequestCanBeMadeToFail) {
    services.review.requestFailure = ReviewErrorCode::ServiceUnavailable;
    // The client is a temporary destroyed at the end of this statement, so the operation has to
    // complete without it.
    ReviewOperation request = ReviewClient(services.review).RequestReviewFlow();
    ctx.Tick(0.1);
    ctx.Tick(0.1);
    ASSERT_TRUE(request.IsDone());
    EXPECT_EQ(request.Error(), ReviewErrorCode::ServiceUnavailable);
    // A failed request carries no info, so callers must test Info() before dereferencing it.
    EXPECT_FALSE(request.Info());
}

TEST_F(ServicesFixture, SocialInitialisationReportsItsOutcomeOnALaterFrame) {
    int completions = 0;
    services.social.failInitialization = true;
    services.social.Initialize([&] { ++completions; });
    EXPECT_EQ(completions, 0);
    ctx.Tick(0.1);
    // The callback runs after a failure too. It means finished, not succeeded, so the caller has
    // to ask IsInitialized() for the outcome.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(services.social.IsInitialized());
    const auto records = services.social.recorder.TakeRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]["call"], "initialized");
    EXPECT_EQ(records[1]["ok"], false);
}

}  // namespace
