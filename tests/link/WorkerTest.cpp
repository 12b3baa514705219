/*
 * Runs the retrieve, send and set-default transfers against a scripted logger and checks the lines
 * on the wire, the store and what the host was told. FakeLogger turns one line into one reply;
 * PtyPeer serves it over a pseudo-terminal, while MemoryPort calls it directly from Write. A test
 * prepares the logger's replies and hooks first, because Connect takes the logger by value, and
 * sets its store values after Connect. Transfers started through the document run in the
 * background, so WaitForTransfer has to return before the store and the host's records are
 * compared.
 */
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

#include "core/document/ArdvelSetupDoc.h"
#include "core/link/LinkContext.h"
#include "core/link/Port.h"
#include "core/link/SerialPort.h"
#include "core/link/Workers.h"
#include "core/script/ScriptReader.h"
#include "core/script/ScriptWriter.h"
#include "core/util/Text.h"
#include "PtyPeer.h"
#include "RecordingHost.h"

using namespace brennic;

namespace {

// A logger that does what it is asked: service mode, canned query replies, "OK" to
// every configuration line, silence where a test wants it.
struct FakeLogger {
    // Keyed by the whole line with its closing "\r" but without a leading "\n", which operator()
    // strips before the lookup.
    std::map<std::string, std::string> replies;
    // Asked before the canned replies, so a line matched here stays unanswered even if replies has
    // an entry for it.
    std::function<bool(const std::string&)> silentOn = [](const std::string&) { return false; };
    std::function<bool(const std::string&)> hangUpOn = [](const std::string&) { return false; };
    // An answer that wins over everything above, when it has one.
    std::function<std::optional<std::string>(const std::string&)> answerFirst = [](const std::string&) {
        return std::nullopt;
    };

    // The first rule that matches decides: answerFirst, hang-up, silence, service entry, canned
    // reply, and last the general "OK". Moving a rule changes which hook can override which.
    std::string operator()(const std::string& raw) const {
        // Some lines are sent with a "\n" in front, such as "\nTime 12:5:30\r". Dropping it here
        // lets the same rules match both forms, and turns "\n\r" into the plain wake-up "\r".
        std::string line = raw[0] == '\n' ? raw.substr(1) : raw;
        if (auto answer = answerFirst(line)) return *answer;
        if (hangUpOn(line)) return PtyPeer::kHangUp;
        // Wake-up, Exit and Serial2 get no reply, so a transfer can end well here only if it does
        // not count their silence as a failure.
        if (silentOn(line) || line == "\r" || line == "Exit\r" || line.rfind("Serial2 ", 0) == 0) return "";
        if (line == "Service\r") return "Service mode started\r\n";
        auto it = replies.find(line);
        if (it != replies.end()) return it->second;
        // A query without a canned reply returns an empty record list: in "Config3?\r" the last
        // character but one is the question mark. The size test excludes the bare "?\r", two
        // characters long, which falls through to the plain "OK".
        if (line.size() > 2 && line[line.size() - 2] == '?') return "\r\nOK\r\n";
        return "OK\r\n";
    }
};

// The document is built from references to the store and the host, so both are declared before it.
// The peer comes first and is therefore destroyed last, after the document that talks to it.
class WorkerTest : public ::testing::Test {
protected:
    // The port path is written after OnNewDocument, so nothing that call does to the store can
    // replace it. Tests set their own store values after Connect for the same reason.
    void Connect(FakeLogger logger) {
        peer = std::make_unique<PtyPeer>(logger);
        doc.SetProbePortsOnNew(false);
        doc.SetSensorLibraryPaths({});
        doc.OnNewDocument();
        store.Pc.PcComPort = std::wstring(peer->Path().begin(), peer->Path().end());
    }
    // Starts one transfer, waits for its end and checks that the slot is free again. A failing
    // ASSERT leaves only this helper; the calling test carries on with its own checks.
    void Run(bool (CArdvelSetupDoc::*start)(const LinkTarget&)) {
        ASSERT_TRUE((doc.*start)(doc.StoredLinkTarget()));
        ASSERT_TRUE(doc.WaitForTransfer(std::chrono::minutes(2)));
        EXPECT_EQ(doc.Slot().Bits(), 0u);
    }

    std::unique_ptr<PtyPeer> peer;
    ConfigurationStore store;
    RecordingHost host;
    CArdvelSetupDoc doc{store, host};
};

// Shortens the link's sleeps and read time-outs where a test waits out a silent logger
// or sends the whole store; every poll and every byte stays.
constexpr double kShortTimings = 0.25;

std::string Narrow(const std::wstring& w) { return *NarrowToBytes(w); }

// The complete conversation of a retrieve that succeeds: wake-up, leaving and entering service
// mode, ten queries, exit. FailThenRetrieve compares the second transfer with it, so an added or
// reordered query has to be entered here as well.
const std::vector<std::string> kRetrieveLines = {"\r", "Exit\r", "Service\r", "?\r", "SerialDriver?\r", "Config1?\r",
                                                 "Config2?\r", "Config3?\r", "Config4?\r", "Config5?\r",
                                                 "EarlyWarning?\r", "Modem?\r", "System?\r", "Exit\r"};

// Another process opens the device and locks it the way we do (flock, then exclusive
// mode). 0 when it could at once, else the errno it met.
int LockFromAnotherProcess(const std::string& path) {
    // A separate process opens the device afresh, so it meets the locks as another program would.
    // The child passes its errno to the parent as its exit status.
    pid_t pid = ::fork();
    if (pid == 0) {
        // Only plain system calls here: the parent has threads.
        int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        // Exclusive mode makes this open fail with EBUSY. A process with CAP_SYS_ADMIN gets past
        // that, and then the flock below is what still detects the holder.
        if (fd < 0) ::_exit(errno);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) ::_exit(errno);
        if (::ioctl(fd, TIOCEXCL) != 0) ::_exit(errno);
        ::_exit(0);
    }
    int status = 0;
    // -1 stands for a failed fork or wait, or a child that did not exit normally. It is neither 0
    // nor an errno, so it cannot pass for a free port.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

TEST_F(WorkerTest, RetrieveFillsTheStoreFromEveryReply) {
    FakeLogger logger;
    // Config2, Config3 and Config5 are left out on purpose of the table and get the bare "OK" of a
    // query without records. The blank values checked further down depend on that.
    logger.replies = {
        {"?\r", "SN 123405678\r\nVersion 2.13\r\nDate 15.12.2026\r\nTime 10:11:12\r\nEWS 1\r\nOK\r\n"},
        {"SerialDriver?\r", "SerialDriver?\r\n1,1,SOLINST\r\n1,0,LEVEL\r\n2,1,VEGA\r\n2,0,DIST\r\n\r\nOK\r\n"},
        {"Config1?\r", "a 3, M=1, U=1, G=7, R=0, P=2, O=5\r\n\r\nOK\r\n"},
        {"Config4?\r", "s 1, M=1, C=2, S=9600, B=8, P=None, T=1, D=VEGA, A=3\r\n\r\nOK\r\n"},
        {"EarlyWarning?\r", "e 1, I=O3, T=MORE, B=0000000000000011\r\nSmsNumber 2 +4915\r\n\r\nOK\r\n"},
        {"Modem?\r", "ModemInterval 1.500 hr\r\nAPN internet\r\n\r\nOK\r\n"},
        {"System?\r", "Name LOG9\r\nMeasInterval 600 sec\r\nSerial2 9600 bps\r\n\r\nOK\r\n"},
    };
    Connect(logger);
    store.SerialDriverTable[4] = {7, 1, L"OLD"};  // beyond the new list: kept
    Run(&CArdvelSetupDoc::StartRetrieve);

    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(host.Ended(), 1);
    // The sequence is compared exactly, including the step back from 99 to 95 and the closing 0
    // after 100.
    EXPECT_EQ(host.Progress(), (std::vector<int>{3, 5, 10, 20, 40, 47, 54, 59, 66, 80, 85, 90, 99, 95, 100, 0}));
    EXPECT_EQ(store.System.SerialNumber, L"123405678");
    EXPECT_EQ(store.Pc.DeviceModel, L"Solvind");
    EXPECT_EQ(store.System.Version, L"Version 2.13");
    EXPECT_EQ(store.System.EwsEnabled, 1);
    EXPECT_EQ(store.System.LoggerClock.Second, L"12");
    ASSERT_EQ(store.SerialDriverTable[0].Name, L"SOLINST");
    EXPECT_EQ(store.SerialDriverTable[1].Kind, 0);
    EXPECT_EQ(store.SerialDriverTable[2].Name, L"VEGA");
    EXPECT_EQ(store.SerialDriverTable[3].Number, 2);
    EXPECT_EQ(store.SerialDriverTable[4].Name, L"OLD");
    // Records count from 1 and the arrays from 0, so "a 3" lands at index 2. G=7 is a code that
    // the store holds as the range text 39, and O=5 becomes "O5".
    EXPECT_EQ(store.Analog[2].Range, L"39");
    EXPECT_EQ(store.Analog[2].Output, L"O5");
    EXPECT_EQ(store.Serial[0].Driver, L"VEGA");
    EXPECT_EQ(store.Serial[0].Port, L"COM2");
    // The recipient bits read from the right: in B=0000000000000011 the last digit is
    // Recipients[0] and the one before it Recipients[1].
    EXPECT_EQ(store.Warning[0].Recipients[0], 1);
    EXPECT_EQ(store.Warning[0].Recipients[1], 1);
    EXPECT_EQ(store.Modem.SmsNumbers[1], L"+4915");
    // Replies carry units that the store does not keep: "1.500 hr" becomes 1.5 and "9600 bps"
    // becomes "9600".
    EXPECT_FLOAT_EQ(store.Modem.ModemInterval, 1.5f);
    EXPECT_EQ(store.Modem.APN, L"internet");
    EXPECT_EQ(store.System.Name, L"LOG9");
    EXPECT_EQ(store.System.Serial2, L"9600");
    // What no reply named holds the blank values, not the defaults of New.
    EXPECT_EQ(store.Serial[1].Driver, L"0");
    EXPECT_EQ(store.Polynomial[0].A1, 0.0f);
    EXPECT_EQ(store.System.Vref, 0.0f);

    std::vector<std::string> expected = {"\r", "Exit\r", "Service\r", "?\r", "SerialDriver?\r", "Config1?\r",
                                         "Config2?\r", "Config3?\r", "Config4?\r", "Config5?\r",
                                         "EarlyWarning?\r", "Modem?\r", "System?\r", "Exit\r"};
    auto lines = peer->LinesAfter(expected.size());
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(LockFromAnotherProcess(peer->Path()), 0);  // released
    EXPECT_EQ(host.Links(), std::vector<std::string>{peer->Path() + " @ 115200"});  // a link that worked
}

TEST_F(WorkerTest, RetrieveStopsAtTheFirstSilentQuery) {
    FakeLogger logger;
    logger.replies = {{"Config2?\r", "d 2, M=1, C=1\r\n\r\nOK\r\n"}};
    logger.silentOn = [](const std::string& l) { return l == "Config3?\r"; };
    Connect(logger);
    doc.SetTimeScale(kShortTimings);
    Run(&CArdvelSetupDoc::StartRetrieve);

    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].caption, "Error Message");
    EXPECT_EQ(host.Boxes()[0].text, "No Response from Datalogger");
    // Config2 was answered before the silence began, and its record stays in the store although
    // the transfer as a whole fails.
    EXPECT_EQ(store.Digital[1].Mode, L"COUNT");
    // These are the same values as in a retrieve that succeeds, so progress alone does not tell
    // the two apart; the outcome and the message box do.
    EXPECT_EQ(host.Progress(), (std::vector<int>{3, 5, 10, 20, 40, 47, 54, 59, 66, 80, 85, 90, 99, 95, 100, 0}));
    auto lines = peer->Lines();
    ASSERT_GE(lines.size(), 3u);
    // The unanswered query goes out three times and is the last thing on the wire: no further
    // query and no Exit follows it.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()), std::vector<std::string>(3, "Config3?\r"));
    EXPECT_EQ(doc.LastOutcome().kind, TransferOutcome::Kind::NoResponse);
    EXPECT_EQ(LockFromAnotherProcess(peer->Path()), 0);  // flushed and closed as usual
    EXPECT_TRUE(host.Links().empty());
    EXPECT_EQ(host.Ended(), 1);
}

TEST_F(WorkerTest, PortFailuresBlankTheStoreAndSayWhy) {
    FakeLogger logger;
    Connect(logger);
    // A second port object in this process takes the device first, so the retrieve finds it in use
    // and the message names our own process id.
    CSerialPort holder(peer->Path());
    holder.Open(9600);
    store.System.Name = L"BEFORE";
    Run(&CArdvelSetupDoc::StartRetrieve);
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "COM port used by another application\n" + peer->Path() +
                                        " is held by this program itself (process " + std::to_string(::getpid()) +
                                        ").");
    // The old name is gone although the port could not be opened: a retrieve that fails this early
    // still leaves a blank store.
    EXPECT_EQ(store.System.Name, L"");
    EXPECT_EQ(host.Ended(), 1);
    EXPECT_EQ(doc.LastOutcome().kind, TransferOutcome::Kind::PortInUse);
    // The last two cases below use the peer's device again. With the holder still open they would
    // report a port in use instead of the bad baud rate.
    holder.Close();

    // The first line is the same for every cause; the second, when there is one, names
    // the device and the cause (the baud rate needs none).
    PortEnvironment noPorts;
    // With a device folder that does not exist, the sentence about no serial ports holds on any
    // machine, whatever hardware it has.
    noPorts.devRoot = "/nonexistent-dev";
    doc.SetPortEnvironment(noPorts);
    const std::string comm = "Communication Error. Check PC baud rate setting, please.";
    const std::string none = " No serial ports were found on this computer.";
    struct Case {
        std::wstring port, baud;
        std::string text;
    } cases[] = {{L"", L"115200", comm + "\nThe PC COM port names no serial device." + none},
                 {L"COM0", L"115200", comm + "\nThe PC COM port names no serial device." + none},
                 {L"/dev/no-such-port", L"115200", comm + "\nNo such device: /dev/no-such-port." + none},
                 {L"COM4", L"115200", comm + "\nNo such device: /dev/ttyS3." + none},
                 {std::wstring(peer->Path().begin(), peer->Path().end()), L"0", comm},
                 {std::wstring(peer->Path().begin(), peer->Path().end()), L"fast", comm}};
    for (const auto& c : cases) {
        store.Pc.PcComPort = c.port;
        store.Pc.PcBaudRate = c.baud;
        Run(&CArdvelSetupDoc::StartSetDefault);
        // Boxes pile up over the cases, so the newest one belongs to the transfer just run.
        EXPECT_EQ(host.Boxes().back().text, c.text);
        EXPECT_EQ(doc.LastOutcome().kind, TransferOutcome::Kind::CommunicationError);
    }
    bool handled = false, failedCall = false;
    for (const auto& t : host.Traces()) {
        // rfind with position 0 tests for a prefix: it can match only at the start. The flags
        // collect over the traces of all the transfers above, so one trace of each kind is enough.
        handled |= t.rfind("Handle Exception, Message ", 0) == 0;
        failedCall |= t.rfind("CSerialPort::Open, Failed in call to open, Error:", 0) == 0;
    }
    EXPECT_TRUE(handled);
    EXPECT_TRUE(failedCall);
}

TEST_F(WorkerTest, UnpluggedCableMidTransferIsACommunicationError) {
    FakeLogger logger;
    logger.hangUpOn = [](const std::string& l) { return l == "Config2?\r"; };
    Connect(logger);
    Run(&CArdvelSetupDoc::StartRetrieve);
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "Communication Error. Check PC baud rate setting, please.\nThe device " +
                                        peer->Path() + " failed: unplugged, or no hardware behind it.");
    EXPECT_EQ(host.Ended(), 1);
    EXPECT_TRUE(doc.StartRetrieve(doc.StoredLinkTarget()));  // the bit is free again
    // Waits out the second transfer before the fixture goes away. Its result does not matter here,
    // only that it could be started.
    doc.WaitForTransfer(std::chrono::minutes(1));
}

// After a failed transfer the port is closed at once, so the technician's terminal
// program (or a second instance) is not told "port in use" while we sit idle; the next
// transfer talks to the logger exactly as before.
class PortReleaseTest : public WorkerTest {
protected:
    // Kept as an int in the shared atomic. With kNone the hook returns nothing and the usual rules
    // of FakeLogger answer.
    enum Failure { kNone, kNoServiceEntry, kLineDropped };

    // Lets one transfer fail, checks that another process can lock the device straight away, then
    // runs a full retrieve with the same document and peer. The peer works with a copy of the
    // logger on its own thread, so the switch between the two phases is a shared atomic and not a
    // plain member.
    void FailThenRetrieve(Failure failure, bool (CArdvelSetupDoc::*start)(const LinkTarget&), TransferOutcome::Kind kind) {
        auto current = std::make_shared<std::atomic<int>>(failure);
        FakeLogger logger;
        logger.answerFirst = [current](const std::string& l) -> std::optional<std::string> {
            // Endless chatter without the entry answer keeps every poll of the entry short.
            if (*current == kNoServiceEntry && l == "Service\r") return std::string(101 * 128, 'x');
            if (*current == kLineDropped && l == "Config2?\r") return std::string(PtyPeer::kDropLine);
            return std::nullopt;
        };
        Connect(logger);
        Run(start);
        EXPECT_EQ(doc.LastOutcome().kind, kind);
        EXPECT_EQ(LockFromAnotherProcess(peer->Path()), 0);

        *current = kNone;
        // Lines of the failed transfer remain in the peer's record. Their count marks where the
        // lines of the second transfer begin.
        size_t before = peer->Lines().size();
        Run(&CArdvelSetupDoc::StartRetrieve);
        EXPECT_EQ(doc.LastOutcome().kind, TransferOutcome::Kind::Success);
        auto lines = peer->LinesAfter(before + kRetrieveLines.size());
        // With fewer lines than before, the range built below would start past the end.
        ASSERT_GE(lines.size(), before);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end()), kRetrieveLines);
        EXPECT_EQ(LockFromAnotherProcess(peer->Path()), 0);
    }
};

TEST_F(PortReleaseTest, AfterASendWhoseServiceEntryGotNoAnswer) {
    FailThenRetrieve(kNoServiceEntry, &CArdvelSetupDoc::StartSend, TransferOutcome::Kind::NoResponse);
    // The first box belongs to the failed send, whatever the retrieve after it might add.
    EXPECT_EQ(host.Boxes().front().text, "No Response from Datalogger");
}

TEST_F(PortReleaseTest, AfterARetrieveWhoseReadFailed) {
    if (!PtyPeer::CanDropLine()) GTEST_SKIP() << "hanging up a pseudo-terminal needs CAP_SYS_ADMIN";
    FailThenRetrieve(kLineDropped, &CArdvelSetupDoc::StartRetrieve, TransferOutcome::Kind::CommunicationError);
    EXPECT_EQ(host.Boxes().front().text, "Communication Error. Check PC baud rate setting, please.\nThe device " +
                                             peer->Path() + " failed: unplugged, or no hardware behind it.");
}

TEST_F(WorkerTest, SetDefaultParsesTheLoggersAnswer) {
    FakeLogger logger;
    logger.replies = {{"SetDefaultConfig\r", "Name \r\nMeasInterval 60 sec\r\n\r\nOK\r\n"}};
    Connect(logger);
    store.System.Name = L"MINE";
    store.Modem.APN = L"kept";
    Run(&CArdvelSetupDoc::StartSetDefault);
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(store.System.Name, L"");
    EXPECT_EQ(store.System.MeasInterval, 60);
    // Set default changes only what the answer names. A retrieve differs: there, values that no
    // reply mentions are blanked.
    EXPECT_EQ(store.Modem.APN, L"kept");
    EXPECT_EQ(host.Progress(), (std::vector<int>{3, 10, 20, 50, 70, 90, 100, 0}));
    EXPECT_EQ(host.Ended(), 1);
    EXPECT_EQ(peer->LinesAfter(5).back(), "Exit\r");
}

TEST_F(WorkerTest, OnlyOneOperationAtATime) {
    FakeLogger logger;
    logger.replies = {{"Service\r", ""}};  // a slow service entry keeps the retrieve busy
    logger.silentOn = [](const std::string& l) { return l == "Service\r"; };
    Connect(logger);
    ASSERT_TRUE(doc.StartRetrieve(doc.StoredLinkTarget()));
    // While the retrieve holds the slot, a start of any kind is refused, a second retrieve
    // included, and so are a new document and saving the setup file.
    EXPECT_FALSE(doc.StartSend(doc.StoredLinkTarget()));
    EXPECT_FALSE(doc.StartSetDefault(doc.StoredLinkTarget()));
    EXPECT_FALSE(doc.StartRetrieve(doc.StoredLinkTarget()));
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_EQ(doc.SaveSetupFile("/tmp/never-written.txt").status, FileResult::Status::Busy);
    // The unanswered service entry has to run out of attempts first; then the slot is empty and
    // the box shown is the retrieve's own.
    doc.WaitForTransfer(std::chrono::minutes(1));
    EXPECT_EQ(doc.Slot().Bits(), 0u);
    EXPECT_EQ(host.Boxes().back().text, "No Response from Datalogger");
}

TEST_F(WorkerTest, SendPutsEveryLineOnTheWireInOrder) {
    FakeLogger logger;
    Connect(logger);
    doc.SetTimeScale(kShortTimings);
    store.System.Name = L"LOG1";
    store.System.MeasInterval = 600;
    store.System.MeasDelay = 5;
    store.System.LogInterval = 900;
    store.System.RepInterval = 3600;
    store.System.Serial2 = L"9600";
    store.System.EwsEnabled = 1;
    store.System.SetLoggerTime = 1;
    store.System.LoggerClock = {L"1", L"2", L"2026", L"12", L"5", L"30"};
    store.Modem.ModemPIN = L"1234";
    store.Modem.SmsNumbers[0] = L"+100";
    store.Modem.ModemMode = L"FTP";
    store.Warning[0].Recipients[0] = 1;
    Run(&CArdvelSetupDoc::StartSend);
    EXPECT_TRUE(host.Boxes().empty());

    // The first EWS line says 0 although the store has EwsEnabled set. "EWS 1" goes out only after
    // the reconnection and the first save, near the end of the list.
    std::vector<std::string> expected = {"\r", "Exit\r", "Service\r", "EWS 0\r", "Name LOG1\r", "MeasInterval 600\r",
                                         "MeasDelay 5\r", "RepInterval 3600\r", "LogInterval 900\r",
                                         "Serial1 115200\r", "DataFormat 0\r", "RS485Address \r", "RS485 0\r",
                                         "ModemInterval 0.000\r", "ModemOnTime 0:0:00\r", "ModemOnDuration 0\r",
                                         "ModemPIN 1234\r", "APN \r", "IP \r", "EmailFrom \r", "EmailTo \r",
                                         "UserName \r", "Password \r", "TimeServer \r", "TimeZone 0\r", "Ftp 1\r"};
    // Record lines are built with the same script functions that format a configuration, so this
    // part proves their order and number, not their text.
    for (int n = 1; n <= 20; ++n) expected.push_back(Narrow(script::AnalogLine(store, n)) + "\r");
    for (int n = 1; n <= 8; ++n) expected.push_back(Narrow(script::DigitalLine(store, n)) + "\r");
    for (int n = 1; n <= 23; ++n) expected.push_back(Narrow(script::InternalLine(store, n)) + "\r");
    for (int n = 1; n <= 8; ++n) expected.push_back(Narrow(script::SerialLine(store, n)) + "\r");
    for (int n = 1; n <= 32; ++n) expected.push_back(Narrow(script::OutputLine(store, n)) + "\r");
    // Recipients[0] appears as the last of the sixteen binary digits. The other fifteen warnings
    // keep only zeros.
    expected.push_back("e 1, I=0, T=NONE, E=, L=, M=, A=, U=, B=0000000000000001\r");
    for (int n = 2; n <= 16; ++n)
        expected.push_back("e " + std::to_string(n) + ", I=0, T=NONE, E=, L=, M=, A=, U=, B=0000000000000000\r");
    // Polynomials are the one block sent from the highest number down to 1.
    for (int n = 16; n >= 1; --n) expected.push_back(Narrow(script::PolynomialLine(store, n)) + "\r");
    for (const char* k : {"IPConnect", "IPConfig", "UserNameConfig", "PasswordConfig", "UserNameApn",
                          "PasswordApn", "SmsCenter"})
        expected.push_back(std::string(k) + " \r");
    expected.push_back("EWS 0\r");
    expected.push_back("\nSmsNumber 1 +100\r");
    for (int n = 2; n <= 16; ++n) expected.push_back("SmsNumber " + std::to_string(n) + " \r");
    expected.push_back("Date 1.2.2026\r");
    expected.push_back("\nTime 12:5:30\r");
    expected.push_back("\nSerial2 9600\r");
    for (const char* l : {"\r", "SaveConfig\r", "EWS 1\r", "\n\r", "SaveConfig\r", "Exit\r"}) expected.push_back(l);
    auto lines = peer->LinesAfter(expected.size());
    EXPECT_EQ(lines, expected);

    // Phase one at the PC speed, the reconnection at the logger's new Serial2 speed.
    auto speeds = peer->Speeds();
    ASSERT_EQ(speeds.size(), lines.size());
    // If the line were missing, the index would equal lines.size() and the loop would expect the
    // old speed for every line, so the lines after the switch would fail.
    size_t serial2 = std::find(lines.begin(), lines.end(), "\nSerial2 9600\r") - lines.begin();
    // The Serial2 line itself still travels at the old speed, hence <= and not <.
    for (size_t i = 0; i < speeds.size(); ++i) EXPECT_EQ(speeds[i], i <= serial2 ? B115200 : B9600) << lines[i];

    EXPECT_EQ(store.Pc.PcBaudRate, L"115200");  // back to Serial1
    std::vector<int> p = host.Progress();
    std::vector<int> want = {1, 1, 2, 3, 4, 5, 6, 7, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22};
    // Adds count values that climb from base by step, each cut down to a whole number, and then
    // the closing value. The first call, from 22 by 1.2, gives 22, 23, 24, 25, 26, 28, 29, 30 and
    // then 30.
    auto run = [&](int count, double base, double step, int offset, int done) {
        for (int k = offset; k < offset + count; ++k) want.push_back(static_cast<int>(base + step * (k - offset)));
        want.push_back(done);
    };
    // The first two calls together cover the 20 analog lines, 8 and 12. The others follow the
    // blocks as sent: 8 digital, 23 internal, 8 serial, 32 output, 16 warnings and 16 polynomials.
    run(8, 22, 1.2, 0, 30);
    run(12, 30, 0.8, 0, 40);
    run(8, 40, 1.2, 0, 50);
    run(23, 50, 0.7, 0, 60);
    run(8, 60, 1.2, 0, 70);
    run(32, 70, 0.3, 0, 80);
    run(16, 80, 0.3, 0, 85);
    run(16, 85, 0.3, 0, 90);
    for (int v : {91, 92, 93, 93, 94, 94, 94, 94, 95, 96, 97, 98, 99, 99, 99, 100, 0}) want.push_back(v);
    EXPECT_EQ(p, want);
}

TEST_F(WorkerTest, SendListsWhatTheLoggerDidNotTakeAndKeepsSecretsOut) {
    FakeLogger logger;
    logger.silentOn = [](const std::string& l) {
        // The space after the 2 and the comma after the 4 belong to the prefixes; without them,
        // numbers that merely begin with the same digit would match too.
        return l.rfind("ModemPIN", 0) == 0 || l.rfind("SmsNumber 2 ", 0) == 0 || l.rfind("a 4,", 0) == 0;
    };
    Connect(logger);
    doc.SetTimeScale(kShortTimings);
    store.Modem.ModemPIN = L"9876";
    store.Modem.SmsNumbers[1] = L"+200";
    store.Pc.SetSystemTime = 0;
    Run(&CArdvelSetupDoc::StartSend);
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].caption, "Commands with no response");
    // Refused lines are listed whole, separated by "\r", except the PIN, which appears by its name
    // alone so that its value does not reach the screen.
    EXPECT_EQ(host.Boxes()[0].text, "ModemPIN\ra 4, M=0, V=0, P=1, O=0\rSmsNumber 2 +200\r");
    // Unacknowledged lines do not make the transfer a failure; they are reported in the box while
    // the outcome stays Success.
    EXPECT_EQ(doc.LastOutcome().kind, TransferOutcome::Kind::Success);
    for (const auto& t : host.Traces()) EXPECT_EQ(t.find("9876"), std::string::npos);
    auto lines = peer->Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "SmsNumber 3 \r"), 0);  // the loop ended at 2
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("Date", 0) == 0 || l.rfind("\nDate", 0) == 0; }),
              0);
    std::vector<int> p = host.Progress();
    auto at95 = std::find(p.begin(), p.end(), 95);
    ASSERT_NE(at95, p.end());
    // A send with date and time reports 95, 96, 97, 98. Without those lines the two values between
    // are skipped.
    EXPECT_EQ(*(at95 + 1), 98);  // no date or time line
}

TEST(DriverList, HeaderLinesAndShortLines) {
    ConfigurationStore s;
    // Filled beforehand to show that the parser replaces a slot completely: the entry numbered 7
    // lands here, and its missing name clears KEEP.
    s.SerialDriverTable[3] = {5, 1, L"KEEP"};
    script::ParseDriverList("List of drivers\r\n12\r\n3,1,ABC\r\n44,1\r\n,\r\n7,0,NOCR\ntrailing", s);
    EXPECT_EQ(s.SerialDriverTable[0].Number, 0);  // the header ends the list for readers
    EXPECT_EQ(s.SerialDriverTable[1].Name, L"ABC");
    EXPECT_EQ(s.SerialDriverTable[1].Number, 3);
    EXPECT_EQ(s.SerialDriverTable[2].Number, 44);
    EXPECT_EQ(s.SerialDriverTable[2].Kind, 0);  // no second comma: nothing between the two
    EXPECT_EQ(s.SerialDriverTable[2].Name, L"");
    EXPECT_EQ(s.SerialDriverTable[3].Number, 7);
    EXPECT_EQ(s.SerialDriverTable[3].Name, L"");  // no CR: no name

    std::string many;
    // There is no header this time, so line i lands at index i - 1 and index 511 holds D512.
    for (int i = 1; i <= 600; ++i) many += std::to_string(i) + ",1,D" + std::to_string(i) + "\r\n";
    script::ParseDriverList(many, s);
    EXPECT_EQ(s.SerialDriverTable[511].Name, L"D512");
}

namespace {

// A port of another kind than a serial device: the logger answers in memory. It keeps
// what the transfer did to it, and each line with the speed it went out at.
class MemoryPort : public Port {
public:
    explicit MemoryPort(FakeLogger logger) : m_logger(std::move(logger)) {}

    // Closes first, so reopening an open port leaves a "Close" before the new "Open" in the
    // record. Pending input survives this; only PurgeInput drops it.
    void Open(uint32_t baud) override {
        Close();
        m_calls.push_back("Open " + std::to_string(baud));
        m_baud = baud;
        m_open = true;
    }
    // Records a close only if the port was open, so a repeated call leaves no second entry.
    void Close() override {
        if (m_open) m_calls.push_back("Close");
        m_open = false;
    }
    bool IsOpen() const override { return m_open; }
    void ReleaseAfterTransfer(uint32_t failure) override {
        m_calls.push_back("Release " + std::to_string(failure));
        Close();
    }
    void SetReadTimeouts(const ReadTimeouts& t) override {
        m_calls.push_back("Timeouts " + std::to_string(t.intervalMs) + "/" + std::to_string(t.totalMs));
    }
    // Does not wait: with nothing pending it returns 0 at once, as a read that timed out would. A
    // long reply is handed out in pieces of at most count bytes.
    size_t Read(void* buffer, size_t count) override {
        if (!m_open) throw PortFailure(EBADF);
        const size_t n = std::min(count, m_pending.size());
        std::copy_n(m_pending.begin(), n, static_cast<char*>(buffer));
        m_pending.erase(0, n);
        return n;
    }
    // The reply is produced inside Write as soon as a "\r" completes a line, so it is ready before
    // the next Read. An unfinished line waits in m_line for a later call. The logger's answer is
    // appended as plain text, so PtyPeer's hang-up replies have no special effect here.
    void Write(const void* buffer, size_t count) override {
        if (!m_open) throw PortFailure(EBADF);
        for (const char c : std::string_view(static_cast<const char*>(buffer), count)) {
            m_line.push_back(c);
            if (c != '\r') continue;
            // The speed is noted when the line is complete, and the raw line is kept, a leading
            // "\n" included.
            m_lines.push_back(m_line + " @" + std::to_string(m_baud));
            m_pending += m_logger(m_line);
            m_line.clear();
        }
    }
    void PurgeInput() override { m_pending.clear(); }
    void Flush() override { m_calls.push_back("Flush"); }

    const std::vector<std::string>& Calls() const { return m_calls; }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    FakeLogger m_logger;
    bool m_open = false;
    uint32_t m_baud = 0;
    std::string m_line, m_pending;
    std::vector<std::string> m_calls, m_lines;
};

}  // namespace

// The transfers need nothing of a serial device: the whole send, its reconnection at
// the logger's new speed included, goes through the port's calls alone.
TEST(TransferPort, ASendRunsOverAnyKindOfPortAndReconnectsThroughIt) {
    MemoryPort port{FakeLogger{}};
    ConfigurationStore store;
    ResetToDefaults(store);
    store.System.Serial2 = L"9600";
    store.System.EwsEnabled = 1;
    std::mutex storeMutex;
    std::atomic<bool> stop{false};
    RecordingHost host;
    LinkContext link{port, stop, store, storeMutex, host, PortEnvironment{}, 0.01};
    // Called directly on the test's thread, without a document or slot. When it returns the send
    // is over, so store, host and port can be read without waiting.
    const LinkEnd end = SendWorker(link, MakeLinkTarget(L"/dev/memory", L"115200"));
    const TransferOutcome* outcome = &end.outcome;

    EXPECT_EQ(outcome->kind, TransferOutcome::Kind::Success);
    EXPECT_TRUE(outcome->unacknowledged.empty());
    EXPECT_TRUE(host.Boxes().empty());
    // What the send left in the store, its last word on the speed included, is handed
    // back for the record; the link itself wrote nothing.
    ASSERT_TRUE(end.held);
    EXPECT_EQ(end.held->Pc.PcBaudRate, store.System.Serial1);
    EXPECT_EQ(host.Links(), std::vector<std::string>{"/dev/memory @ 115200"});
    // Two rounds of open and close show the reconnection at the new speed. The port is already
    // closed when Release runs, so no third "Close" appears.
    EXPECT_EQ(port.Calls(), (std::vector<std::string>{"Open 115200", "Timeouts 10/100", "Flush", "Close",
                                                      "Open 9600", "Timeouts 10/100", "Flush", "Close",
                                                      "Release 0"}));
    const auto& lines = port.Lines();
    const auto serial2 = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        // Compares only the end of the line, because this one is sent with a "\n" in front. It
        // still has to carry the old speed.
        return l.ends_with("Serial2 9600\r @115200");
    });
    ASSERT_NE(serial2, lines.end());
    EXPECT_EQ(std::vector<std::string>(serial2 + 1, lines.end()),
              (std::vector<std::string>{"\r @9600", "SaveConfig\r @9600", "EWS 1\r @9600", "\n\r @9600",
                                        "SaveConfig\r @9600", "Exit\r @9600"}));
    EXPECT_EQ(store.Pc.PcBaudRate, L"115200");  // back to Serial1 once the port is released
}
