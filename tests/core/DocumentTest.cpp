/*
 * Drives a CArdvelSetupDoc through New, open, save and a failing transfer, on files in a temporary
 * folder and with a recording host in place of the pages. The document works on the fixture's
 * store, so a test sets fields there, calls the document and reads store, file and result back.
 * Operation bits taken by hand in doc.Slot() stand for running transfers, which shows what is
 * refused while one runs. The host's onSave hook writes to the store when the page is saved, so a
 * value from it proves that the save came before the read.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "../support/TempDir.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/script/ScriptWriter.h"
#include "TestSupport.h"

using namespace brennic;
namespace fs = std::filesystem;

namespace {

// Counts what the document asks of its pages. A test sets onSave to play a page with unsaved
// edits; left empty, the call is just counted.
class RecordingHost : public DocumentHost {
public:
    int pagesCreated = 0;
    int pageSaves = 0;
    std::function<void()> onSave;
    void CreatePageViews() override { ++pagesCreated; }
    void SaveActivePage() override {
        ++pageSaves;
        if (onSave) onSave();
    }
};

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first two paths give no usable library: one does not exist, the other is a device
        // whose reading would never end. The sensors must come from the third, and only when a
        // test has written it.
        doc.SetSensorLibraryPaths(
        {(dir / "missing.ini").string(), "/dev/zero", (dir / "sensor.ini").string()});
        doc.SetProbePortsOnNew(false);  // the machine's own serial ports are no business of these tests
    }

    void WriteFile(const fs::path& p, const std::string& content) {
        // The stream is a temporary, so it is closed and flushed at the end of this statement.
        // Binary mode keeps \r\n as written.
        std::ofstream(p, std::ios::binary) << content;
    }
    std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The order of the members matters: dir is taken from tmp, and doc is built on store and host.
    // They are destroyed in reverse, so doc goes first and the folder last.
    testsupport::TempDir tmp{"doc"};
    fs::path dir = tmp.Path();
    ConfigurationStore store;
    RecordingHost host;
    CArdvelSetupDoc doc{store, host};
};

}  // namespace

TEST_F(DocumentTest, NewResetsCreatesPagesAndLoadsSensors) {
    WriteFile(dir / "sensor.ini", "PT100;analog;bipolar;2500mV;no;no;0;1;0;0;1,2\n");
    // The SMS numbers are meant to outlive New, unlike the name set below. Tests that need them
    // empty clear them by hand.
    store.Modem.SmsNumbers[0] = L"+1";
    store.System.Name = L"OLD";
    // With probing switched off in SetUp nothing fills this table again, so New must leave it all
    // zero.
    store.Pc.ComPortAvailable[4] = 1;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(host.pagesCreated, 1);
    EXPECT_EQ(store.System.Name, L"");
    EXPECT_EQ(store.Modem.SmsNumbers[0], L"+1");
    EXPECT_EQ(store.SensorLibrary[0].Name, L"PT100");
    EXPECT_EQ(store.Pc.ComPortAvailable, (std::array<int32_t, kComPortSlots>{}));
}

TEST_F(DocumentTest, NewIsRefusedWhileAnyOperationRuns) {
    doc.OnNewDocument();
    // New is refused during live reading too, while opening and saving files is not.
    for (uint32_t bit : {kRetrieveBit, kSendBit, kLiveBit, kSetDefaultBit}) {
        store.System.Name = L"EDITED";
        // Drops whatever bit the round before left, so TryTake starts from an empty slot and each
        // operation is tested alone.
        doc.Slot().Release(doc.Slot().Bits());
        EXPECT_TRUE(doc.Slot().TryTake(bit));
        EXPECT_FALSE(doc.OnNewDocument()) << bit;
        EXPECT_EQ(store.System.Name, L"EDITED");
    }
    doc.Slot().Release(doc.Slot().Bits());
    EXPECT_TRUE(doc.OnNewDocument());
}

TEST_F(DocumentTest, SaveWritesAfterSavingThePageAndOpenReadsBack) {
    doc.OnNewDocument();
    // The store gets this name only while the page is being saved, so it reaches the file only if
    // the save of the page comes before the writing.
    host.onSave = [&] { store.System.Name = L"FROMPAGE"; };
    auto path = (dir / "a.txt").string();
    ASSERT_TRUE(doc.SaveSetupFile(path).Ok());
    EXPECT_EQ(host.pageSaves, 1);
    std::string bytes = ReadFile(path);
    EXPECT_NE(bytes.find("Name FROMPAGE\r\n"), std::string::npos);
    EXPECT_EQ(doc.PathName(), path);

    // Without this a later page save could put FROMPAGE back, and the check after opening would
    // prove nothing about the file.
    host.onSave = nullptr;
    doc.OnNewDocument();
    store.Modem.SmsNumbers[1] = L"+2";
    ASSERT_TRUE(doc.OpenSetupFile(path).Ok());
    EXPECT_EQ(store.System.Name, L"FROMPAGE");
    EXPECT_EQ(store.Modem.SmsNumbers[1], L"+2");  // the file does not name it
}

// Every operation that reads what the pages show asks the host once to save the shown
// page, before it reads: what the page held is what the operation sees.
TEST_F(DocumentTest, OperationsOnWhatThePagesShowSaveThePageOnceFirst) {
    doc.OnNewDocument();
    host.onSave = [&] {
        store.Pc.PcComPort = L"/dev/ttyUSB9";
        store.Pc.PcBaudRate = L"9600";
        store.System.Name = L"FROMPAGE";
    };
    struct Case {
        const char* what;
        std::function<bool()> run;  // whether it saw what the page held
    };
    const std::vector<Case> cases = {
        {"the link as shown",
         [&] {
             const LinkTarget target = doc.ShownLinkTarget();
             return target.address.Text() == "/dev/ttyUSB9" && target.baud == 9600;
         }},
        {"a copy as shown", [&] { return doc.CopyAsShown()->System.Name == L"FROMPAGE"; }},
        {"a found logger's link",
         [&] {
             // The page's other edits stay; the found port and speed win over the page's.
             doc.UseLink(L"/dev/ttyACM0", L"115200", L"");
             return store.System.Name == L"FROMPAGE" && store.Pc.PcComPort == L"/dev/ttyACM0" &&
                    store.Pc.PcBaudRate == L"115200";
         }},
    };
    for (const Case& c : cases) {
        // Values that no case accepts: a case passes only if the hook has replaced them, and what
        // the case before left behind cannot help it.
        store.System.Name = L"STORED";
        store.Pc.PcComPort = L"COM1";
        host.pageSaves = 0;
        EXPECT_TRUE(c.run()) << c.what;
        EXPECT_EQ(host.pageSaves, 1) << c.what;
    }
    // The store as the document holds it asks nothing.
    host.pageSaves = 0;
    (void)doc.StoredLinkTarget();
    EXPECT_EQ(host.pageSaves, 0);
}

TEST_F(DocumentTest, BusySaveAndOpenTouchNeitherFileNorStore) {
    doc.OnNewDocument();
    auto path = (dir / "keep.txt").string();
    WriteFile(path, "Name FILE\r\n");
    // The three operations that block files. Live reading is left out here and tried at the end.
    for (uint32_t bit : {kRetrieveBit, kSendBit, kSetDefaultBit}) {
        doc.Slot().Release(doc.Slot().Bits());
        EXPECT_TRUE(doc.Slot().TryTake(bit));
        FileResult saved = doc.SaveSetupFile(path);
        EXPECT_EQ(saved.status, FileResult::Status::Busy);
        EXPECT_FALSE(saved.message.empty());
        EXPECT_EQ(ReadFile(path), "Name FILE\r\n");
        EXPECT_EQ(doc.OpenSetupFile(path).status, FileResult::Status::Busy);
        // Still the empty name from New, not the FILE that stands in the file, so the refused open
        // has read nothing into the store.
        EXPECT_EQ(store.System.Name, L"");
        EXPECT_EQ(doc.SaveSnapshot((dir / "s.json").string()).status, FileResult::Status::Busy);
        EXPECT_FALSE(fs::exists(dir / "s.json"));
    }
    // Busy is found before the host is asked, so a refused save does not even store the page's
    // edits.
    EXPECT_EQ(host.pageSaves, 0);
    doc.Slot().Release(doc.Slot().Bits());
    EXPECT_TRUE(doc.Slot().TryTake(kLiveBit));  // live reading does not block files
    EXPECT_TRUE(doc.OpenSetupFile(path).Ok());
    EXPECT_EQ(store.System.Name, L"FILE");
    EXPECT_TRUE(doc.SaveSetupFile(path).Ok());
}

TEST_F(DocumentTest, FailedSaveLeavesTheOldFileAndNoLitter) {
    doc.OnNewDocument();
    auto sub = dir / "ro";
    fs::create_directories(sub);
    auto path = (sub / "old.txt").string();
    WriteFile(path, "old");
    // Without write permission on the folder no file can be created, renamed or removed in it,
    // though old.txt itself could still be read.
    fs::permissions(sub, fs::perms::owner_read | fs::perms::owner_exec);
    FileResult r = doc.SaveSetupFile(path);
    // Given back at once, since old.txt could not be removed from a folder that stays read-only.
    fs::permissions(sub, fs::perms::owner_all);
    if (::geteuid() != 0) {  // root writes anywhere; the folder check needs a normal user
        EXPECT_EQ(r.status, FileResult::Status::Failed);
        EXPECT_EQ(ReadFile(path), "old");
    }
    FileResult missing = doc.SaveSetupFile((dir / "no/such/folder/x.txt").string());
    EXPECT_EQ(missing.status, FileResult::Status::Failed);
    // The message has to name the path, so that the user can see which folder is missing.
    EXPECT_NE(missing.message.find("no/such/folder"), std::string::npos);
    // Just old.txt may be left; a temporary file from the failed save would make it two. This
    // holds for root as well, whose save replaces the file.
    size_t entries = std::distance(fs::directory_iterator(sub), fs::directory_iterator());
    EXPECT_EQ(entries, 1u);
}

TEST_F(DocumentTest, SavingThroughALinkWritesTheFileItPointsTo) {
    doc.OnNewDocument();
    WriteFile(dir / "real.txt", "old");
    fs::create_symlink(dir / "real.txt", dir / "link.txt");
    ASSERT_TRUE(doc.SaveSetupFile((dir / "link.txt").string()).Ok());
    // Renaming a new file over the link's own name would have turned it into a plain file and left
    // real.txt old.
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    // Seven bytes are the whole first line, "EWS 0" and its \r\n, enough to tell the new content
    // from "old".
    EXPECT_EQ(ReadFile(dir / "real.txt").substr(0, 7), "EWS 0\r\n");
}

TEST_F(DocumentTest, SaveKeepsPermissionsOfTheReplacedFile) {
    doc.OnNewDocument();
    auto path = dir / "perm.txt";
    WriteFile(path, "x");
    // Read and write for the owner alone, narrower than what a new file usually gets, so a save
    // that replaces the file without carrying the mode over is noticed.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(doc.SaveSetupFile(path.string()).Ok());
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(DocumentTest, OpeningBadFilesNeverHurts) {
    doc.OnNewDocument();
    std::string expected = script::SetupFileBytes(store);
    EXPECT_EQ(doc.OpenSetupFile((dir / "absent.txt").string()).status, FileResult::Status::Failed);
    EXPECT_EQ(doc.OpenSetupFile(dir.string()).status, FileResult::Status::Failed);
    // Devices and pipes would never end or never start: refused before they are opened.
    EXPECT_EQ(doc.OpenSetupFile("/dev/zero").status, FileResult::Status::Failed);
    EXPECT_EQ(doc.OpenSnapshot("/dev/zero").status, FileResult::Status::Failed);
    ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
    EXPECT_EQ(doc.OpenSetupFile((dir / "fifo.txt").string()).status, FileResult::Status::Failed);

    std::string binary;
    // 7 and 256 share no factor, so each run of 256 steps gives every byte value once, zeros and
    // line ends among them; 64 runs make 16384 bytes.
    for (int i = 0; i < 256 * 64; ++i) binary.push_back(static_cast<char>(i * 7 % 256));
    WriteFile(dir / "bin.txt", binary);
    // Content that makes no sense is not an error: the open succeeds, unlike that of a device or a
    // folder.
    EXPECT_TRUE(doc.OpenSetupFile((dir / "bin.txt").string()).Ok());

    WriteFile(dir / "empty.txt", "");
    EXPECT_TRUE(doc.OpenSetupFile((dir / "empty.txt").string()).Ok());

    // A huge line is skipped whole; the lines around it are read.
    WriteFile(dir / "long.txt", "Name A\r\nName " + std::string(200000, 'B') + "\r\nRS485Address 7\r\n");
    EXPECT_TRUE(doc.OpenSetupFile((dir / "long.txt").string()).Ok());
    // The long line is a Name too. Had it been cut instead of skipped, the name would now be a row
    // of B's.
    EXPECT_EQ(store.System.Name, L"A");
    EXPECT_EQ(store.System.RS485Address, L"7");

    // A line over the old 128-byte buffer but under the cap is read whole.
    WriteFile(dir / "mid.txt", "Name " + std::string(300, 'C') + "\r\nName tail-without-lf\r");
    EXPECT_TRUE(doc.OpenSetupFile((dir / "mid.txt").string()).Ok());
    // The last line ends in \r without \n and is not applied, otherwise it would have replaced the
    // C's as the later Name.
    EXPECT_EQ(store.System.Name, std::wstring(300, L'C'));

    // The cap counts the line end: a line of exactly the cap is read, one byte more is
    // skipped and the field keeps what the line before it set.
    for (const size_t length : {kMaxSetupFileLine, kMaxSetupFileLine + 1}) {
        // "APN " and \r\n take 6 bytes, so the value is length - 6 long and the whole line has
        // exactly the length under test.
        const std::string value(length - std::string("APN \r\n").size(), 'D');
        WriteFile(dir / "cap.txt", "APN before\r\nAPN " + value + "\r\n");
        EXPECT_TRUE(doc.OpenSetupFile((dir / "cap.txt").string()).Ok());
        // At the cap the value is taken whole; at one byte more the field keeps "before" from the
        // first line.
        const std::wstring kept = length == kMaxSetupFileLine ? std::wstring(value.size(), L'D') : L"before";
        EXPECT_EQ(store.Modem.APN, kept) << length;
    }
}

TEST_F(DocumentTest, OpenAndSaveTellSnapshotsBySuffix) {
    struct Case {
        const char* name;
        FileKind kind;
    };
    const Case cases[] = {
        {"a.json", FileKind::Snapshot},    {"dir.json/a.txt", FileKind::SetupFile},
        {"a.JSON", FileKind::SetupFile},   {"a.json.txt", FileKind::SetupFile},
        {"json", FileKind::SetupFile},     {".json", FileKind::Snapshot},
        {"a", FileKind::SetupFile},        {"", FileKind::SetupFile},
    };
    // Only the end of the path counts, and its case does: "a.JSON" and "a.json.txt" are setup
    // files, a bare "json" lacks the dot, and ".json" alone is enough for a snapshot.
    for (const auto& c : cases) EXPECT_EQ(FileKindOfPath(c.name), c.kind) << c.name;

    doc.OnNewDocument();
    store.System.Name = L"LOG7";
    store.Modem.SmsNumbers[3] = L"+4";  // only a snapshot carries it
    ASSERT_TRUE(doc.SaveFile((dir / "a.json").string()).Ok());
    ASSERT_TRUE(doc.SaveFile((dir / "a.JSON").string()).Ok());
    EXPECT_EQ(ReadFile(dir / "a.json").front(), '{');
    EXPECT_NE(ReadFile(dir / "a.JSON").find("Name LOG7\r\n"), std::string::npos);

    doc.OnNewDocument();
    store.Modem.SmsNumbers[3] = L"";  // New leaves the numbers as they were
    ASSERT_TRUE(doc.OpenFile((dir / "a.JSON").string()).Ok());
    EXPECT_EQ(store.System.Name, L"LOG7");
    // The number was in the store when a.JSON was saved, but a setup file does not carry it, so
    // opening the file leaves the field empty.
    EXPECT_EQ(store.Modem.SmsNumbers[3], L"");
    ASSERT_TRUE(doc.OpenFile((dir / "a.json").string()).Ok());
    EXPECT_EQ(store.Modem.SmsNumbers[3], L"+4");
    // A setup file named .json is read as a snapshot, and refused as one.
    WriteFile(dir / "lines.json", "Name OTHER\r\n");
    EXPECT_EQ(doc.OpenFile((dir / "lines.json").string()).status, FileResult::Status::Failed);
    // LOG7 comes from the snapshot opened before: the refused file must not have changed the name
    // to OTHER.
    EXPECT_EQ(store.System.Name, L"LOG7");
}

TEST_F(DocumentTest, SnapshotFileRoundTripAndBadSnapshot) {
    doc.OnNewDocument();
    store.Modem.SmsNumbers[3] = L"+4";
    auto path = (dir / "snap.json").string();
    ASSERT_TRUE(doc.SaveSnapshot(path).Ok());
    doc.OnNewDocument();
    // New keeps this number, so it is cleared by hand; otherwise the check after opening would
    // pass without the file.
    store.Modem.SmsNumbers[3] = L"";
    ASSERT_TRUE(doc.OpenSnapshot(path).Ok());
    EXPECT_EQ(store.Modem.SmsNumbers[3], L"+4");

    // Valid JSON with a number where the name has to be text. It is refused, and the message names
    // the field as record and member.
    WriteFile(dir / "bad.json", "{\"SystemSettings\": {\"Name\": 7}}");
    FileResult r = doc.OpenSnapshot((dir / "bad.json").string());
    EXPECT_EQ(r.status, FileResult::Status::Failed);
    EXPECT_NE(r.message.find("SystemSettings.Name"), std::string::npos);
}

TEST_F(DocumentTest, ModifiedUntilNewOpenOrSave) {
    doc.OnNewDocument();
    EXPECT_FALSE(doc.IsModified());
    // The steps share these two paths and run in order: the save steps write the files that the
    // open steps read.
    const auto setup = (dir / "a.txt").string();
    const auto snapshot = (dir / "a.json").string();
    struct Step {
        const char* name;
        std::function<bool()> clear;  // false: the step failed
        bool clears;
    } steps[] = {
        {"save a setup file", [&] { return doc.SaveFile(setup).Ok(); }, true},
        {"save a snapshot", [&] { return doc.SaveFile(snapshot).Ok(); }, true},
        {"open a setup file", [&] { return doc.OpenFile(setup).Ok(); }, true},
        {"open a snapshot", [&] { return doc.OpenFile(snapshot).Ok(); }, true},
        {"New", [&] { return doc.OnNewDocument(); }, true},
        {"a failed save", [&] { return !doc.SaveFile((dir / "none" / "a.txt").string()).Ok(); }, false},
        {"a failed open", [&] { return !doc.OpenFile((dir / "none.txt").string()).Ok(); }, false},
        {"a refused New",
         [&] {
             doc.Slot().Release(doc.Slot().Bits());
             EXPECT_TRUE(doc.Slot().TryTake(kLiveBit));
             const bool refused = !doc.OnNewDocument();
             // Frees the slot again, so that the retrieve in the next step is not refused as busy.
             doc.Slot().Release(doc.Slot().Bits());
             return refused;
         },
         false},
        // A transfer that could not even open its port settles nothing.
        {"a failed retrieve",
         [&] {
             // The port does not exist, so the retrieve starts and then fails. Waiting for its end
             // matters, as the flag is to be read after the failure, not while the transfer still
             // runs.
             LinkTarget target{PortAddress::Parse((dir / "no-such-port").string()), 9600, L"", L"9600"};
             return doc.StartRetrieve(target) && doc.WaitForTransfer();
         },
         false},
    };
    for (const auto& step : steps) {
        // Set twice on purpose: the flag is no counter, and one successful save, open or New must
        // clear it.
        doc.SetModifiedFlag();
        doc.SetModifiedFlag();
        EXPECT_TRUE(doc.IsModified()) << step.name;
        ASSERT_TRUE(step.clear()) << step.name;
        EXPECT_EQ(doc.IsModified(), !step.clears) << step.name;
        // Clears the flag directly, also after the steps that had to leave it set, so the next
        // step starts unmodified.
        doc.SetModifiedFlag(false);
        EXPECT_FALSE(doc.IsModified()) << step.name;
    }
}
