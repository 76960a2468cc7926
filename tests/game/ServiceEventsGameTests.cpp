// The service stand-ins' events file beside a store on disk, over many sessions of the real game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ServiceEventFile.h"
#include "tests/support/TempAssets.h"
#include "tests/support/TestGame.h"

namespace {

namespace fs = std::filesystem;

// Fills the file with marked lines until the next few records of a session no longer fit.
void FillAlmostFull(const std::string& file, int mark) {
    const std::string line = "{\"filler\":" + std::to_string(mark) + "}\n";
    // A missing file counts as 0 bytes, because file_size would throw on a path that does not
    // exist.
    const std::uintmax_t size = fs::exists(file) ? fs::file_size(file) : 0;
    std::ofstream out(file, std::ios::app);
    // The total is counted by hand, as lines still in the stream's buffer do not show in the
    // file's size. With mark 1 a line is 13 bytes, so the loop stops with 65 to 77 bytes left
    // under the limit.
    for (std::uintmax_t bytes = size; bytes + line.size() + 64 < ServiceEventFile::kRotateBytes; bytes += line.size()) out << line;
}

bool Holds(const std::string& file, int mark) {
    std::ifstream in(file);
    const std::string wanted = "{\"filler\":" + std::to_string(mark) + "}";
    for (std::string line; std::getline(in, line);)
        if (line == wanted) return true;
    return false;
}

TEST(ServiceEventsGame, AFullFileIsRotatedAndOnlyTwoOldOnesAreKept) {
    TempAssets dir;
    GameOptions options = TestGame::Defaults();
    options.storePath = dir.Root() + "/prefs.db";
    const std::string events = *options.storePath + ".events.jsonl";
    // Session 1 pushes the lines marked 1 into ".1". Session 2 moves them on to ".2" and puts its
    // own in ".1". Session 3 shifts once more, which drops mark 1 and leaves 3 in ".1" and 2 in
    // ".2".
    for (int session = 1; session <= 3; ++session) {
        FillAlmostFull(events, session);
        TestGame game{options};
        ASSERT_TRUE(game.started) << game.startError;
        game.Advance(2);
        EXPECT_FALSE(game.log.Contains("Service events file"));
    }
    EXPECT_FALSE(Holds(events, 3)) << "the full file was moved aside before the last session wrote";
    EXPECT_GT(fs::file_size(events), 0u) << "the last session's records";
    EXPECT_TRUE(Holds(events + ".1", 3));
    EXPECT_TRUE(Holds(events + ".2", 2));
    EXPECT_FALSE(fs::exists(events + ".3"));
    for (int old = 1; old <= 2; ++old) EXPECT_FALSE(Holds(events + "." + std::to_string(old), 1)) << "the oldest is gone";
    for (const char* suffix : {"", ".1", ".2"}) EXPECT_LE(fs::file_size(events + suffix), ServiceEventFile::kRotateBytes) << suffix;
}

}  // namespace
