// tests/engine/persistence/PreferenceStoreTests.cpp
// Behaviour of the preference stores: the shared table for both kinds, then the on-disk store's recovery paths.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/persistence/PreferenceStore.h"
#include "engine/persistence/SqlitePreferenceStore.h"
#include "tests/support/CapturedLog.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "prefstore-XXXXXX").string();
        // mkdtemp replaces the six X characters inside the buffer it is given, so it needs a
        // writable string and the finished name ends up in pattern. If no folder can be made,
        // _path stays empty.
        if (mkdtemp(pattern.data())) _path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // Owner rights are added back first, since a folder that cannot be written or entered
        // cannot be emptied. This touches the top folder alone; a test that locks a folder inside
        // restores it itself. Both calls take an error_code, so a failure here does not throw out
        // of the destructor.
        fs::permissions(_path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(_path, ec);
    }
    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

// A file that is missing or cannot be opened gives an empty string, not an error. The
// unreadable-file test relies on this to find out whether a -wal file was there.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL through a plain connection, as an outside tool would.
void RawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // SQLite allocates the message, so it must go back through sqlite3_free, which accepts the
    // null left by a successful run. The check is an EXPECT so that the connection is still closed
    // when the SQL fails.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Files in dir whose names start with prefix, sorted.
std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match at the very start only, which makes this a
        // starts-with test. The full path is kept, so callers can read the file directly.
        if (name.rfind(prefix, 0) == 0) names.push_back(entry.path().string());
    }
    // Directory order is unspecified. Sorting also puts a file ahead of the same name with a
    // suffix, so a side file comes before its own -wal.
    std::sort(names.begin(), names.end());
    return names;
}

// Equal as stored: reals by bits, so NaN and -0 count.
bool SameStored(const PrefValue& a, const PrefValue& b) {
    // The kinds must agree before the doubles are compared, because std::get<double>(b) throws
    // when b holds something else.
    if (a.index() != b.index()) return false;
    // Plain == would be wrong both ways for reals: NaN never equals itself, and -0.0 equals 0.0
    // although their sign bits differ.
    if (const double* d = std::get_if<double>(&a))
        return std::bit_cast<std::uint64_t>(*d) == std::bit_cast<std::uint64_t>(std::get<double>(b));
    return a == b;
}

struct StoreKind {
    const char* name;
    bool onDisk;
};

// Runs the same expectations against both kinds of store. Tests go through the PreferenceStore
// interface and call Reopen where the on-disk kind should prove that the file, not the object's
// memory, holds the values.
class PreferenceStoreBehaviour : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        _path = _dir.Path() + "/p.db";
        _store = Make();
        ASSERT_NE(_store, nullptr);
    }

    // The path is the same on each call, so a second call on the on-disk kind opens the file the
    // first one left. Open can return null, which is why the callers assert on the result.
    std::unique_ptr<PreferenceStore> Make() {
        if (GetParam().onDisk) return SqlitePreferenceStore::Open(_path);
        return std::make_unique<MemoryPreferenceStore>();
    }

    // Starts again from what was committed; an in-memory store has nothing else to start from, so it stays.
    void Reopen() {
        if (!GetParam().onDisk) return;
        // The old store has to be gone before the new one opens. Assigning Make() directly would
        // open the second connection while the first still held its own, and the old store would
        // close after the new one had already read the file.
        _store.reset();
        _store = Make();
        ASSERT_NE(_store, nullptr);
    }

    // Members are destroyed in reverse order, so the store closes its file first, then the folder
    // is deleted, and the log capture ends last. Keep _store below _dir, and _log on top.
    CapturedLog _log;
    TempDir _dir;
    std::string _path;
    std::unique_ptr<PreferenceStore> _store;
};

TEST_P(PreferenceStoreBehaviour, AbsentKeysReadAsNothing) {
    EXPECT_FALSE(_store->Get("MoneyCount").has_value());
    EXPECT_FALSE(_store->GetInt("MoneyCount").has_value());
    EXPECT_FALSE(_store->GetFloat("MoneyCount").has_value());
    EXPECT_FALSE(_store->GetString("MoneyCount").has_value());
    EXPECT_FALSE(_store->HasKey("MoneyCount"));
    // The reads above must not leave a trace: asking for an absent key neither creates it nor
    // counts as a change.
    EXPECT_TRUE(_store->Keys().empty());
    EXPECT_FALSE(_store->HasPendingChanges());
}

TEST_P(PreferenceStoreBehaviour, EveryTypeRoundTripsThroughCommitAndReopen) {
    // Values at the edges of each type. The text with a NUL is built with an explicit length of 3,
    // as the constructor without one would stop after "a". SQLite turns a NaN into NULL, so the
    // on-disk store must rebuild that value from the type kept beside it.
    const std::vector<std::pair<std::string, PrefValue>> cases = {
        {"IntZero", std::int32_t{0}},
        {"IntMax", std::numeric_limits<std::int32_t>::max()},
        {"IntMin", std::numeric_limits<std::int32_t>::min()},
        {"Float", 1.5},
        {"FloatNegativeZero", -0.0},
        {"FloatInfinity", -std::numeric_limits<double>::infinity()},
        {"FloatNaN", std::numeric_limits<double>::quiet_NaN()},
        {"FloatTiny", std::numeric_limits<double>::denorm_min()},
        // Every bit of a double: one more than a float can tell from 40000000, a price past 2^37, a tenth.
        {"FloatPastAFloat", 40000001.0},
        {"FloatLargePrice", 245123124781.0},
        {"FloatTenth", 0.1},
        {"FloatLargest", std::numeric_limits<double>::max()},
        {"TextEmpty", std::string()},
        {"TextUnicode", std::string("M\xC3\xBCnzen \xF0\x9F\xAA\x99")},
        {"TextWithNul", std::string("a\0b", 3)},
        {"TextLong", std::string(20000, 'x')},
        {"", std::string("the empty key")},
        {"Key With Spaces", std::int32_t{7}},
    };
    for (const auto& [key, value] : cases) _store->Set(key, value);
    // Pass 0 reads the values before they are committed, and the commit and reopen at its end make
    // pass 1 read them from the file. Pass 1 ends with a commit that has nothing to write, and the
    // key count below is taken after that second reopen.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [key, value] : cases) {
            SCOPED_TRACE(pass == 0 ? "before commit: " + key : "after reopen: " + key);
            std::optional<PrefValue> read = _store->Get(key);
            ASSERT_TRUE(read.has_value());
            EXPECT_TRUE(SameStored(*read, value));
            // Taken together, these three checks demand that exactly one typed getter answers for
            // a key, the one matching the kind that was written.
            EXPECT_EQ(_store->GetInt(key).has_value(), std::holds_alternative<std::int32_t>(value));
            EXPECT_EQ(_store->GetFloat(key).has_value(), std::holds_alternative<double>(value));
            EXPECT_EQ(_store->GetString(key).has_value(), std::holds_alternative<std::string>(value));
        }
        _store->Commit();
        Reopen();
    }
    EXPECT_EQ(_store->Keys().size(), cases.size());
    EXPECT_EQ(_log.Errors(), 0);
}

TEST_P(PreferenceStoreBehaviour, ReadingAsAnotherTypeGivesNothing) {
    _store->SetInt("Level", 3);
    _store->SetFloat("MoneyCount", 2.5f);
    _store->SetString("Name", "mill");
    EXPECT_EQ(_store->GetInt("Level"), 3);
    // No conversion takes place, not even the harmless-looking one from the integer 3 to 3.0.
    EXPECT_FALSE(_store->GetFloat("Level").has_value());
    EXPECT_FALSE(_store->GetString("Level").has_value());
    EXPECT_FALSE(_store->GetInt("MoneyCount").has_value());
    EXPECT_FALSE(_store->GetString("MoneyCount").has_value());
    EXPECT_FALSE(_store->GetInt("Name").has_value());
    EXPECT_FALSE(_store->GetFloat("Name").has_value());
}

TEST_P(PreferenceStoreBehaviour, WritingAnotherTypeReplacesTheKey) {
    _store->SetInt("Slot", 1);
    // The integer is committed first so that the text has to replace a row already in the file,
    // with a different type code. The single entry in Keys() at the end shows it was replaced and
    // not added beside the old one.
    _store->Commit();
    _store->SetString("Slot", "now text");
    EXPECT_FALSE(_store->GetInt("Slot").has_value());
    _store->Commit();
    Reopen();
    EXPECT_EQ(_store->GetString("Slot"), "now text");
    EXPECT_FALSE(_store->GetInt("Slot").has_value());
    EXPECT_EQ(_store->Keys(), std::vector<std::string>{"Slot"});
}

TEST_P(PreferenceStoreBehaviour, WritesAreReadableAtOnceAndPendingUntilCommit) {
    _store->SetFloat("MoneyCount", 10.0f);
    EXPECT_EQ(_store->GetFloat("MoneyCount"), 10.0f);
    EXPECT_TRUE(_store->HasPendingChanges());
    _store->SetFloat("MoneyCount", 12.0f);
    EXPECT_EQ(_store->GetFloat("MoneyCount"), 12.0f);
    _store->Commit();
    EXPECT_FALSE(_store->HasPendingChanges());
    _store->SetFloat("MoneyCount", 12.0f);
    EXPECT_FALSE(_store->HasPendingChanges()) << "writing the stored value again is no change";
    // Nothing is pending at this point, so Flush has no new value to write; the one committed
    // earlier must still be there after the reopen.
    _store->Flush();
    Reopen();
    EXPECT_EQ(_store->GetFloat("MoneyCount"), 12.0f);
}

TEST_P(PreferenceStoreBehaviour, KeysAreCaseSensitiveAndListedSorted) {
    _store->SetInt("money", 1);
    _store->SetInt("Money", 2);
    _store->SetInt("b", 3);
    _store->SetInt("A", 4);
    _store->Commit();
    Reopen();
    EXPECT_EQ(_store->GetInt("money"), 1);
    EXPECT_EQ(_store->GetInt("Money"), 2);
    EXPECT_FALSE(_store->HasKey("MONEY"));
    // The order is by byte value, not alphabetical: 'A' is 65, 'M' 77, 'b' 98 and 'm' 109, so the
    // capitals come before both lower-case keys.
    EXPECT_EQ(_store->Keys(), (std::vector<std::string>{"A", "Money", "b", "money"}));
}

TEST_P(PreferenceStoreBehaviour, DeletedKeysStayDeletedAndCanBeWrittenAgain) {
    _store->SetInt("Gone", 1);
    _store->SetInt("Back", 1);
    _store->SetInt("Kept", 1);
    _store->Commit();
    // One batch mixes three cases: a plain delete, a delete followed by a write of another type to
    // the same key, and a delete of a key that never existed. For "Back" the later write must win,
    // so the order of operations on one key matters within a batch.
    _store->DeleteKey("Gone");
    _store->DeleteKey("Back");
    _store->SetString("Back", "again");
    _store->DeleteKey("NeverThere");
    EXPECT_FALSE(_store->HasKey("Gone"));
    EXPECT_TRUE(_store->HasPendingChanges());
    _store->Commit();
    Reopen();
    EXPECT_EQ(_store->Keys(), (std::vector<std::string>{"Back", "Kept"}));
    EXPECT_EQ(_store->GetString("Back"), "again");
}

TEST_P(PreferenceStoreBehaviour, AReaderRememberingAKeyStillSeesEveryWriteDeleteAndOtherStore) {
    // A single memo is passed to all the lookups below, so whatever it remembers from one step is
    // out of date at the next. Each step changes the store in a different way and expects the same
    // answer a lookup without the memo would give.
    PreferenceStore::KeyMemo memo;
    EXPECT_EQ(_store->GetInt("Level", memo), std::nullopt);
    _store->SetInt("Level", 3);  // added after the memo said absent
    EXPECT_EQ(_store->GetInt("Level", memo), 3);
    _store->SetInt("Level", 4);
    EXPECT_EQ(_store->GetInt("Level", memo), 4);
    _store->SetFloat("Level", 2.5f);  // another type in the same place
    EXPECT_EQ(_store->GetInt("Level", memo), std::nullopt);
    EXPECT_EQ(_store->GetFloat("Level", memo), 2.5f);
    for (int i = 0; i < 100; ++i) _store->SetInt("Other" + std::to_string(i), i);  // the map grows around it
    EXPECT_EQ(_store->GetFloat("Level", memo), 2.5f);
    _store->DeleteKey("Level");
    EXPECT_EQ(_store->GetFloat("Level", memo), std::nullopt);
    MemoryPreferenceStore other;
    other.SetFloat("Level", 9.f);
    EXPECT_EQ(other.GetFloat("Level", memo), 9.f) << "a memo from one store means nothing in another";
    // Going back to the first store after the memo was used with another one must work as well,
    // and must not return the 9 read there.
    _store->SetFloat("Level", 1.f);
    EXPECT_EQ(_store->GetFloat("Level", memo), 1.f);
}

// Writes down every call it gets, with what the store reads at that moment.
class RecordingObserver final : public PreferenceCommitObserver {
public:
    struct Call {
        std::string stage;  // "committing", "saved" or "failed"
        std::optional<std::int32_t> frame;
        bool pending;
    };
    void OnCommitting(const PreferenceStore& store) override {
        // The values are copied at the time of the call. Checking the store afterwards could not
        // tell what an observer was able to read between the two stages.
        calls.push_back({"committing", store.GetInt("Frame"), store.HasPendingChanges()});
    }
    void OnCommitted(const PreferenceStore& store, bool saved) override {
        calls.push_back({saved ? "saved" : "failed", store.GetInt("Frame"), store.HasPendingChanges()});
    }
    std::vector<Call> calls;
};

TEST_P(PreferenceStoreBehaviour, AnObserverSeesEachBatchJustBeforeAndAfterItIsWritten) {
    RecordingObserver observer;
    _store->SetCommitObserver(&observer);
    _store->SetInt("Frame", 1);
    _store->Commit();
    _store->Commit();  // nothing pending: no batch
    _store->DeleteKey("Frame");
    _store->Commit();
    // Two commits had something to write and each gives a pair of calls, so 2 x 2 = 4. Calls 0 and
    // 1 belong to the write, 2 and 3 to the delete, where the key already reads as absent before
    // the batch is saved.
    ASSERT_EQ(observer.calls.size(), 4u);
    EXPECT_EQ(observer.calls[0].stage, "committing");
    EXPECT_EQ(observer.calls[0].frame, 1) << "the store already reads as the batch will leave it";
    EXPECT_TRUE(observer.calls[0].pending);
    EXPECT_EQ(observer.calls[1].stage, "saved");
    EXPECT_FALSE(observer.calls[1].pending);
    EXPECT_EQ(observer.calls[2].stage, "committing");
    EXPECT_EQ(observer.calls[2].frame, std::nullopt);
    EXPECT_EQ(observer.calls[3].stage, "saved");

    // The fixture's store outlives this local observer, so it must be detached before the test
    // ends. The commit that follows has a real change to write, and the count staying at 4 shows
    // the observer is no longer called.
    _store->SetCommitObserver(nullptr);
    _store->SetInt("Frame", 2);
    _store->Commit();
    EXPECT_EQ(observer.calls.size(), 4u);
}

// The name becomes the last part of the test's name, for example
// BothStores/PreferenceStoreBehaviour.AbsentKeysReadAsNothing/Sqlite, so it may hold letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(BothStores, PreferenceStoreBehaviour, ::testing::Values(StoreKind{"Memory", false}, StoreKind{"Sqlite", true}),
                         [](const ::testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

class SqlitePreferenceStoreFile : public ::testing::Test {
protected:
    std::string Path() const { return _dir.Path() + "/p.db"; }
    // The prefix also matches a -wal file that was moved along with its database, so one breakage
    // can give two entries.
    std::vector<std::string> SideFiles() const { return FilesStartingWith(_dir.Path(), "p.db.broken-"); }

    CapturedLog _log;
    TempDir _dir;
};

TEST_F(SqlitePreferenceStoreFile, CreatesMissingFoldersAndNamesItsPath) {
    std::string path = _dir.Path() + "/save/profile/p.db";
    auto store = SqlitePreferenceStore::Open(path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Describe(), path);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(_log.Errors(), 0);
}

TEST_F(SqlitePreferenceStoreFile, ACrashKeepsCommittedChangesAndLosesOnlyUncommittedOnes) {
    // This store has to stay alive while the file is read again. Destroying a store writes its
    // pending changes, which MakeStore depends on, and that would save Frame 2 and MoneyCount and
    // spoil the imitation of a crash.
    auto running = SqlitePreferenceStore::Open(Path());
    ASSERT_NE(running, nullptr);
    running->SetInt("Frame", 1);
    running->SetString("CurrentCoins", "{\"coins\":1}");
    running->Commit();
    running->SetInt("Frame", 2);
    running->SetFloat("MoneyCount", 3.0f);

    // What a restart after a crash would find: only the file, read by a second connection.
    auto afterCrash = SqlitePreferenceStore::Open(Path());
    ASSERT_NE(afterCrash, nullptr);
    EXPECT_EQ(afterCrash->GetInt("Frame"), 1);
    EXPECT_EQ(afterCrash->GetString("CurrentCoins"), "{\"coins\":1}");
    EXPECT_FALSE(afterCrash->HasKey("MoneyCount"));
    EXPECT_TRUE(SideFiles().empty());
    EXPECT_EQ(_log.Errors(), 0);
}

TEST_F(SqlitePreferenceStoreFile, AZeroLengthFileOpensAsAFreshStore) {
    // SQLite accepts an empty file as a new database, so this is not a breakage: nothing is moved
    // aside and nothing is logged.
    WriteBytes(Path(), "");
    auto store = SqlitePreferenceStore::Open(Path());
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_TRUE(SideFiles().empty());
    EXPECT_EQ(_log.Errors(), 0);
}

// One way to spoil a file. make leaves the bad file at the given path, and name becomes part of
// the test's name.
struct UnreadableCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reason;  // a fragment of the logged reason
};

// A valid store at path holding a few keys of every type, closed so the file stands alone.
void MakeStore(const std::string& path, int keys) {
    // There is no Commit here: the store writes its pending changes when it is destroyed at the
    // end of the function. The asserts return from this helper only, so a caller has to check for
    // a fatal failure itself.
    auto store = SqlitePreferenceStore::Open(path);
    ASSERT_NE(store, nullptr);
    // The long values make the size of the file follow from the number of keys: 600 keys hold at
    // least 120,000 bytes of text. The letter cycles through the alphabet, so key 27 is filled
    // with 'b'.
    for (int i = 0; i < keys; ++i) store->SetString("Key" + std::to_string(i), std::string(200, 'a' + i % 26));
    store->SetInt("Level", 4);
    store->SetFloat("MoneyCount", 2.5f);
}

// WithParamInterface adds the parameter to a fixture that has none, so the file helpers are shared
// with the plain tests.
class SqlitePreferenceStoreUnreadable : public SqlitePreferenceStoreFile, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(SqlitePreferenceStoreUnreadable, IsMovedAsideWithOneErrorAndReplacedByAFreshStore) {
    GetParam().make(Path());
    // A failed ASSERT inside make leaves only that function; without this check the test would go
    // on with a file that was never spoiled.
    ASSERT_FALSE(HasFatalFailure());
    // The bytes must be taken before Open, which moves the file away and puts a new one in its
    // place. They are compared in full below, so setting a file aside must not alter it.
    const std::string original = ReadBytes(Path());
    const std::string originalWal = ReadBytes(Path() + "-wal");

    auto store = SqlitePreferenceStore::Open(Path());
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->Keys().empty());

    std::vector<std::string> sides = FilesStartingWith(_dir.Path(), "p.db.broken-");
    ASSERT_FALSE(sides.empty());
    // The list is sorted, so the first entry is the database itself and its -wal, if there is one,
    // follows.
    const std::string side = sides.front();
    EXPECT_EQ(ReadBytes(side), original);
    if (!originalWal.empty()) {
        EXPECT_EQ(ReadBytes(side + "-wal"), originalWal);
    }
    ASSERT_EQ(_log.Errors(), 1);
    EXPECT_EQ(_log.Capture().Count(Path() + " could not be read"), 1);
    EXPECT_TRUE(_log.Capture().Contains(side));
    EXPECT_TRUE(_log.Capture().Contains(GetParam().reason)) << _log.Capture().Lines().front().text;

    // The replacement must be a working store: the value is written on destruction and read back
    // by a new one. The error count staying at 1 shows that the second opening found nothing
    // wrong.
    store->SetInt("Level", 1);
    store.reset();
    store = SqlitePreferenceStore::Open(Path());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("Level"), 1);
    EXPECT_EQ(_log.Errors(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqlitePreferenceStoreUnreadable,
    ::testing::Values(UnreadableCase{"Garbage",
                                     [](const std::string& path) {
                                         std::string bytes;
                                         // Gives the same bytes on each run: 0, then 7919 % 251 =
                                         // 138, then 25, and so on. The first byte already differs
                                         // from the 'S' that starts an SQLite file.
                                         for (int i = 0; i < 3000; ++i) bytes.push_back(static_cast<char>((i * 7919) % 251));
                                         WriteBytes(path, bytes);
                                         // SQLite pairs a log with a database by name, so a log
                                         // left behind would sit beside the fresh store. It has to
                                         // move together with the file it belongs to.
                                         WriteBytes(path + "-wal", "not a log either");
                                     },
                                     "not a database"},
                      UnreadableCase{"TruncatedDatabase",
                                     [](const std::string& path) {
                                         MakeStore(path, 600);
                                         std::string bytes = ReadBytes(path);
                                         // Ensures the file spans several pages, so that half of
                                         // it still starts with a valid header. The damage then
                                         // shows as missing pages and not as a file of another
                                         // format.
                                         ASSERT_GT(bytes.size(), 16384u);
                                         WriteBytes(path, bytes.substr(0, bytes.size() / 2));
                                     },
                                     "malformed"},
                      UnreadableCase{"ForeignDatabase",
                                     [](const std::string& path) {
                                         // A healthy SQLite file, but with a different table and
                                         // no application_id set. It must be kept as it is, not
                                         // have the store's table added to it.
                                         RawExec(path,
                                                 "CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
                                     },
                                     "another program"},
                      UnreadableCase{"UnknownValueType",
                                     [](const std::string& path) {
                                         MakeStore(path, 2);
                                         RawExec(path, "UPDATE prefs SET type = 7 WHERE key = 'Level'");
                                     },
                                     "unknown type 7"},
                      UnreadableCase{"ValueNotMatchingItsType",
                                     [](const std::string& path) {
                                         MakeStore(path, 2);
                                         // The row still carries the integer type code while its
                                         // value is now text, so the code and the value have to be
                                         // checked against each other.
                                         RawExec(path, "UPDATE prefs SET value = 'four' WHERE key = 'Level'");
                                     },
                                     "does not match its type"},
                      UnreadableCase{"NewerFormat",
                                     [](const std::string& path) {
                                         MakeStore(path, 2);
                                         RawExec(path, "PRAGMA user_version = 99");
                                     },
                                     "format version 99"}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.name); });

TEST_F(SqlitePreferenceStoreFile, EachBreakageGetsItsOwnSideFile) {
    WriteBytes(Path(), std::string(5000, 'A'));
    // The returned store is a temporary, destroyed at the end of this statement, so its file is
    // closed before the next line overwrites it with the second kind of garbage.
    ASSERT_NE(SqlitePreferenceStore::Open(Path()), nullptr);
    WriteBytes(Path(), std::string(5000, 'B'));
    ASSERT_NE(SqlitePreferenceStore::Open(Path()), nullptr);

    std::vector<std::string> contents;
    for (const std::string& side : SideFiles()) contents.push_back(ReadBytes(side));
    // Sorted by content, so the test does not depend on how side files are named. A second
    // breakage overwriting the first would leave one entry here instead of two.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{std::string(5000, 'A'), std::string(5000, 'B')}));
    EXPECT_EQ(_log.Errors(), 2);
}

TEST_F(SqlitePreferenceStoreFile, APathUnderARegularFileGivesNoStoreAndOneError) {
    WriteBytes(_dir.Path() + "/file.txt", "x");
    // No folder can be created below a regular file, so Open fails before there is a database to
    // recover. The file in the way must keep its content.
    std::string path = _dir.Path() + "/file.txt/sub/p.db";
    EXPECT_EQ(SqlitePreferenceStore::Open(path), nullptr);
    EXPECT_EQ(_log.Errors(), 1);
    EXPECT_TRUE(_log.Capture().Contains(path));
    EXPECT_EQ(ReadBytes(_dir.Path() + "/file.txt"), "x");
}

TEST_F(SqlitePreferenceStoreFile, AnUnwritableFolderGivesNoStoreAndOneError) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
    std::string folder = _dir.Path() + "/locked";
    fs::create_directory(folder);
    // Read and execute let the owner list and enter the folder, but without write no file can be
    // created in it.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(SqlitePreferenceStore::Open(folder + "/p.db"), nullptr);
    EXPECT_EQ(_log.Errors(), 1);
    EXPECT_TRUE(_log.Capture().Contains(folder + "/p.db"));
    fs::permissions(folder, fs::perms::owner_all);
}

TEST_F(SqlitePreferenceStoreFile, AFailedCommitKeepsItsChangesUntilTheNextCommitSucceeds) {
    auto store = SqlitePreferenceStore::Open(Path());
    ASSERT_NE(store, nullptr);
    store->SetInt("Frame", 1);
    store->Commit();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
    // Takes the write lock through a second connection, so the store's commits fail until the
    // ROLLBACK below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    store->SetInt("Frame", 2);
    store->Commit();
    EXPECT_TRUE(store->HasPendingChanges());
    // A change made during the failure joins the batch still waiting. Three commits fail in all,
    // and the unsaved Frame stays readable as 2 from memory.
    store->SetFloat("MoneyCount", 5.0f);
    store->Commit();
    store->Commit();
    EXPECT_TRUE(store->HasPendingChanges());
    EXPECT_EQ(store->GetInt("Frame"), 2);
    EXPECT_EQ(_log.Errors(), 1) << "one error per failure streak, not per commit";
    EXPECT_TRUE(_log.Capture().Contains("locked"));

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    store->Commit();
    EXPECT_FALSE(store->HasPendingChanges());

    // A separate store reads the file, so both values must really have been written: the one from
    // before the first failure and the one added during it.
    auto reader = SqlitePreferenceStore::Open(Path());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetInt("Frame"), 2);
    EXPECT_EQ(reader->GetFloat("MoneyCount"), 5.0f);
    EXPECT_EQ(_log.Errors(), 1);
}

TEST_F(SqlitePreferenceStoreFile, AnObserverIsToldThatAFailedBatchStaysPending) {
    auto store = SqlitePreferenceStore::Open(Path());
    ASSERT_NE(store, nullptr);
    RecordingObserver observer;
    store->SetCommitObserver(&observer);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetInt("Frame", 7);
    store->Commit();
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    store->Commit();

    // The failed attempt gives calls 0 and 1, the retry calls 2 and 3. Frame still reads 7 at the
    // retry although nothing was set again.
    ASSERT_EQ(observer.calls.size(), 4u);
    EXPECT_EQ(observer.calls[1].stage, "failed");
    EXPECT_TRUE(observer.calls[1].pending);
    EXPECT_EQ(observer.calls[2].stage, "committing");
    EXPECT_EQ(observer.calls[2].frame, 7);
    EXPECT_EQ(observer.calls[3].stage, "saved");
    EXPECT_FALSE(observer.calls[3].pending);
    // The observer is declared after the store and so is destroyed before it. Detaching it here
    // keeps the store from holding a pointer to a dead object while it closes.
    store->SetCommitObserver(nullptr);
}

// A store file as the game wrote it while real numbers were 32-bit floats: the same table, stamp and
// type code, each value bound as the float widened to a double, a NaN as NULL.
void WriteFloatEraStore(const std::string& path, const std::vector<std::pair<std::string, float>>& reals) {
    // The value column has no declared type, so SQLite keeps each value in the kind it was bound
    // with. The two rows show the codes for the other kinds: 1 for an integer and 3 for text.
    // Without the application_id the file would count as another program's and be moved aside.
    RawExec(path,
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
            "PRAGMA application_id=1397575750; PRAGMA user_version=1;"
            "INSERT INTO prefs VALUES('AddCoinUpgrade', 1, 38), ('CurrentCoins', 3, '{ \"coinIds\" : [0,0,1] }');");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO prefs(key, type, value) VALUES(?1, 2, ?2)", -1, &insert, nullptr), SQLITE_OK);
    for (const auto& [key, value] : reals) {
        // SQLITE_TRANSIENT makes SQLite take its own copy of the key. Resetting the statement does
        // not clear its bindings, but both are bound anew for each row.
        sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (std::isnan(value)) sqlite3_bind_null(insert, 2);
        else sqlite3_bind_double(insert, 2, value);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << key;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// What the file holds for one key, read through a plain connection: its type code, SQLite's own kind
// of the value, and the value.
struct RawRow {
    sqlite3_int64 type = -1;
    std::string kind;
    double value = 0;
};
// When there is no such row the result keeps type -1 and an empty kind, so the callers'
// comparisons fail instead of passing by chance.
RawRow ReadRaw(const std::string& path, const char* key) {
    RawRow row;
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return row;
    sqlite3_stmt* select = nullptr;
    // typeof is asked for separately because sqlite3_column_double converts: an integer 40000001
    // would read back as the same double and hide that the kind had changed.
    if (sqlite3_prepare_v2(db, "SELECT type, typeof(value), value FROM prefs WHERE key = ?1", -1, &select, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(select, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(select) == SQLITE_ROW) {
            row.type = sqlite3_column_int64(select, 0);
            // The text belongs to the statement and is gone once that is finalized, so it is
            // copied into the row here.
            row.kind = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            row.value = sqlite3_column_double(select, 2);
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return row;
}

TEST_F(SqlitePreferenceStoreFile, AFileWrittenWhenRealsWereFloatsReadsTheSameAndKeepsItsKinds) {
    const std::vector<std::pair<std::string, float>> reals = {
        {"MoneyCount", 16777218.0f}, {"PlayerRaceProgress", 1234.567f}, {"Ratio", 7.46f},
        {"Largest", 3.4028235e38f},  {"NegativeZero", -0.0f},           {"NotANumber", NAN},
    };
    WriteFloatEraStore(Path(), reals);
    {
        // The inner block destroys the store before the raw reads below. That writes the two new
        // values, for which there is no Commit, and closes the file.
        auto store = SqlitePreferenceStore::Open(Path());
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(SideFiles().empty()) << "read in place, not moved aside";
        for (const auto& [key, value] : reals) {
            const std::optional<PrefValue> read = store->Get(key);
            ASSERT_TRUE(read.has_value()) << key;
            // Widening a float is exact, but the result is not the decimal that was typed: 7.46f
            // becomes about 7.46000004. The store must return that value and not a rounded 7.46.
            EXPECT_TRUE(SameStored(*read, PrefValue(static_cast<double>(value)))) << key << ": the float's exact value, nothing added";
        }
        EXPECT_EQ(store->GetInt("AddCoinUpgrade"), 38);
        EXPECT_EQ(store->GetString("CurrentCoins"), "{ \"coinIds\" : [0,0,1] }");
        // Both new values need a full double. Near 40 million, floats are 4 apart, so 40000001
        // would become 40000000; near 245 billion they are 16384 apart, and the half would be
        // lost.
        store->SetFloat("MoneyCount", 40000001.0);
        store->SetFloat("PlayerRaceProgress", 245123124780.5);
    }
    for (const char* key : {"MoneyCount", "PlayerRaceProgress"}) {
        const RawRow row = ReadRaw(Path(), key);
        EXPECT_EQ(row.type, 2) << key << " is still a real-number key";
        EXPECT_EQ(row.kind, "real") << key;
    }
    EXPECT_EQ(ReadRaw(Path(), "MoneyCount").value, 40000001.0);
    EXPECT_EQ(ReadRaw(Path(), "PlayerRaceProgress").value, 245123124780.5);
    // The stamp and the format version are untouched: the file opens again as the game's own.
    auto again = SqlitePreferenceStore::Open(Path());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetFloat("MoneyCount"), 40000001.0);
    EXPECT_TRUE(SideFiles().empty());
    EXPECT_EQ(_log.Errors(), 0);
}

}  // namespace
