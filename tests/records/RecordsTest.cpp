// The loggers' records in process: the record's form, when a commit is made and what it
// says, the lock, damaged repositories, history, reading a record back, and backups
// turned into records.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "../support/TempDir.h"
#include "core/backup/Backups.h"
#include "core/model/Snapshot.h"
#include "core/records/Records.h"
#include "core/util/Text.h"
#include "RecordsSupport.h"

using namespace brennic;
using namespace recordstest;
namespace fs = std::filesystem;

namespace {

// Every test gets its own temporary folder, and the repository path lies inside it, so no test
// sees another's commits. Record writes through WriteRecord and Timeline reads the same root back,
// which lets a test compare what went in with what the history says.
class RecordsTest : public ::testing::Test {
protected:
    // The request only points at held and before, which is enough because WriteRecord runs before
    // this method returns. The defaults describe a plain retrieve with nothing read beforehand and
    // no unacknowledged lines, so a test spells out just what differs.
    RecordResult Record(const ConfigurationStore& held, RecordAction action = RecordAction::Retrieve,
                        std::time_t when = 0, const ConfigurationStore* before = nullptr,
                        std::vector<std::string> unacknowledged = {}) {
        RecordRequest r;
        r.action = action;
        r.held = &held;
        r.before = before;
        r.port = "/dev/ttyUSB0";
        r.host = "fieldlaptop";
        r.time = when;
        r.unacknowledged = std::move(unacknowledged);
        // A short limit, so that the test which holds the lock itself gets its failure after a
        // fraction of a second instead of stalling the run.
        r.lockWaitMilliseconds = 300;
        return WriteRecord(root, r);
    }
    // Entries come newest first: index 0 is the latest record and the last index the first one.
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    std::vector<RecordEntry> Timeline(const std::string& folder = "2405010042") {
        std::vector<RecordEntry> t;
        std::string error;
        EXPECT_TRUE(RecordTimeline(root, folder, t, error)) << error;
        return t;
    }

    // tmp must stay declared before root, since members are initialised in declaration order and
    // root asks tmp for its path.
    testsupport::TempDir tmp{"records"};
    std::string root = tmp.File("records");
};

// The fixtures hold their secrets as wide text while files and objects are bytes, so the needle is
// turned into UTF-8 first. An empty needle would be found in any text, so pass only secrets that
// are set.
bool Contains(const std::string& haystack, const std::wstring& needle) {
    return haystack.find(WideToUtf8(needle)) != std::string::npos;
}

}  // namespace

TEST(RecordForm, OneFieldPerLineNoSecretsNoClockNoPcSide) {
    ConfigurationStore s = Logger();
    s.Pc.PcComPort = L"/dev/ttyUSB7";
    s.Pc.DeviceModel = L"AquaLog";
    const std::string json = RecordJson(s);
    EXPECT_FALSE(Contains(json, kPin));
    EXPECT_FALSE(Contains(json, kPassword));
    const auto all = nlohmann::json::parse(json);
    // The mask still tells a secret that is there from one that is not: "(set)" against "(empty)".
    // That difference is what lets a later diff notice a cleared secret.
    EXPECT_EQ(all["ModemSettings"]["ModemPIN"], "(set)");
    EXPECT_EQ(all["ModemSettings"]["Password"], "(set)");
    EXPECT_EQ(all["ModemSettings"]["PasswordApn"], "(empty)");
    // An exact comparison of the whole object, so the serial port set above must be absent and the
    // device model is the one PC-side value that stays.
    EXPECT_EQ(all["PcLink"], (nlohmann::json{{"DeviceModel", "AquaLog"}}));
    EXPECT_FALSE(all["SystemSettings"].contains("LoggerClock"));
    EXPECT_FALSE(all.contains("SensorLibrary"));
    // One value per line, so that git's line diff is a field diff.
    for (const std::string& line : NonEmptyLines(json))
        EXPECT_LE(std::count(line.begin(), line.end(), ':'), 1) << line;
    // Stable: the same store gives the same bytes.
    EXPECT_EQ(json, RecordJson(s));
}

TEST(RecordForm, ChangedFieldsInDiffFormSecretsByNameOnly) {
    ConfigurationStore a = Logger(), b = Logger();
    b.System.LogInterval = 300;
    b.Modem.ModemPIN = kNewPin;
    b.System.LoggerClock.Hour = L"11";  // a reading, never a change
    // Only the copies are masked; a and b keep the plain values, which the four-argument call
    // below needs.
    ConfigurationStore ma = a, mb = b;
    MaskSecrets(ma);
    MaskSecrets(mb);
    // Both read "(set)": only the one who knows both values can name the change.
    EXPECT_EQ(ChangedFieldLines(ma, mb), (std::vector<std::string>{"SystemSettings.LogInterval: 60 -> 300"}));
    // The unmasked stores serve only to find out that the PIN differs. The resulting line names
    // the key and shows neither value, and it follows the ordinary field lines.
    EXPECT_EQ(ChangedFieldLines(ma, mb, &a, &b),
              (std::vector<std::string>{"SystemSettings.LogInterval: 60 -> 300", "ModemPIN changed"}));
    // Now the masked texts themselves differ, "(set)" against "(empty)", so the change is found
    // without the plain stores.
    b.Modem.ModemPIN.clear();
    mb = b;
    MaskSecrets(mb);
    EXPECT_EQ(ChangedFieldLines(ma, mb).back(), "ModemPIN changed");
}

TEST(RecordForm, MessageHeadlineReadsBackAndCannotBeForged) {
    RecordMessageParts p;
    p.serial = "2405010042";
    // Left as it is, the line break would end the first line early, and the rest of the name would
    // read as message text of its own. RecordMessage turns it into a space, so the real action,
    // host and port still close the first line.
    p.name = "RIVER7\nforged 1: retrieve on x via y";
    p.action = RecordAction::Send;
    p.partial = true;
    p.host = "laptop";
    p.port = "/dev/ttyUSB0";
    p.changes = {"SystemSettings.LogInterval: 60 -> 300"};
    p.unacknowledged = {"ModemPIN", "LogInterval"};
    p.heldBefore = "abc123";
    const std::string m = RecordMessage(p);
    EXPECT_EQ(m.substr(0, m.find('\n')),
              "2405010042 RIVER7 forged 1: retrieve on x via y: send (partial) on laptop via /dev/ttyUSB0");
    // The changes are read out of the message text again, so the writer and this reader must agree
    // on how the lines are marked.
    EXPECT_EQ(RecordChangeLines(m), p.changes);
    EXPECT_NE(m.find("Unacknowledged: ModemPIN, LogInterval\n"), std::string::npos);
    RecordHeadline h;
    ASSERT_TRUE(ParseRecordHeadline("2405010042 RIVER7: set-default on lab via COM1", h));
    EXPECT_EQ(h.serial, "2405010042");
    EXPECT_EQ(h.name, "RIVER7");
    EXPECT_EQ(h.action, "set-default");
    EXPECT_EQ(h.host, "lab");
    EXPECT_EQ(h.port, "COM1");
    EXPECT_FALSE(ParseRecordHeadline("Join the records of two computers", h));
    // Only the first word of each line is kept, so "AIN3 M=1" yields AIN3. The line break at the
    // end must not produce an empty fourth key.
    EXPECT_EQ(UnacknowledgedKeys("LogInterval 60\r\nModemPIN\r\nAIN3 M=1\r\n"),
              (std::vector<std::string>{"LogInterval", "ModemPIN", "AIN3"}));
}

TEST_F(RecordsTest, FirstRecordThenOnlyChangesMakeCommits) {
    ConfigurationStore s = Logger();
    RecordResult first = Record(s);
    ASSERT_EQ(first.status, RecordResult::Status::Recorded) << first.error;
    EXPECT_EQ(first.folder, "2405010042");
    EXPECT_TRUE(fs::is_regular_file(fs::path(root) / "2405010042" / "configuration.json"));

    // The same configuration read again, the clock moved on: no commit.
    s.System.LoggerClock.Hour = L"17";
    EXPECT_EQ(Record(s).status, RecordResult::Status::Unchanged);
    EXPECT_EQ(CommitCount(root), 1u);

    s.System.LogInterval = 300;
    // The store counts channels from 0 and the record from 1, so Analog[2] appears below as
    // AnalogChannel[3]. It is also listed ahead of LogInterval although it was set later: the
    // order is not that of the assignments.
    s.Analog[2].Measure = 1;
    RecordResult second = Record(s, RecordAction::SetDefault);
    ASSERT_EQ(second.status, RecordResult::Status::Recorded) << second.error;
    EXPECT_EQ(CommitCount(root), 2u);

    const auto t = Timeline();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].commit, second.commit);
    EXPECT_EQ(t[0].action, "set-default");
    EXPECT_EQ(t[0].host, "fieldlaptop");
    EXPECT_EQ(t[0].port, "/dev/ttyUSB0");
    EXPECT_EQ(t[0].summary, "2405010042 RIVER7: set-default on fieldlaptop via /dev/ttyUSB0");
    EXPECT_EQ(t[0].changes,
              (std::vector<std::string>{"AnalogChannel[3].Measure: 0 -> 1", "SystemSettings.LogInterval: 60 -> 300"}));
    EXPECT_EQ(t[1].action, "retrieve");
    // The first record has no predecessor to be compared with, so its list of changes is empty
    // rather than naming every field.
    EXPECT_TRUE(t[1].changes.empty());
}

TEST_F(RecordsTest, AuthorIsTheGitIdentityElseLoginAtHost) {
    ConfigurationStore s = Logger();
    ASSERT_EQ(Record(s).status, RecordResult::Status::Recorded);
    const auto fallback = Timeline().at(0);
    EXPECT_EQ(fallback.email, fallback.author + "@" + RecordHostName());

    // The repository's config exists only once the first record has been made, so the identity
    // cannot be added earlier. Append mode keeps the settings already in it.
    std::ofstream(fs::path(root) / ".git" / "config", std::ios::app)
        << "[user]\n\tname = Ada Field\n\temail = ada@water.example\n";
    // Without a changed field the next call would be Unchanged, and the newest entry would still
    // be the one with the fallback author.
    s.System.Name = L"LAKE";
    ASSERT_EQ(Record(s).status, RecordResult::Status::Recorded);
    const auto named = Timeline().at(0);
    EXPECT_EQ(named.author, "Ada Field");
    EXPECT_EQ(named.email, "ada@water.example");
}

TEST_F(RecordsTest, SendIsRecordedUnderTheSerialReadBeforeWithItsSecretsNamedOnly) {
    ConfigurationStore before = Logger();
    ASSERT_EQ(Record(before).status, RecordResult::Status::Recorded);
    // A configuration from a file: another serial number (or none), a new PIN.
    ConfigurationStore sent = Logger(L"", L"RIVER7");
    sent.Modem.ModemPIN = kNewPin;
    sent.System.LogInterval = 900;
    // The sent store has no serial number of its own, so the folder must come from the store read
    // before. The one unacknowledged key is what turns the action into "send (partial)".
    RecordResult r = Record(sent, RecordAction::Send, 0, &before, {"LogInterval"});
    ASSERT_EQ(r.status, RecordResult::Status::Recorded) << r.error;
    EXPECT_EQ(r.folder, "2405010042");
    const auto t = Timeline();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].action, "send (partial)");
    EXPECT_EQ(t[0].changes,
              (std::vector<std::string>{"SystemSettings.LogInterval: 60 -> 900", "ModemPIN changed"}));

    std::string message;
    // The timeline entry does not carry these two message lines, so the commit is looked up among
    // the raw objects by its action. If none matches, message stays empty and both checks below
    // fail.
    for (const auto& object : AllObjects(root))
        if (object.find("send (partial)") != std::string::npos) message = object;
    EXPECT_NE(message.find("Unacknowledged: LogInterval\n"), std::string::npos) << message;
    EXPECT_NE(message.find("Held before: " + t[1].commit.substr(0, 12)), std::string::npos) << message;
}

TEST_F(RecordsTest, NoSecretInAnyObjectOrFile) {
    ConfigurationStore s = Logger();
    ASSERT_EQ(Record(s).status, RecordResult::Status::Recorded);
    ConfigurationStore sent = s;
    sent.Modem.ModemPIN = kNewPin;
    // Together with the new PIN this covers both ways a secret can change, replaced and removed;
    // neither the old nor the new value may reach the repository.
    sent.Modem.Password.clear();
    ASSERT_EQ(Record(sent, RecordAction::Send, 0, &s).status, RecordResult::Status::Recorded);
    ConfigurationStore other = Logger(L"2405010043", L"LAKE");
    ASSERT_EQ(Record(other).status, RecordResult::Status::Recorded);
    ImportResult imported = ImportBackups(root, "");
    EXPECT_TRUE(imported.error.empty()) << imported.error;

    const auto objects = AllObjects(root);
    // The lower bound also keeps the loops from passing on an empty list: three commits with at
    // least one tree and one blob each make nine.
    ASSERT_GE(objects.size(), 9u);  // three commits, their trees and blobs
    for (const auto& object : objects)
        for (const std::wstring& secret : {kPin, kPassword, kNewPin})
            EXPECT_FALSE(Contains(object, secret)) << object;
    // The files need a pass of their own: git stores objects compressed, so a search of the raw
    // bytes cannot stand in for the search of the objects, and the objects do not include the
    // working files.
    for (const auto& [path, bytes] : AllFiles(root))
        for (const std::wstring& secret : {kPin, kPassword, kNewPin})
            EXPECT_FALSE(Contains(bytes, secret)) << path;
}

TEST_F(RecordsTest, SeveralLoggersAtOnceEachGetTheirCommit) {
    std::vector<std::thread> threads;
    std::vector<RecordResult> results(8);
    // The vector has its full size before the threads start and each thread writes only its own
    // element, so the results need no lock. i is captured by value because the loop goes on
    // changing it.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            ConfigurationStore s = Logger(L"24050100" + std::to_wstring(10 + i));
            RecordRequest r;
            // The lock wait keeps its default here instead of the fixture's 300 ms, since eight
            // writers queue for one repository and the last has to wait for the others.
            r.held = &s;
            r.port = "/dev/ttyUSB" + std::to_string(i);
            results[i] = WriteRecord(root, r);
        });
    for (auto& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(r.status, RecordResult::Status::Recorded) << r.error;
    EXPECT_EQ(CommitCount(root), 8u);
    std::vector<RecordedLogger> loggers;
    std::string error;
    ASSERT_TRUE(ListRecordedLoggers(root, loggers, error)) << error;
    ASSERT_EQ(loggers.size(), 8u);
    for (const auto& l : loggers) {
        EXPECT_EQ(l.records, 1u) << l.folder;
        EXPECT_EQ(l.name, "RIVER7");
    }
}

TEST_F(RecordsTest, LockedOrDamagedRepositoryFailsWithAReasonAndChangesNothing) {
    ConfigurationStore s = Logger();
    ASSERT_EQ(Record(s).status, RecordResult::Status::Recorded);
    s.System.LogInterval = 120;
    {
        // The lock is taken on the repository folder itself. flock ties it to this open of the
        // folder, so another open of it in the same process is refused, and the test can play the
        // part of a second program.
        const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        RecordResult locked = Record(s);
        ::close(fd);
        EXPECT_EQ(locked.status, RecordResult::Status::Failed);
        EXPECT_NE(locked.error.find("locked"), std::string::npos) << locked.error;
        EXPECT_EQ(RecordFailureLine(locked), "the record was not written: " + locked.error);
    }
    // The descriptor is closed by now, which released the lock; the failed attempt must not have
    // left a commit behind.
    EXPECT_EQ(CommitCount(root), 1u);

    const struct {
        const char* what;
        std::function<void(const fs::path&)> damage;
    } cases[] = {
        {"HEAD garbage", [](const fs::path& r) { std::ofstream(r / ".git" / "HEAD") << "garbage\n"; }},
        {"objects gone", [](const fs::path& r) { fs::remove_all(r / ".git" / "objects"); }},
        {"a file in its place", [](const fs::path& r) {
             fs::remove_all(r);
             std::ofstream(r) << "not a folder";
         }},
        {"a foreign folder", [](const fs::path& r) {
             fs::remove_all(r);
             fs::create_directories(r);
             std::ofstream(r / "notes.txt") << "mine";
         }},
    };
    // Each kind of damage gets a repository of its own with one good record in it, so the failure
    // that follows comes from the damage and not from an earlier case.
    for (const auto& c : cases) {
        testsupport::TempDir other("records-damaged");
        const fs::path r = other / "records";
        RecordRequest req;
        req.held = &s;
        ASSERT_EQ(WriteRecord(r.string(), req).status, RecordResult::Status::Recorded);
        c.damage(r);
        // req.held points at s, so this changes the next request as well. With the same
        // configuration the call would have no change to record, and the failure to write might go
        // unnoticed.
        s.System.LogInterval += 1;
        RecordResult result = WriteRecord(r.string(), req);
        EXPECT_EQ(result.status, RecordResult::Status::Failed) << c.what;
        EXPECT_FALSE(result.error.empty()) << c.what;
        std::vector<RecordEntry> t;
        std::string error;
        RecordTimeline(r.string(), "2405010042", t, error);  // must not crash either
    }
}

TEST_F(RecordsTest, RecordAtRevisionOrDate) {
    ConfigurationStore s = Logger();
    std::tm tm{};
    // tm_year counts from 1900 and tm_mon from 0, so this is 1 March 2026, 12:00 local time. The
    // -1 leaves it to mktime to decide about daylight saving.
    tm.tm_year = 126;
    tm.tm_mon = 2;
    tm.tm_mday = 1;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    const std::time_t march = std::mktime(&tm);
    ASSERT_EQ(Record(s, RecordAction::Retrieve, march).status, RecordResult::Status::Recorded);
    s.System.LogInterval = 300;
    // Forty days after 1 March is 10 April, so the dates asked for below fall before, between and
    // after the two records.
    ASSERT_EQ(Record(s, RecordAction::Retrieve, march + 40 * 86400).status, RecordResult::Status::Recorded);

    std::string json, commit, error;
    // Returns -1 when there is no such record. commit and error are shared with the enclosing test
    // and keep what the latest call left in them, which the checks below rely on.
    auto logIntervalAt = [&](const std::string& at) -> int {
        json.clear();
        if (!RecordAt(root, "2405010042", at, json, commit, error)) return -1;
        auto store = std::make_unique<ConfigurationStore>();
        EXPECT_EQ(SnapshotFromJson(json, *store), "");
        return store->System.LogInterval;
    };
    EXPECT_EQ(logIntervalAt("HEAD"), 300);
    EXPECT_EQ(logIntervalAt("HEAD~1"), 60);
    EXPECT_EQ(logIntervalAt("2026-03-01"), 60);  // a day alone: up to its end
    // One minute before the first record at 12:00, so nothing is old enough to match. The day
    // alone matched above because it reaches past noon.
    EXPECT_EQ(logIntervalAt("2026-03-01 11:59"), -1);
    EXPECT_NE(error.find("no record"), std::string::npos) << error;
    EXPECT_EQ(logIntervalAt("2026-04-20T08:00:00"), 300);
    // commit still holds the id found by the call before, that of the second record; its first ten
    // digits are enough to name it.
    EXPECT_EQ(logIntervalAt(commit.substr(0, 10)), 300);
    // In turn: a text shaped like a command option, a month 13, a word that names nothing, and a
    // step back past the two records there are.
    for (const char* bad : {"--output=/tmp/x", "2026-13-01", "nonsense", "HEAD~9"}) {
        EXPECT_EQ(logIntervalAt(bad), -1) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    EXPECT_FALSE(RecordAt(root, "2405019999", "HEAD", json, commit, error));
}

TEST_F(RecordsTest, ImportOfBackupsIsInTimeOrderOnceAndKeepsTheNewestFile) {
    testsupport::TempDir backups("records-backups");
    const std::string backupRoot = backups.File("backups");
    ConfigurationStore s = Logger();
    const std::time_t t0 = 1767225600;  // 2026-01-01
    ASSERT_TRUE(WriteBackup(backupRoot, s, t0).Ok());
    s.System.LogInterval = 120;
    ASSERT_TRUE(WriteBackup(backupRoot, s, t0 + 86400).Ok());
    ASSERT_TRUE(WriteBackup(backupRoot, s, t0 + 2 * 86400).Ok());  // no change: no record
    ConfigurationStore lake = Logger(L"2405010043", L"LAKE");
    ASSERT_TRUE(WriteBackup(backupRoot, lake, t0 + 3600).Ok());
    // One unreadable file must not stop the import: it is passed over, and the call below still
    // reports no error.
    std::ofstream(fs::path(backupRoot) / "2405010042" / "20260105-000000.json") << "{ damaged";

    // Made after the backups: newer than any of them.
    s.System.LogInterval = 900;
    // Committed before the import but dated ten days after the first backup, so the order of
    // commits and the order of time disagree from here on.
    ASSERT_EQ(Record(s, RecordAction::Retrieve, t0 + 10 * 86400).status, RecordResult::Status::Recorded);

    ImportResult first = ImportBackups(root, backupRoot);
    ASSERT_TRUE(first.error.empty()) << first.error;
    // Two for the first logger, with intervals 60 and 120, and one for the second; the repeated
    // 120 adds nothing. The second run must recognise all of them and import none.
    EXPECT_EQ(first.imported, 3u);
    ImportResult second = ImportBackups(root, backupRoot);
    ASSERT_TRUE(second.error.empty()) << second.error;
    EXPECT_EQ(second.imported, 0u);

    const auto t = Timeline();
    ASSERT_EQ(t.size(), 3u);
    // Listed first although it was committed first: the timeline goes by the time of the
    // observation, and imported backups keep the time at which they were made.
    EXPECT_EQ(t[0].action, "retrieve");
    EXPECT_EQ(t[1].action, "backup");
    // An imported backup is compared with the one before it in time, not with the 900 already in
    // the repository.
    EXPECT_EQ(t[1].changes, (std::vector<std::string>{"SystemSettings.LogInterval: 60 -> 120"}));
    EXPECT_EQ(t[2].time, t0);
    EXPECT_EQ(Timeline("2405010043").size(), 1u);
    // The file shows what was observed last, not the older backups.
    auto store = std::make_unique<ConfigurationStore>();
    ASSERT_EQ(SnapshotFromJson(Slurp(fs::path(root) / "2405010042" / "configuration.json"), *store), "");
    EXPECT_EQ(store->System.LogInterval, 900);
}
