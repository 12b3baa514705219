// Every message text the core can show a user, collected by running the code that
// produces it (with fake system folders where the text depends on the machine) and
// pinned as one list. A message reworded by accident shows up here as a one-line diff.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "../support/FakeGroups.h"
#include "../support/Golden.h"
#include "../support/TempDir.h"
#include "core/backup/Backups.h"
#include "core/check/FieldCheck.h"
#include "core/compare/Compare.h"
#include "core/console/ConsoleText.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/link/NetPort.h"
#include "core/link/PortDiagnosis.h"
#include "core/link/SerialPort.h"
#include "core/link/ServiceSession.h"
#include "core/link/TransferFrame.h"
#include "core/model/Snapshot.h"
#include "core/records/Records.h"
#include "core/util/Files.h"

using namespace brennic;
namespace fs = std::filesystem;

namespace {

using testsupport::FakeGroups;

// Gathers the golden text in call order: sections and messages stand in the file just as the test
// adds them, so moving a call changes the golden file as much as rewording a message does.
class MessageList {
public:
    // `tmp` must be the folder's path spelled as the messages spell it, and not empty: find()
    // matches an empty string at every position, so the loop in Add would never end.
    explicit MessageList(std::string tmp) : m_tmp(std::move(tmp)) {}
    void Section(const std::string& title) { m_text += "\n## " + title + "\n"; }
    // One message: what produced it, then its text as JSON (line ends visible). The
    // test folder's path reads $TMP.
    void Add(const std::string& what, std::string text) {
        // Runs before the escaping below, while the path still has its raw form. `pos` stays at
        // the start of the replacement, so the next search rescans "$TMP"; that ends because a
        // full folder path does not occur in those four characters.
        for (size_t pos = 0; (pos = text.find(m_tmp, pos)) != std::string::npos;)
            text.replace(pos, m_tmp.size(), "$TMP");
        std::string quoted = "\"";
        // Only CR, LF, quote and backslash are escaped; other bytes pass through unchanged. A text
        // of two lines, a and b, becomes "a\nb" on one line, which keeps each message to one line
        // of the golden file.
        for (char c : text) {
            if (c == '\r')
                quoted += "\\r";
            else if (c == '\n')
                quoted += "\\n";
            else if (c == '"')
                quoted += "\\\"";
            else if (c == '\\')
                quoted += "\\\\";
            else
                quoted.push_back(c);
        }
        m_text += what + ": " + quoted + "\"\n";
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_tmp;
    std::string m_text = "# Message texts of the core\n";
};

// One long run over shared state: the fake folders, `groups`, `env` and `doc` are changed step by
// step, and later entries rely on what earlier steps left behind. Insert or move a step only after
// checking which files exist at that point.
TEST(MessagesGolden, EveryMessageTheCoreShows) {
    testsupport::TempDir tmp("golden-messages");
    MessageList list(tmp.Path().string());

    list.Section("transfer");
    list.Add("error caption", kErrorCaption);
    list.Add("no response", kNoResponseText);
    list.Add("port in use", kPortInUseText);
    list.Add("communication error", kCommErrorText);
    list.Add("unacknowledged list caption", kNoResponseListCaption);

    // The second line of a failed transfer's message, from a fake /proc, sysfs, /dev.
    for (const char* d : {"proc", "sys/class/tty", "dev/serial/by-id"}) fs::create_directories(tmp / d);
    // `env` holds a pointer to this object, so setting `account` and `session` further down takes
    // effect without filling in `env` again. It must outlive the calls that use `env`.
    FakeGroups groups;
    PortEnvironment env;
    env.procRoot = tmp.File("proc");
    env.sysRoot = tmp.File("sys");
    env.devRoot = tmp.File("dev");
    env.groups = &groups;
    // The same number returns below as the fake process "brennicsetup", so one of the two holders
    // of the port is the program itself.
    env.selfPid = 4242;
    ConfigurationStore store;
    DocumentHost host;
    CArdvelSetupDoc doc(store, host);
    doc.SetPortEnvironment(env);
    const std::string device = "/dev/brennic-test-port";  // exists nowhere, so stat() finds no group
    using Kind = TransferOutcome::Kind;
    const std::pair<Kind, const char*> kinds[] = {{Kind::NoResponse, "no response"},
                                                  {Kind::PortInUse, "port in use"},
                                                  {Kind::CommunicationError, "communication error"}};
    const std::pair<uint32_t, const char*> errors[] = {
        {0, "no errno"}, {ENOENT, "ENOENT"}, {EACCES, "EACCES"}, {kPortInUseError, "EBUSY"}, {EIO, "EIO"}};
    // Crosses 3 kinds with 5 errors for 15 entries. At this point the fake /dev has no port files;
    // the ENOENT case is asked again further down once there are some, so the files must not be
    // made earlier.
    for (auto [kind, kindName] : kinds)
        for (auto [error, errorName] : errors)
            list.Add(std::string(kindName) + ", " + errorName, OutcomeMessage(env, kind, error, PortAddress::Parse(device)));
    list.Add("communication error, no device named",
             OutcomeMessage(env, Kind::CommunicationError, ENOENT, PortAddress()));
    groups.account = true;
    list.Add("EACCES, group in the account only",
             OutcomeMessage(env, Kind::CommunicationError, EACCES, PortAddress::Parse(device)));
    groups.session = true;
    list.Add("EACCES, group in account and session",
             OutcomeMessage(env, Kind::CommunicationError, EACCES, PortAddress::Parse(device)));
    // Ports that exist, a process holding the port, ModemManager running.
    for (const char* n : {"ttyS0", "ttyUSB0", "ttyACM0"}) std::ofstream(tmp / "dev" / n) << "";
    // Only ttyS0 gets a sysfs entry with a type file; ttyUSB0 and ttyACM0 exist in the fake /dev
    // alone.
    fs::create_directories(tmp / "sys/class/tty/ttyS0");
    std::ofstream(tmp / "sys/class/tty/ttyS0/type") << "4\n";
    list.Add("missing device, ports exist", OutcomeMessage(env, Kind::CommunicationError, ENOENT, PortAddress::Parse(device)));
    for (auto [pid, comm] : {std::pair<int, const char*>{77, "minicom"}, {4242, "brennicsetup"}}) {
        fs::path dir = tmp / "proc" / std::to_string(pid);
        fs::create_directories(dir / "fd");
        std::ofstream(dir / "comm") << comm << "\n";
        // Mimics Linux's /proc, where a process's open files are links: proc/77/fd/3 points at the
        // device. The target need not exist for the link to be made, so no real port is involved.
        fs::create_symlink(device, dir / "fd" / "3");
    }
    list.Add("port held by programs", OutcomeMessage(env, Kind::PortInUse, kPortInUseError, PortAddress::Parse(device)));
    // Made after the entry about programs holding the port, so that one sees only processes 77 and
    // 4242. The fd folder stays empty: this process is known by its name, not by a port it holds.
    fs::create_directories(tmp / "proc/99/fd");
    std::ofstream(tmp / "proc/99/comm") << "ModemManager\n";
    const std::string acm = env.devRoot + "/ttyACM0";
    list.Add("no response on ttyACM, ModemManager running", OutcomeMessage(env, Kind::NoResponse, 0, PortAddress::Parse(acm)));
    list.Add("EIO on ttyACM, ModemManager running", OutcomeMessage(env, Kind::CommunicationError, EIO, PortAddress::Parse(acm)));

    list.Section("field checks");
    const std::pair<FieldCheck, const char*> checks[] = {
        {FieldCheck::Identifier, "identifier"}, {FieldCheck::Units, "units"},
        {FieldCheck::Whole3600, "0..3600"},     {FieldCheck::Whole1440, "0..1440"},
        {FieldCheck::Whole60, "0..60"},         {FieldCheck::Real, "real"},
        {FieldCheck::Hours24, "hours"}};
    // Every text goes through every check, 7 x 11 = 77 runs. 3601, 1441 and 61 lie one past the
    // ranges named above; the others try signs, a decimal comma, an unfinished exponent, spaces
    // and a leading digit.
    const wchar_t* texts[] = {L"a-b", L"1abc", L"abcdefgh", L"x y", L"3601", L"1441",
                              L"61",  L"25",   L"-1",       L"1,5", L"1e"};
    for (auto [check, checkName] : checks) {
        // New for each check: a message that several texts cause is listed once, at the first of
        // them, while the same wording from two checks is listed under both.
        std::set<std::string> seen;
        for (const wchar_t* text : texts)
            for (const auto& message : RunFieldCheck(check, text).messages)
                if (seen.insert(message).second) list.Add(checkName, message);
    }

    list.Section("files");
    fs::create_directories(tmp / "folder");
    std::ofstream(tmp / "broken.json") << "{\"SystemSettings\": ";
    std::ofstream(tmp / "wrong-type.json") << R"({"SystemSettings": {"Name": 5}})";
    std::ofstream(tmp / "short-table.json") << R"({"AnalogChannel": []})";
    std::ofstream(tmp / "flag.json") << R"({"OutputChannel": [{"Min": 2}]})";
    std::ofstream(tmp / "not-object.json") << "[1, 2]";
    // One byte over the limit, and all blanks, so it is not JSON either; the entry pins which
    // complaint the user gets.
    std::ofstream(tmp / "too-large.json") << std::string(kMaxSnapshotBytes + 1, ' ');
    {
        std::string devices = R"({"PcLink": {"SerialDevices": [")" + std::string(257, 'x') + "\"";
        std::ofstream(tmp / "long-device.json") << devices << "]}}";
        std::string table = R"({"AnalogChannel": [{})";
        // With the entry already in the opening text this makes 21 entries.
        for (int i = 0; i < 20; ++i) table += ", {}";
        std::ofstream(tmp / "long-table.json") << table << "]}";
        std::ofstream(tmp / "deep.json")
            << R"({"Later": )" << std::string(9, '[') << std::string(9, ']') << "}";
        std::string values = R"({"Later": {"v0": 0)";
        // The shift binds tighter than the comparison, so i runs to 131072; with v0 the record has
        // 131073 values.
        for (int i = 1; i <= 1 << 17; ++i) values += ", \"v" + std::to_string(i) + "\": 0";
        std::ofstream(tmp / "many-values.json") << values << "}}";
    }
    {
        // Whole snapshots with one bad value, so the check of that value is reached.
        auto whole = nlohmann::json::parse(SnapshotToJson(store));
        whole["OutputChannel"][0]["Min"] = 2;
        std::ofstream(tmp / "flag-range.json") << whole.dump();
        // Parsed afresh so that the bad Min of the file before is not carried into this one, which
        // must have a single fault.
        whole = nlohmann::json::parse(SnapshotToJson(store));
        whole["SystemSettings"]["MeasInterval"] = "sixty";
        std::ofstream(tmp / "number-as-text.json") << whole.dump();
    }
    // Both settings must come before OnNewDocument, or the new document could depend on the ports
    // and library files of the machine running the test.
    doc.SetProbePortsOnNew(false);
    doc.SetSensorLibraryPaths({});
    ASSERT_TRUE(doc.OnNewDocument());
    list.Add("open setup file, missing", doc.OpenSetupFile(tmp.File("missing.set")).message);
    list.Add("open setup file, folder", doc.OpenSetupFile(tmp.File("folder")).message);
    list.Add("save setup file, no folder", doc.SaveSetupFile(tmp.File("no/such/x.set")).message);
    list.Add("open snapshot, missing", doc.OpenSnapshot(tmp.File("missing.json")).message);
    list.Add("open snapshot, folder", doc.OpenSnapshot(tmp.File("folder")).message);
    for (const char* name : {"broken.json", "wrong-type.json", "short-table.json", "flag.json",
                             "not-object.json", "flag-range.json", "number-as-text.json", "too-large.json",
                             "long-device.json", "long-table.json", "deep.json", "many-values.json"})
        list.Add(std::string("open snapshot, ") + name, doc.OpenSnapshot(tmp.File(name)).message);
    list.Add("save snapshot, no folder", doc.SaveSnapshot(tmp.File("no/such/x.json")).message);
    list.Add("save over a folder", doc.SaveSetupFile(tmp.File("folder")).message);
    // Made here rather than by a save: another user's link needs root to plant.
    list.Add("save through another user's link", ForeignLinkText(tmp.File("shared/config.txt")));
    // Frees whatever bits are held so that taking the send bit can succeed. The path opened next
    // is the one from the "missing" entry above, so any difference between the two messages comes
    // from the held slot.
    doc.Slot().Release(doc.Slot().Bits());
    EXPECT_TRUE(doc.Slot().TryTake(kSendBit));
    list.Add("open setup file during a transfer", doc.OpenSetupFile(tmp.File("missing.set")).message);
    doc.Slot().Release(doc.Slot().Bits());

    list.Section("backups");
    std::ofstream(tmp / "a-file") << "";
    list.Add("backup into a file", WriteBackup(tmp.File("a-file"), store, 0).error);

    // A serial server on the network says itself what failed (the port's own words).
    list.Section("network port");
    // The port is made outside the try block because its FailureDetail is read in the handler,
    // after Open has thrown. An Open that succeeds yields "opened", which then shows as a changed
    // line in the list.
    auto netFailure = [&](const std::string& url, uint32_t baud, Kind kind) {
        const PortAddress address = PortAddress::Parse(url);
        const std::unique_ptr<Port> port = MakePort(address);
        try {
            port->Open(baud);
        } catch (const PortFailure& e) {
            return OutcomeMessage(env, kind, e.Error(), address, port->FailureDetail());
        }
        return std::string("opened");
    };
    list.Add("malformed URL", netFailure("socket://gauge", 115200, Kind::CommunicationError));
    list.Add("IPv6 address without brackets", netFailure("rfc2217://fe80::1:2217", 115200, Kind::CommunicationError));
    // Same address as the next entry but speed 0, so only the speed sets the two apart.
    list.Add("no speed", netFailure("rfc2217://127.0.0.1:1", 0, Kind::CommunicationError));
    // Port 1 of this computer: nothing listens there.
    list.Add("connection refused", netFailure("rfc2217://127.0.0.1:1", 115200, Kind::CommunicationError));
    // No port is opened here: the text is built directly and passed where the entries above pass
    // the port's FailureDetail.
    list.Add("raw link and a Serial2 speed change",
             OutcomeMessage(env, Kind::CommunicationError, 0, PortAddress::Parse("socket://gauge:4001"),
                            FixedSpeedText("socket://gauge:4001", 115200, 9600)));
    list.Section("records");
    list.Add("send not recorded", kNotRecordedText);
    RecordRequest record;
    record.held = &store;
    // Uses the plain file made in the backups section as the target, so that section has to run
    // first.
    list.Add("record into a file", RecordFailureLine(WriteRecord(tmp.File("a-file"), record)));

    list.Section("comparison");
    list.Add("not in file", kNotInFile);
    list.Add("secret changed", kSecretChanged);
    list.Add("secret same", kSecretSame);

    list.Section("service console");
    list.Add("no answer", kConsoleNoAnswerText);
    list.Add("secret value shown as", std::string(console::kSecretMask));

    // Compared once, after everything is gathered. If the ASSERT on the new document fails, the
    // test returns before this and the golden file is not looked at.
    testsupport::ExpectGolden("messages.txt", list.Text());
}

}  // namespace
