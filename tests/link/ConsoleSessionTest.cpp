// The service console's session end to end against brennicsetup-sim over a real
// pseudo-terminal: entry, replies as they arrive, refusals, silence, the exclusion with
// the transfers, the speed change and the release of the port.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../support/SimProcess.h"
#include "../support/TempDir.h"
#include "ConsoleRecorder.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/link/SerialPort.h"
#include "core/live/LiveReader.h"
#include "core/script/ScriptReader.h"
#include "RecordingHost.h"

using namespace brennic;
using End = ConsoleReplyEnd;

namespace {

// Shortens the waits for an answer and for silence; every byte stays.
constexpr double kShortTimings = 0.1;

class NullLiveSink : public LiveSink {
public:
    void LiveStarted(const std::vector<std::wstring>&) override {}
    void LiveLinesArrived(std::vector<LiveLine>) override {}
};

class ConsoleSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.SetProbePortsOnNew(false);
        doc.SetSensorLibraryPaths({});
        doc.OnNewDocument();
        doc.SetTimeScale(kShortTimings);
    }

    void StartSim(std::vector<std::string> args = {}) {
        ConfigurationStore logger;
        ResetToDefaults(logger);
        logger.System.Name = L"RIVER7";
        logger.System.MeasInterval = 600;
        logger.Modem.ModemPIN = L"4711";
        logger.Modem.APN = L"internet";
        sim = std::make_unique<testsupport::SimulatedLogger>(BRENNIC_SIM_PATH, dir.Path(), &logger, args);
        ASSERT_FALSE(sim->Path().empty());
        store.Pc.PcComPort = sim->PortText();
    }
    void Open() {
        ASSERT_TRUE(doc.OpenConsole(console, doc.StoredLinkTarget()));
        ASSERT_EQ(console.AwaitEntries(1), std::vector<bool>{true});
    }
    ConsoleRecorder::Reply Ask(const std::string& command, size_t n) {
        EXPECT_TRUE(doc.ConsoleCommand(command));
        return console.AwaitReply(n);
    }
    void Close() {
        doc.CloseConsole();
        ASSERT_TRUE(doc.WaitForConsole());
        EXPECT_TRUE(console.Ended());
        EXPECT_EQ(doc.Slot().Bits(), 0u);
    }
    // What the logger received, line by line.
    std::vector<std::string> Received() { return sim->ReceivedLines(true); }

    testsupport::TempDir dir{"console"};
    ConfigurationStore store;
    RecordingHost host;
    CArdvelSetupDoc doc{store, host};
    ConsoleRecorder console;
    std::unique_ptr<testsupport::SimulatedLogger> sim;
};

// However the reply comes (echoed, in small pieces, over several reads), the lines are
// the same complete lines, and they carry what the logger holds.
TEST_F(ConsoleSessionTest, AQueryGetsItsReplyLinesHoweverTheyArrive) {
    std::vector<std::string> first;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"--echo"}, {"--chunk", "3"}, {"--echo", "--chunk", "7"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        ConsoleRecorder recorder;
        StartSim(args);
        ASSERT_TRUE(doc.OpenConsole(recorder, doc.StoredLinkTarget()));
        ASSERT_EQ(recorder.AwaitEntries(1), std::vector<bool>{true});
        ASSERT_TRUE(doc.ConsoleCommand("System?"));
        const auto reply = recorder.AwaitReply(1);
        doc.CloseConsole();
        ASSERT_TRUE(doc.WaitForConsole());

        EXPECT_EQ(reply.command, "System?");
        EXPECT_EQ(reply.end, End::Ok);
        ASSERT_GT(reply.lines.size(), 10u);  // longer than one read
        EXPECT_EQ(reply.lines.back(), "OK");
        std::string text;
        for (const auto& line : reply.lines) {
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
            EXPECT_NE(line, "System?");  // the echo is not a reply line
            text += line + "\r\n";
        }
        ConfigurationStore read;
        ResetToDefaults(read);
        script::ParseScriptText(read, text);
        EXPECT_EQ(read.System.Name, L"RIVER7");
        EXPECT_EQ(read.System.MeasInterval, 600);
        if (first.empty()) first = reply.lines;
        EXPECT_EQ(reply.lines, first);
        sim.reset();
    }
}

TEST_F(ConsoleSessionTest, TheLoggersAnswersEndEachReply) {
    StartSim();
    Open();
    struct Case {
        const char* command;
        std::vector<std::string> lines;
        End end;
    };
    const Case cases[] = {
        {"Frobnicate", {"ERROR"}, End::Error}, {"Name LAKE2", {"OK"}, End::Ok},
        {"Name  ", {"OK"}, End::Ok},  // sent trimmed: "Name"
        {"Config9?", {"ERROR"}, End::Error},   {"ModemPIN 2468", {"OK"}, End::Ok},
    };
    size_t n = 0;
    for (const Case& c : cases) {
        const auto reply = Ask(c.command, ++n);
        EXPECT_EQ(reply.lines, c.lines) << c.command;
        EXPECT_EQ(reply.end, c.end) << c.command;
    }
    const auto system = Ask("System?", ++n);
    EXPECT_NE(std::find(system.lines.begin(), system.lines.end(), "Name LAKE2"), system.lines.end());
    Close();
    // The same entry as a transfer, each command with its CR, and the exit at the end
    // (the simulator's transcript keeps no secret either).
    const std::vector<std::string> expected{"\r",           "Exit\r", "Service\r",  "Frobnicate\r",
                                            "Name LAKE2\r", "Name\r", "Config9?\r", "ModemPIN ***\r",
                                            "System?\r",    "Exit\r"};
    EXPECT_EQ(Received(), expected);
    // A secret sent reaches no trace line.
    for (const auto& line : host.Traces()) EXPECT_EQ(line.find("2468"), std::string::npos) << line;
}

// A logger that stops answering is said plainly, the console stays open, and service
// mode can be entered again without closing.
TEST_F(ConsoleSessionTest, ASilentLoggerIsSaidAndServiceModeCanBeEnteredAgain) {
    StartSim({"--silent-on", "System?"});
    Open();
    const auto silent = Ask("System?", 1);
    EXPECT_EQ(silent.end, End::NoAnswer);
    EXPECT_TRUE(silent.lines.empty());
    EXPECT_TRUE(doc.IsConsoleOpen());

    ASSERT_TRUE(doc.ConsoleEnterAgain());
    EXPECT_EQ(console.AwaitEntries(2), (std::vector<bool>{true, true}));
    EXPECT_EQ(Ask("Modem?", 2).end, End::Ok);
    Close();
    // Released at once: another program can take the port.
    CSerialPort other(sim->Path());
    EXPECT_NO_THROW(other.Open(115200));
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(ConsoleSessionTest, AnUnansweredEntryLeavesTheConsoleOpenToTryAgain) {
    StartSim({"--service-on-attempt", "4"});
    ASSERT_TRUE(doc.OpenConsole(console, doc.StoredLinkTarget()));
    EXPECT_EQ(console.AwaitEntries(1), std::vector<bool>{false});
    ASSERT_TRUE(doc.ConsoleEnterAgain());
    EXPECT_EQ(console.AwaitEntries(2), (std::vector<bool>{false, true}));
    EXPECT_EQ(Ask("Modem?", 1).end, End::Ok);
    Close();
    EXPECT_EQ(Received().back(), "Exit\r");
}

TEST_F(ConsoleSessionTest, AnOpenConsoleKeepsTheTransfersOffTheLinkAndTheOtherWayRound) {
    StartSim();
    Open();
    NullLiveSink live;
    EXPECT_FALSE(doc.StartRetrieve(doc.StoredLinkTarget()));
    EXPECT_FALSE(doc.StartSend(doc.StoredLinkTarget()));
    EXPECT_FALSE(doc.StartSetDefault(doc.StoredLinkTarget()));
    EXPECT_FALSE(doc.StartLive(live, doc.StoredLinkTarget()));
    ConsoleRecorder second;
    EXPECT_FALSE(doc.OpenConsole(second, doc.StoredLinkTarget()));
    EXPECT_EQ(doc.Slot().Bits(), kConsoleBit);
    // The console never touches the store: files open and save, but New (which probes
    // the ports) waits.
    EXPECT_TRUE(doc.SaveSetupFile((dir.Path() / "during.set").string()).Ok());
    EXPECT_TRUE(doc.OpenSetupFile((dir.Path() / "during.set").string()).Ok());
    EXPECT_FALSE(doc.OnNewDocument());
    Close();
    const auto received = Received();
    EXPECT_EQ(std::count(received.begin(), received.end(), "Service\r"), 1);

    // A transfer running (its logger silent, so it lasts): no console opens, and nothing
    // is queued for one.
    sim.reset();
    StartSim({"--silent-after-service"});
    ASSERT_TRUE(doc.StartRetrieve(doc.StoredLinkTarget()));
    ConsoleRecorder refused;
    EXPECT_FALSE(doc.OpenConsole(refused, doc.StoredLinkTarget()));
    EXPECT_FALSE(doc.ConsoleCommand("System?"));
    EXPECT_FALSE(doc.IsConsoleOpen());
    ASSERT_TRUE(doc.WaitForTransfer(std::chrono::seconds(30)));
    EXPECT_TRUE(refused.AwaitEntries(0).empty());
}

// The logger moves its PC side at once on a Serial2 line: the console follows it and
// keeps talking at the new speed.
TEST_F(ConsoleSessionTest, ASpeedChangeReconnectsAtTheNewSpeed) {
    StartSim();
    Open();
    const auto change = Ask("Serial2 9600", 1);
    EXPECT_EQ(change.end, End::SpeedChanged);
    EXPECT_EQ(console.Speeds(), std::vector<uint32_t>{9600});
    const auto after = Ask("System?", 2);
    EXPECT_EQ(after.end, End::Ok);
    EXPECT_NE(std::find(after.lines.begin(), after.lines.end(), "Serial2 9600 bps"), after.lines.end());
    Close();
    sim->ReceivedLines(true);
    const auto records = sim->Transcript();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back()["rx"], "Exit\r");
    EXPECT_EQ(records.back()["baud"], 9600);
    EXPECT_EQ(records.back()["garbled"], false);
}

TEST_F(ConsoleSessionTest, APortHeldElsewhereEndsTheSessionWithItsMessage) {
    StartSim();
    CSerialPort holder(sim->Path());
    holder.Open(115200);
    ASSERT_TRUE(doc.OpenConsole(console, doc.StoredLinkTarget()));
    ASSERT_TRUE(doc.WaitForConsole());
    EXPECT_TRUE(console.Ended());
    EXPECT_TRUE(console.AwaitEntries(0).empty());
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text.substr(0, std::string(kPortInUseText).size()), kPortInUseText);
    EXPECT_EQ(doc.LastOutcome().kind, TransferOutcome::Kind::PortInUse);
    EXPECT_FALSE(doc.ConsoleCommand("System?"));
    EXPECT_EQ(doc.Slot().Bits(), 0u);
}

// Closing while a reply is still awaited ends the wait, and the logger still leaves
// service mode.
TEST_F(ConsoleSessionTest, ClosingDuringAReplyStillLeavesServiceMode) {
    StartSim({"--silent-on", "System?"});
    doc.SetTimeScale(1.0);  // the answer wait (seconds) is longer than the test waits
    Open();
    ASSERT_TRUE(doc.ConsoleCommand("System?"));
    sim->AwaitTranscript([](const auto& records) {
        return !records.empty() && records.back().value("rx", "") == "System?\r";
    });
    Close();
    EXPECT_EQ(console.AwaitReply(1).end, End::Closing);
    EXPECT_EQ(Received().back(), "Exit\r");
}

TEST_F(ConsoleSessionTest, ADocumentGoingAwayClosesItsConsole) {
    StartSim();
    {
        ConfigurationStore otherStore;
        RecordingHost otherHost;
        ConsoleRecorder recorder;
        CArdvelSetupDoc other(otherStore, otherHost);
        other.SetTimeScale(kShortTimings);
        ASSERT_TRUE(other.OpenConsole(recorder, MakeLinkTarget(sim->PortText(), L"115200")));
        ASSERT_EQ(recorder.AwaitEntries(1), std::vector<bool>{true});
    }
    EXPECT_EQ(Received().back(), "Exit\r");
    CSerialPort port(sim->Path());
    EXPECT_NO_THROW(port.Open(115200));
}

}  // namespace
