// The network ports against a real serial device server: brennicsetup-sim on its
// pseudo-terminal, served by ser2net on 127.0.0.1 through an RFC 2217 accepter and a raw
// TCP one. The transfers go through the same document calls as over a local device.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "../cli/CliTestSupport.h"
#include "../golden/StoreGenerator.h"
#include "../sim/SimTestSupport.h"
#include "../support/Golden.h"
#include "../support/ServedLogger.h"
#include "../support/TempDir.h"
#include "ConsoleRecorder.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/link/Finder.h"
#include "core/link/NetPort.h"
#include "core/script/ScriptWriter.h"
#include "core/util/Text.h"
#include "RecordingHost.h"

using namespace brennic;
using Clock = std::chrono::steady_clock;
using Kind = TransferOutcome::Kind;

namespace {

constexpr double kShortTimings = 0.25;

// A logger configuration unlike the defaults where a retrieve would show it.
ConfigurationStore LoggerStore() { return simtest::RichStore(); }

class NetLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (testsupport::Ser2NetProgram().empty()) GTEST_SKIP() << testsupport::kNoSer2NetReason;
        doc.SetProbePortsOnNew(false);
        doc.SetSensorLibraryPaths({});
        doc.OnNewDocument();
        doc.SetTimeScale(kShortTimings);
    }
    void TearDown() override { served.reset(); }

    // The simulator holding `logger` at `baud`, and ser2net serving it at that speed.
    void StartServer(const ConfigurationStore& logger, uint32_t baud = 115200,
                     std::vector<std::string> args = {}) {
        served =
            std::make_unique<testsupport::ServedLogger>(BRENNIC_SIM_PATH, dir.Path(), logger, baud, args);
        ASSERT_TRUE(served->Ready()) << served->Failure();
    }

    // Runs a transfer over `port` at `baud` and waits for its end; the time it took.
    Clock::duration Run(bool (CArdvelSetupDoc::*start)(const LinkTarget&), const std::string& port,
                        const std::string& baud = "115200") {
        const auto began = Clock::now();
        EXPECT_TRUE((doc.*start)(MakeLinkTarget(Utf8ToWide(port), Utf8ToWide(baud))));
        EXPECT_TRUE(doc.WaitForTransfer(std::chrono::minutes(2)));
        return Clock::now() - began;
    }

    std::vector<nlohmann::json> ReceivedLines() const {
        std::vector<nlohmann::json> out;
        for (const auto& r : served->sim->Transcript())
            if (r.contains("rx")) out.push_back(r);
        return out;
    }
    // The transcript once its last line is `last` (the simulator writes as it reads).
    std::vector<nlohmann::json> TranscriptEndingWith(const std::string& last) const {
        return served->sim->AwaitTranscript([&](const std::vector<nlohmann::json>& records) {
            return !records.empty() && records.back().value("rx", "") == last;
        });
    }

    std::string OnlyBoxText() {
        const auto boxes = host.Boxes();
        EXPECT_EQ(boxes.size(), 1u);
        return boxes.empty() ? std::string() : boxes.front().text;
    }

    testsupport::TempDir dir{"net-link"};
    std::unique_ptr<testsupport::ServedLogger> served;
    ConfigurationStore store;
    RecordingHost host;
    CArdvelSetupDoc doc{store, host};
};

TEST_F(NetLinkTest, RetrieveOverBothKindsReadsWhatALocalRetrieveReads) {
    const ConfigurationStore logger = LoggerStore();
    StartServer(logger);
    Run(&CArdvelSetupDoc::StartRetrieve, served->sim->Path());
    ASSERT_EQ(doc.LastOutcome().kind, Kind::Success);
    const std::string local = script::SetupFileBytes(store);
    EXPECT_EQ(local, script::SetupFileBytes(logger));

    for (const std::string& url : {served->server->SocketUrl(), served->server->Rfc2217Url()}) {
        ResetToDefaults(store);
        Run(&CArdvelSetupDoc::StartRetrieve, url);
        EXPECT_EQ(doc.LastOutcome().kind, Kind::Success) << url;
        EXPECT_TRUE(host.Boxes().empty()) << url << ": " << host.Boxes().front().text;
        EXPECT_EQ(script::SetupFileBytes(store), local) << url;
        EXPECT_EQ(store.Modem.SmsNumbers, logger.Modem.SmsNumbers) << url;
        ASSERT_FALSE(host.Links().empty());
        EXPECT_EQ(host.Links().back(), url + " @ 115200");  // remembered as it was named
    }
}

// The command-line tool writes the same file whichever way the logger is reached.
TEST_F(NetLinkTest, CliRetrieveWritesTheSameFileOverEveryKindOfPort) {
    StartServer(LoggerStore());
    ::setenv("BRENNIC_TEST_TIME_SCALE", "0.25", 1);
    std::vector<std::string> files;
    for (const std::string& port :
         {served->sim->Path(), served->server->SocketUrl(), served->server->Rfc2217Url()}) {
        const std::string out = dir.File("retrieved-" + std::to_string(files.size()) + ".txt");
        const auto r = testing_cli::Cli({"retrieve", "--port", port, "-o", out, "--no-backup"});
        EXPECT_EQ(r.code, 0) << port << ": " << r.err;
        files.push_back(testing_cli::Slurp(out));
    }
    ::unsetenv("BRENNIC_TEST_TIME_SCALE");
    ASSERT_FALSE(files[0].empty());
    EXPECT_EQ(files[1], files[0]);
    EXPECT_EQ(files[2], files[0]);
}

// The send's lines over RFC 2217 are the local send's lines of the wire golden file;
// the first phase runs at the link's speed, the second at Serial2's.
TEST_F(NetLinkTest, SendOverRfc2217FollowsTheSpeedChangeWithTheLocalSendsLines) {
    std::string golden;
    ASSERT_TRUE(testsupport::ReadGoldenFile("wire/send.txt", golden));
    std::vector<std::string> goldenLines;
    std::istringstream in(golden);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("> ", 0) != 0) continue;
        const auto record = nlohmann::json::parse(line.substr(2));
        if (record.contains("rx")) goldenLines.push_back(record["rx"].get<std::string>());
    }
    ASSERT_FALSE(goldenLines.empty());

    StartServer(LoggerStore(), 57600);
    // The golden file's store, whose Serial2 (115200) differs from the link's 57600.
    store = golden::GeneratedStore(20);
    store.System.Serial1 = L"115200";
    store.System.Serial2 = L"115200";
    store.Pc.SetSystemTime = 0;
    store.System.SetLoggerTime = 0;
    Run(&CArdvelSetupDoc::StartSend, served->server->Rfc2217Url(), "57600");
    // The generated store holds lines the logger cannot take (characters without a
    // single byte): those are listed as over a cable; the link itself ended well.
    EXPECT_EQ(doc.LastOutcome().kind, Kind::Success);

    const auto records = TranscriptEndingWith("Exit\r");
    std::vector<std::string> lines;
    uint32_t expectedBaud = 57600;
    int speedChanges = 0;
    for (const auto& r : records) {
        if (r.contains("speed")) {
            EXPECT_EQ(r["speed"], 115200);
            expectedBaud = 115200;
            ++speedChanges;
            continue;
        }
        EXPECT_EQ(r["baud"], expectedBaud) << r.dump();
        EXPECT_FALSE(r["garbled"].get<bool>()) << r.dump();
        lines.push_back(r["rx"].get<std::string>());
    }
    EXPECT_EQ(speedChanges, 1);
    EXPECT_EQ(lines, goldenLines);
}

TEST_F(NetLinkTest, SendOverARawLinkRunsWhenSerial2KeepsTheLinksSpeed) {
    StartServer(LoggerStore());
    store = LoggerStore();
    store.System.Name = L"RAW";
    store.System.Serial2 = L"115200";
    Run(&CArdvelSetupDoc::StartSend, served->server->SocketUrl());
    EXPECT_EQ(doc.LastOutcome().kind, Kind::Success);
    EXPECT_TRUE(host.Boxes().empty()) << host.Boxes().front().text;
    int saves = 0;
    bool named = false;
    for (const auto& r : TranscriptEndingWith("Exit\r")) {
        // The logger takes its Serial2 line (the same speed) as a speed change of its own.
        if (r.contains("speed")) {
            EXPECT_EQ(r["speed"], 115200);
            continue;
        }
        EXPECT_EQ(r["baud"], 115200) << r.dump();
        EXPECT_FALSE(r["garbled"].get<bool>()) << r.dump();
        if (r.value("rx", "") == "SaveConfig\r") ++saves;
        if (r.value("rx", "") == "Name RAW\r") named = true;
    }
    EXPECT_EQ(saves, 2);
    EXPECT_TRUE(named);
}

// A raw link cannot follow the logger to another speed: the send and the console's
// Serial2 line are refused before a byte reaches the logger.
TEST_F(NetLinkTest, ARawLinkRefusesASpeedChangeBeforeAnythingIsSent) {
    StartServer(LoggerStore());
    store = LoggerStore();
    store.System.Serial2 = L"9600";
    store.Pc.PcBaudRate = L"115200";
    const auto took = Run(&CArdvelSetupDoc::StartSend, served->server->SocketUrl());
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_EQ(doc.LastOutcome().kind, Kind::CommunicationError);
    const std::string text = OnlyBoxText();
    EXPECT_EQ(text.substr(0, text.find('\n')), kCommErrorText);
    EXPECT_NE(text.find("Serial2 9600"), std::string::npos) << text;
    EXPECT_NE(text.find("Nothing was sent"), std::string::npos) << text;
    EXPECT_NE(text.find("rfc2217://"), std::string::npos) << text;
    EXPECT_EQ(store.Pc.PcBaudRate, L"115200");  // nothing of the send happened

    ConsoleRecorder console;
    ASSERT_TRUE(doc.OpenConsole(console, MakeLinkTarget(Utf8ToWide(served->server->SocketUrl()), L"115200")));
    ASSERT_EQ(console.AwaitEntries(1), std::vector<bool>{true});
    EXPECT_TRUE(doc.ConsoleCommand("Serial2 9600"));
    EXPECT_TRUE(doc.ConsoleCommand("?"));
    // The refused line is not sent; the next command still is, at the same speed.
    const auto refused = console.AwaitReply(1);
    EXPECT_EQ(refused.end, ConsoleReplyEnd::SpeedRefused);
    EXPECT_EQ(refused.command, "");
    const auto next = console.AwaitReply(2);
    EXPECT_EQ(next.command, "?");
    EXPECT_EQ(next.end, ConsoleReplyEnd::Ok);
    EXPECT_TRUE(console.Speeds().empty());
    doc.CloseConsole();
    ASSERT_TRUE(doc.WaitForConsole());
    for (const auto& r : TranscriptEndingWith("Exit\r")) {
        EXPECT_EQ(r.value("rx", "").rfind("Serial2", 0), std::string::npos) << r.dump();
        EXPECT_FALSE(r.contains("speed")) << r.dump();
    }
}

// The console follows a Serial2 line over RFC 2217 without dropping the connection.
TEST_F(NetLinkTest, TheConsoleFollowsASpeedChangeOverRfc2217) {
    StartServer(LoggerStore());
    ConsoleRecorder console;
    ASSERT_TRUE(
        doc.OpenConsole(console, MakeLinkTarget(Utf8ToWide(served->server->Rfc2217Url()), L"115200")));
    ASSERT_EQ(console.AwaitEntries(1), std::vector<bool>{true});
    EXPECT_TRUE(doc.ConsoleCommand("Serial2 9600"));
    EXPECT_EQ(console.AwaitReply(1).end, ConsoleReplyEnd::SpeedChanged);
    EXPECT_TRUE(doc.ConsoleCommand("?"));
    const auto reply = console.AwaitReply(2);
    EXPECT_EQ(reply.end, ConsoleReplyEnd::Ok);
    EXPECT_EQ(console.Speeds(), std::vector<uint32_t>{9600});
    doc.CloseConsole();
    ASSERT_TRUE(doc.WaitForConsole());
    const auto records = TranscriptEndingWith("Exit\r");
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back()["baud"], 9600);
    EXPECT_FALSE(records.back()["garbled"].get<bool>());
}

// Bytes 0xFF are Telnet's command byte: doubled on the way out, single again on the way
// in, never taken for a command that swallows the byte after it.
TEST_F(NetLinkTest, BytesFFCrossRfc2217AsTheyCrossACable) {
    ConfigurationStore logger = LoggerStore();
    logger.System.Name = L"A\xFF\xFF" L"B\xFF" L"C";
    StartServer(logger);
    Run(&CArdvelSetupDoc::StartRetrieve, served->sim->Path());
    const std::wstring localName = store.System.Name;
    ResetToDefaults(store);
    Run(&CArdvelSetupDoc::StartRetrieve, served->server->Rfc2217Url());
    EXPECT_EQ(doc.LastOutcome().kind, Kind::Success);
    EXPECT_EQ(store.System.Name, localName);
    EXPECT_EQ(store.System.Name, L"ABC");  // the reply filter drops the upper half

    // Outwards, through the port itself: the console and the send write what a text
    // field holds, which may be any single byte.
    {
        const std::unique_ptr<Port> port = MakePort(PortAddress::Parse(served->server->Rfc2217Url()));
        port->Open(115200);
        const std::string line = "Name X\xFF\xFFY\xFF\r";
        port->Write(line.data(), line.size());
        port->Flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        port->Close();
    }
    const auto expected = nlohmann::json::parse("\"Name X\\u00ff\\u00ffY\\u00ff\\r\"").get<std::string>();
    const auto records = TranscriptEndingWith(expected);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back()["rx"].get<std::string>(), expected);
}

// Each failure ends in time with its outcome and a second line that says what failed.
TEST_F(NetLinkTest, FailuresEndInTimeWithTheirMessages) {
    StartServer(LoggerStore());
    const std::string raw = "127.0.0.1:" + std::to_string(served->server->RawPort());
    const uint16_t nobody = testsupport::FreeLocalPort();
    struct Case {
        std::string port;
        Kind kind;
        std::string says;
    } cases[] = {
        {"rfc2217://127.0.0.1:" + std::to_string(nobody), Kind::CommunicationError, "refused the connection"},
        {"socket://no-such-host.invalid:4000", Kind::CommunicationError, "no-such-host.invalid is not known"},
        {"rfc2217://" + raw, Kind::CommunicationError, "use socket://" + raw},
    };
    for (const auto& c : cases) {
        const auto took = Run(&CArdvelSetupDoc::StartRetrieve, c.port);
        EXPECT_LT(took, std::chrono::seconds(10)) << c.port;
        EXPECT_EQ(doc.LastOutcome().kind, c.kind) << c.port;
        const auto boxes = host.Boxes();
        ASSERT_FALSE(boxes.empty()) << c.port;
        EXPECT_NE(boxes.back().text.find(c.says), std::string::npos) << boxes.back().text;
    }
}

// The server serves one client: the next is told that another program is connected,
// and is served once the first has gone.
TEST_F(NetLinkTest, ASecondClientFindsThePortInUse) {
    StartServer(LoggerStore());
    const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(served->server->RawPort());
    ASSERT_EQ(::connect(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // ser2net opens its device when the client comes; give it that moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (const std::string& url : {served->server->SocketUrl(), served->server->Rfc2217Url()}) {
        const auto took = Run(&CArdvelSetupDoc::StartRetrieve, url);
        EXPECT_LT(took, std::chrono::seconds(10)) << url;
        EXPECT_EQ(doc.LastOutcome().kind, Kind::PortInUse) << url;
        const auto boxes = host.Boxes();
        ASSERT_FALSE(boxes.empty()) << url;
        EXPECT_EQ(boxes.back().text.substr(0, boxes.back().text.find('\n')), kPortInUseText);
        EXPECT_NE(boxes.back().text.find("another program is connected to this serial server"), std::string::npos)
            << boxes.back().text;
    }
    ::close(holder);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Run(&CArdvelSetupDoc::StartRetrieve, served->server->Rfc2217Url());
    EXPECT_EQ(doc.LastOutcome().kind, Kind::Success);
}

TEST_F(NetLinkTest, AServerStoppedMidTransferEndsItAsALostConnection) {
    StartServer(LoggerStore());
    store = LoggerStore();
    store.System.Serial2 = L"115200";
    const auto began = Clock::now();
    ASSERT_TRUE(doc.StartSend(MakeLinkTarget(Utf8ToWide(served->server->Rfc2217Url()), L"115200")));
    // Well into the first phase, and past the moment a closing server means a refusal.
    served->sim->AwaitTranscript([](const std::vector<nlohmann::json>& r) { return r.size() >= 40; });
    std::this_thread::sleep_until(began + std::chrono::milliseconds(kNetClosedAtOnceMs + 500));
    ASSERT_FALSE(doc.WaitForTransfer(std::chrono::milliseconds(0))) << "the send ended before the server stopped";
    served->server->Stop(SIGKILL);
    const auto stopped = Clock::now();
    ASSERT_TRUE(doc.WaitForTransfer(std::chrono::seconds(30)));
    EXPECT_LT(Clock::now() - stopped, std::chrono::seconds(10));
    EXPECT_EQ(doc.LastOutcome().kind, Kind::CommunicationError);
    const std::string text = OnlyBoxText();
    EXPECT_NE(text.find("was lost"), std::string::npos) << text;
    // The link is free again: the next transfer starts and fails on its own terms.
    Run(&CArdvelSetupDoc::StartRetrieve, served->server->Rfc2217Url());
    EXPECT_EQ(doc.LastOutcome().kind, Kind::CommunicationError);
}

// find probes the URLs it is given; over RFC 2217 it sets each speed it tries, over a
// raw link the logger answers at the server's speed whichever is tried.
TEST_F(NetLinkTest, FindProbesNetworkPorts) {
    StartServer(LoggerStore(), 57600);
    FindOptions options;
    options.timeScale = kShortTimings;
    std::atomic<bool> stop{false};
    const FoundPort overRfc2217 = ProbeLogger(served->server->Rfc2217Url(), options, stop);
    EXPECT_EQ(overRfc2217.state, FoundPort::State::Found) << overRfc2217.message;
    EXPECT_EQ(overRfc2217.baud, 57600u);
    EXPECT_EQ(overRfc2217.serialNumber, LoggerStore().System.SerialNumber);
    const FoundPort overRaw = ProbeLogger(served->server->SocketUrl(), options, stop);
    EXPECT_EQ(overRaw.state, FoundPort::State::Found) << overRaw.message;
    EXPECT_EQ(overRaw.serialNumber, LoggerStore().System.SerialNumber);
}

}  // namespace
