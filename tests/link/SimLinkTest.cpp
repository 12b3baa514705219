// The transfers end to end against brennicsetup-sim over a real pseudo-terminal.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "../support/SimProcess.h"
#include "../support/TempDir.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/model/Snapshot.h"
#include "core/script/ScriptWriter.h"
#include "core/util/Text.h"
#include "RecordingHost.h"

using namespace brennic;
namespace fs = std::filesystem;

namespace {

// Shortens the link's sleeps and read time-outs where a test waits out a silent logger
// or sends the whole store; every poll and every byte stays.
constexpr double kShortTimings = 0.25;

class SimLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.SetProbePortsOnNew(false);
        doc.SetSensorLibraryPaths({});
        doc.OnNewDocument();
    }
    void TearDown() override { sim.reset(); }

    // The simulator holding `logger` (none: its own configuration), with `args` added.
    void StartSim(std::vector<std::string> args, const ConfigurationStore* logger = nullptr) {
        sim = std::make_unique<testsupport::SimulatedLogger>(BRENNIC_SIM_PATH, dir.Path(), logger, args);
        ASSERT_FALSE(sim->Path().empty());
        store.Pc.PcComPort = sim->PortText();
    }
    void Run(bool (CArdvelSetupDoc::*start)(const LinkTarget&)) {
        ASSERT_TRUE((doc.*start)(doc.StoredLinkTarget()));
        ASSERT_TRUE(doc.WaitForTransfer(std::chrono::minutes(2)));
    }
    std::vector<nlohmann::json> Transcript() { return sim->Transcript(); }

    // A configuration unlike the defaults in every record the logger reports.
    static ConfigurationStore Distinctive() {
        ConfigurationStore s;
        ResetToDefaults(s);
        s.System.Name = L"RIVER7";
        s.System.MeasInterval = 600;
        s.System.MeasDelay = 5;
        s.System.LogInterval = 900;
        s.System.RepInterval = 3600;
        s.System.Vref = 2480.5f;
        s.System.DataFormat = L"CSV";
        s.System.RS485Address = L"4";
        s.Modem.ModemInterval = 1.5f;
        s.Modem.ModemOnHour = 6;
        s.Modem.ModemOnMinute = 30;
        s.Modem.ModemOnDuration = 10;
        s.Modem.TimeZone = 1;
        s.Modem.APN = L"internet";
        s.Modem.UserName = L"tech";
        s.Modem.ModemMode = L"FTP";
        s.Modem.SmsNumbers[2] = L"+4930123";
        s.Analog[2] = {1, 0, 1, L"2500", L"BIP", L"", L"P2", L"O4"};
        s.Analog[12] = {1, 1, 0, L"39", L"UNIP", L"", L"P3", L"O5"};
        s.Digital[1].Mode = L"COUNT";
        s.Digital[1].Measure = 1;
        s.Internal[4].Input1 = L"O2";
        s.Serial[2] = {1, L"COM2", L"9600", L"7", L"Even", L"2", L"VEGA", L"12"};
        s.Output[3] = {L"AIN3", 1, 1, 0, 0, L"P2", L"LEVEL"};
        s.Polynomial[1] = {0.5f, -1.25e-05f, 0, 2};
        s.Warning[0].Input = L"O4";
        s.Warning[0].Type = L"MORE";
        s.Warning[0].Alarm = L"2.5";
        s.Warning[0].Units = L"m";
        s.Warning[0].Recipients[2] = 1;
        s.Extra.WmoId = L"06660";
        return s;
    }

    testsupport::TempDir dir{"sim-link"};
    std::unique_ptr<testsupport::SimulatedLogger> sim;
    ConfigurationStore store;
    RecordingHost host;
    CArdvelSetupDoc doc{store, host};
};

}  // namespace

TEST_F(SimLinkTest, RetrieveLandsTheLoggersConfiguration) {
    ConfigurationStore logger = Distinctive();
    logger.SerialDriverTable[0] = {1, 1, L"SOLINST"};
    logger.SerialDriverTable[1] = {1, 0, L"LEVEL"};
    logger.SerialDriverTable[2] = {2, 1, L"VEGA"};
    logger.SerialDriverTable[3] = {2, 0, L"DIST"};
    StartSim({}, &logger);
    Run(&CArdvelSetupDoc::StartRetrieve);

    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(host.Ended(), 1);
    EXPECT_EQ(script::SetupFileBytes(store), script::SetupFileBytes(logger));
    EXPECT_EQ(store.Warning[0].Type, L"MORE");
    EXPECT_EQ(store.Warning[0].Units, L"m");
    EXPECT_EQ(store.Warning[0].Recipients[2], 1);
    EXPECT_EQ(store.Modem.SmsNumbers[2], L"+4930123");
    EXPECT_EQ(store.Extra.WmoId, L"06660");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(store.SerialDriverTable[i].Number, logger.SerialDriverTable[i].Number) << i;
        EXPECT_EQ(store.SerialDriverTable[i].Kind, logger.SerialDriverTable[i].Kind) << i;
        EXPECT_EQ(store.SerialDriverTable[i].Name, logger.SerialDriverTable[i].Name) << i;
    }
    EXPECT_EQ(store.SerialDriverTable[4].Number, 0);
}

TEST_F(SimLinkTest, SendIsSavedAndReconnectsAtTheSerial2Speed) {
    StartSim({});
    doc.SetTimeScale(kShortTimings);
    ConfigurationStore wanted = Distinctive();
    wanted.System.Serial2 = L"9600";
    wanted.Pc = store.Pc;
    store = wanted;
    Run(&CArdvelSetupDoc::StartSend);
    EXPECT_TRUE(host.Boxes().empty()) << host.Boxes()[0].text;
    EXPECT_EQ(store.Pc.PcBaudRate, L"115200");  // back to Serial1

    // The simulator writes its transcript as it reads; let it catch up with the last line.
    auto lines = Transcript();
    for (int i = 0; i < 200 && (lines.empty() || lines.back().value("rx", "") != "Exit\r"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        lines = Transcript();
    }
    bool switched = false;
    int afterSwitch = 0;
    for (const auto& l : lines) {
        if (l.contains("speed")) {
            EXPECT_EQ(l["speed"], 9600);
            switched = true;
            continue;
        }
        EXPECT_FALSE(l["garbled"].get<bool>()) << l.dump();
        if (switched) {
            EXPECT_EQ(l["baud"], 9600) << l.dump();
            ++afterSwitch;
        }
    }
    EXPECT_TRUE(switched);
    EXPECT_EQ(afterSwitch, 6);  // wake-up, save, EWS, wake-up, save, exit
    EXPECT_EQ(lines.back()["rx"], "Exit\r");

    // What the logger now holds is what was sent.
    ConfigurationStore back;
    ResetToDefaults(back);
    store = back;
    store.Pc.PcComPort = wanted.Pc.PcComPort;
    store.Pc.PcBaudRate = L"9600";
    Run(&CArdvelSetupDoc::StartRetrieve);
    EXPECT_TRUE(host.Boxes().empty());
    store.Pc = wanted.Pc;
    EXPECT_EQ(store.System.Vref, 2500.0f);  // never sent: the logger keeps its own
    store.System.Vref = wanted.System.Vref;
    EXPECT_EQ(script::SetupFileBytes(store), script::SetupFileBytes(wanted));
    EXPECT_EQ(store.Warning[0].Recipients[2], 1);
    EXPECT_EQ(store.Modem.SmsNumbers[2], L"+4930123");
}

TEST_F(SimLinkTest, SetDefaultTakesTheLoggersAnswer) {
    ConfigurationStore logger = Distinctive();
    StartSim({}, &logger);
    store.System.Name = L"MINE";
    Run(&CArdvelSetupDoc::StartSetDefault);
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(host.Ended(), 1);
    EXPECT_EQ(store.System.Name, L"");  // the logger reports its default name
    Run(&CArdvelSetupDoc::StartRetrieve);
    EXPECT_EQ(store.Analog[2].Measure, 0);
    EXPECT_EQ(store.Modem.APN, L"");
}

TEST_F(SimLinkTest, AwkwardLoggersStillWork) {
    struct Case {
        std::vector<std::string> args;
    } cases[] = {
        {{"--echo"}},
        {{"--chunk", "7"}},
        {{"--noise"}},
        {{"--service-on-attempt", "2"}},
    };
    ConfigurationStore logger = Distinctive();
    for (auto& c : cases) {
        StartSim(c.args, &logger);
        Run(&CArdvelSetupDoc::StartRetrieve);
        EXPECT_EQ(doc.LastOutcome().kind, TransferOutcome::Kind::Success) << c.args[0];
        EXPECT_EQ(store.System.Name, L"RIVER7") << c.args[0];
        EXPECT_EQ(store.Polynomial[1].A1, -1.25e-05f) << c.args[0];
        sim.reset();
    }
}

TEST_F(SimLinkTest, FaultsEndInTheirMessage) {
    struct Case {
        std::vector<std::string> args;
        bool (CArdvelSetupDoc::*start)(const LinkTarget&);
        TransferOutcome::Kind kind;
        std::string text;
    } cases[] = {
        {{"--silent-on", "Config3?"}, &CArdvelSetupDoc::StartRetrieve, TransferOutcome::Kind::NoResponse,
         "No Response from Datalogger"},
        {{"--hangup-after", "6"}, &CArdvelSetupDoc::StartRetrieve, TransferOutcome::Kind::CommunicationError,
         "Communication Error. Check PC baud rate setting, please."},
        {{"--no-ack", "^(ModemPIN|a 5,)"}, &CArdvelSetupDoc::StartSend, TransferOutcome::Kind::Success,
         "ModemPIN\ra 5, M=0, V=0, P=1, O=0\r"},
    };
    doc.SetTimeScale(kShortTimings);
    for (const auto& c : cases) {
        StartSim(c.args);
        store.Modem.ModemPIN = L"4711";
        size_t before = host.Boxes().size();
        Run(c.start);
        EXPECT_EQ(doc.LastOutcome().kind, c.kind) << c.args[0];
        ASSERT_EQ(host.Boxes().size(), before + 1) << c.args[0];
        // The message's first line; a second may name the device and the cause.
        EXPECT_EQ(host.Boxes().back().text.substr(0, host.Boxes().back().text.find('\n')), c.text);
        EXPECT_EQ(doc.Slot().Bits(), 0u);
        sim.reset();
    }
}

// Two documents, each with its own store, host and logger, transfer at the same time:
// nothing of one transfer reaches the other.
TEST_F(SimLinkTest, TwoDocumentsTransferSideBySide) {
    ConfigurationStore logger = Distinctive();
    StartSim({}, &logger);
    testsupport::SimProcess otherSim(BRENNIC_SIM_PATH, {"--interval", "0"});
    ASSERT_FALSE(otherSim.Path().empty());

    ConfigurationStore otherStore;
    RecordingHost otherHost;
    CArdvelSetupDoc other(otherStore, otherHost);
    other.SetProbePortsOnNew(false);
    other.SetSensorLibraryPaths({});
    other.OnNewDocument();
    ConfigurationStore wanted = Distinctive();
    wanted.System.Name = L"LAKE3";
    wanted.System.Serial2 = L"9600";
    wanted.Pc = otherStore.Pc;
    otherStore = wanted;
    const LinkTarget otherTarget = MakeLinkTarget(WidenBytes(otherSim.Path()), L"115200");

    // Even shortened, the send takes several times as long as the retrieve, which runs
    // inside it.
    other.SetTimeScale(0.5);
    ASSERT_TRUE(other.StartSend(otherTarget));
    ASSERT_TRUE(doc.StartRetrieve(doc.StoredLinkTarget()));
    ASSERT_TRUE(doc.WaitForTransfer(std::chrono::minutes(2)));
    EXPECT_EQ(other.Slot().Bits(), kSendBit);  // still sending: the two overlapped
    ASSERT_TRUE(other.WaitForTransfer(std::chrono::minutes(2)));

    EXPECT_EQ(doc.LastOutcome().kind, TransferOutcome::Kind::Success);
    EXPECT_EQ(other.LastOutcome().kind, TransferOutcome::Kind::Success);
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_TRUE(otherHost.Boxes().empty());
    EXPECT_EQ(host.Links(), std::vector<std::string>{sim->Path() + " @ 115200"});
    EXPECT_EQ(otherHost.Links(), std::vector<std::string>{otherSim.Path() + " @ 115200"});
    EXPECT_EQ(host.Ended(), 1);
    EXPECT_EQ(otherHost.Ended(), 0);  // a send reloads no pages
    EXPECT_EQ(script::SetupFileBytes(store), script::SetupFileBytes(logger));
    EXPECT_EQ(otherStore.Pc.PcBaudRate, L"115200");  // back to Serial1
    EXPECT_EQ(store.Pc.PcBaudRate, L"115200");

    // The second logger holds what its document sent, the first still its own.
    ConfigurationStore back;
    ResetToDefaults(back);
    otherStore = back;
    ASSERT_TRUE(other.StartRetrieve(MakeLinkTarget(otherTarget.comPort, L"9600")));
    ASSERT_TRUE(other.WaitForTransfer(std::chrono::minutes(2)));
    EXPECT_EQ(otherStore.System.Name, L"LAKE3");
    EXPECT_EQ(otherStore.Modem.SmsNumbers[2], L"+4930123");
    Run(&CArdvelSetupDoc::StartRetrieve);
    EXPECT_EQ(store.System.Name, L"RIVER7");
}

// Unsaved changes: a transfer that ended well leaves the configuration clean, one that
// did not keeps the mark, and so does an edit made while it ran.
TEST_F(SimLinkTest, OnlyATransferThatEndedWellSettlesTheEdits) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool (CArdvelSetupDoc::*start)(const LinkTarget&);
        bool editWhileRunning;
        bool modifiedAfter;
    } cases[] = {
        {"retrieve", {}, &CArdvelSetupDoc::StartRetrieve, false, false},
        {"set default", {}, &CArdvelSetupDoc::StartSetDefault, false, false},
        {"send", {}, &CArdvelSetupDoc::StartSend, false, false},
        {"send, edited meanwhile", {}, &CArdvelSetupDoc::StartSend, true, true},
        {"retrieve, edited meanwhile", {}, &CArdvelSetupDoc::StartRetrieve, true, true},
        {"send, lines unacknowledged", {"--no-ack", "^a 5,"}, &CArdvelSetupDoc::StartSend, false, true},
        {"retrieve, no answer", {"--silent-on", "Config3?"}, &CArdvelSetupDoc::StartRetrieve, false, true},
    };
    doc.SetTimeScale(kShortTimings);
    for (const auto& c : cases) {
        StartSim(c.args);
        doc.SetModifiedFlag();
        ASSERT_TRUE((doc.*c.start)(doc.StoredLinkTarget())) << c.name;
        // The transfer is still entering service mode: an edit now is one it may miss.
        if (c.editWhileRunning) doc.SetModifiedFlag();
        ASSERT_TRUE(doc.WaitForTransfer(std::chrono::minutes(2))) << c.name;
        EXPECT_EQ(doc.IsModified(), c.modifiedAfter) << c.name;
        // Saved, it is clean whatever the transfer did.
        ASSERT_TRUE(doc.SaveFile((dir.Path() / "saved.txt").string()).Ok()) << c.name;
        EXPECT_FALSE(doc.IsModified()) << c.name;
        sim.reset();
    }
}
