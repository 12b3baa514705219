// Finding loggers and working on several at once, against simulators over real
// pseudo-terminals: each logger ends with its own outcome and its own wire dialogue.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "../support/SimProcess.h"
#include "../support/TempDir.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/document/Fleet.h"
#include "core/link/Finder.h"
#include "core/link/SerialPort.h"
#include "core/util/Text.h"
#include "RecordingHost.h"

using namespace brennic;
namespace fs = std::filesystem;

namespace {

// Silent loggers are waited out at a twentieth of the logger's timings.
constexpr double kShortTimings = 0.05;

// Starts from the defaults, so two stores made here differ only in serial number and name. That
// lets a test compare the wire lines of several loggers. An empty serial is used for
// configurations that are sent, not held by a simulator.
ConfigurationStore LoggerNamed(const wchar_t* serial, const wchar_t* name) {
    ConfigurationStore s;
    ResetToDefaults(s);
    s.System.SerialNumber = serial;
    s.System.Name = name;
    s.System.MeasInterval = 600;
    return s;
}

// What the logger received, without the speed records.
// `untilExit`: the logger took part in a whole session; wait for its closing "Exit".
std::vector<std::string> ReceivedLines(const testsupport::SimulatedLogger& sim, bool untilExit = false) {
    return sim.ReceivedLines(untilExit);
}

class FleetLinkTest : public ::testing::Test {
protected:
    // A simulator in a folder of its own (its snapshot and transcript), `logger` held.
    testsupport::SimulatedLogger& Sim(const ConfigurationStore& logger, std::vector<std::string> args = {}) {
        // The folder is made first because the simulator is given its path. Both vectors hold
        // pointers, so the reference returned stays valid when later calls make the vectors grow;
        // tests keep several of these at once.
        folders.push_back(std::make_unique<testsupport::TempDir>("fleet-sim"));
        sims.push_back(std::make_unique<testsupport::SimulatedLogger>(
            BRENNIC_SIM_PATH, folders.back()->Path(), &logger, std::move(args)));
        // An EXPECT, since gtest's ASSERT macros need a function returning void.
        EXPECT_FALSE(sims.back()->Path().empty());
        return *sims.back();
    }
    // The serial number stays empty, so a serial in a result was not handed in here.
    static FleetTarget Target(const testsupport::SimulatedLogger& sim, const wchar_t* baud = L"115200") {
        return {MakeLinkTarget(sim.PortText(), baud), {}, {}};
    }

    // Declared before `sims`: members are destroyed in reverse order, so the simulators go before
    // the folders they work in.
    std::vector<std::unique_ptr<testsupport::TempDir>> folders;
    std::vector<std::unique_ptr<testsupport::SimulatedLogger>> sims;
    // Handed to the search as its stop flag; no test here sets it, so each search runs to its own
    // end.
    std::atomic<bool> stop{false};
};

TEST_F(FleetLinkTest, FindsTheLoggerAtItsSpeedAmongSilentAndBusyPorts) {
    auto& slow = Sim(LoggerNamed(L"AB12030042", L"RIVER7"), {"--baud", "9600"});
    // Attempt 1000 lies far beyond the probes a search makes, so this logger hears everything and
    // never answers.
    auto& silent = Sim(LoggerNamed(L"AB12030043", L"LAKE"), {"--service-on-attempt", "1000"});
    auto& busy = Sim(LoggerNamed(L"AB12030044", L"SEA"));
    // Holds the port for the rest of the test. It has to be open before the search starts, or the
    // port would count as one more logger that answers.
    CSerialPort holder(busy.Path());
    holder.Open(115200);

    FindOptions options;
    options.speeds = {115200, 19200, 9600, 1200};
    options.timeScale = kShortTimings;
    // The lock lets progress come from several threads at once. After FindLoggers has returned,
    // `seen` is read without it.
    std::mutex m;
    std::vector<ProbeProgress> seen;
    auto results =
        FindLoggers({silent.Path(), slow.Path(), busy.Path()}, options, stop, [&](const ProbeProgress& p) {
            std::lock_guard<std::mutex> l(m);
            seen.push_back(p);
        });
    ASSERT_EQ(results.size(), 3u);

    // Results stand in the order the ports were given, whichever ended first: 0 is silent, 1 slow,
    // 2 busy.
    EXPECT_EQ(results[0].state, FoundPort::State::Silent);
    EXPECT_EQ(results[0].port, silent.Path());
    EXPECT_EQ(results[1].state, FoundPort::State::Found);
    EXPECT_EQ(results[1].baud, 9600u);
    EXPECT_EQ(results[1].serialNumber, L"AB12030042");
    EXPECT_FALSE(results[1].model.empty());
    EXPECT_EQ(results[2].state, FoundPort::State::Busy);
    // rfind with position 0 finds the text only at the very start, so this is a prefix test; what
    // follows the fixed text may vary.
    EXPECT_EQ(results[2].message.rfind(kPortInUseText, 0), 0u) << results[2].message;

    // The busy port got nothing; the silent one was tried at every speed; the found one
    // was asked what a retrieve asks first and left out of service mode.
    EXPECT_TRUE(ReceivedLines(busy).empty());
    auto slowLines = ReceivedLines(slow);
    ASSERT_GE(slowLines.size(), 3u);
    // Only the tail is compared, because the probes at the other speeds come before it. The size
    // check above keeps end() - 3 inside the vector.
    EXPECT_EQ(std::vector<std::string>(slowLines.end() - 3, slowLines.end()),
              (std::vector<std::string>{"Service\r", "?\r", "Exit\r"}));
    // Sets, because a speed is probed more than once. Progress with index 0 counts for the silent
    // port and the rest for the slow one.
    std::set<uint32_t> silentSpeeds, slowSpeeds;
    bool slowEnded = false;
    for (const auto& p : seen) {
        if (p.done) {
            // Each port's end carries its result, so it can be shown before the others end.
            slowEnded = slowEnded || p.index == 1;
            EXPECT_EQ(p.result.state, results[p.index].state) << p.index;
            EXPECT_EQ(p.result.baud, results[p.index].baud) << p.index;
            EXPECT_EQ(p.result.serialNumber, results[p.index].serialNumber) << p.index;
            EXPECT_EQ(p.result.message, results[p.index].message) << p.index;
            // An end record is not an attempt, so its speed must not be counted among those tried.
            continue;
        }
        (p.index == 0 ? silentSpeeds : slowSpeeds).insert(p.baud);
    }
    EXPECT_EQ(silentSpeeds, (std::set<uint32_t>{115200, 19200, 9600, 1200}));
    // The speeds are tried in the order listed and the search stops at the one that answers: 9600
    // is third, so 1200 is never reached.
    EXPECT_EQ(slowSpeeds, (std::set<uint32_t>{115200, 19200, 9600}));
    EXPECT_TRUE(slowEnded);

    // Released: the found port opens again at once.
    CSerialPort again(slow.Path());
    EXPECT_NO_THROW(again.Open(9600));
}

TEST_F(FleetLinkTest, EachSpeedGetsTwoShortProbesAndAnAnswerIsConfirmedByTheFullEntry) {
    auto& second = Sim(LoggerNamed(L"AB12030045", L"WEIR"), {"--baud", "19200", "--service-on-attempt", "2"});
    auto& silent = Sim(LoggerNamed(L"AB12030046", L"POND"), {"--service-on-attempt", "1000"});
    FindOptions options;
    options.speeds = {115200, 19200, 9600};
    options.timeScale = kShortTimings;
    const auto results = FindLoggers({second.Path(), silent.Path()}, options, stop);
    ASSERT_EQ(results.size(), 2u);
    // Answering only the second "Service" it hears is answering.
    EXPECT_EQ(results[0].state, FoundPort::State::Found);
    EXPECT_EQ(results[0].baud, 19200u);
    EXPECT_EQ(results[0].serialNumber, L"AB12030045");
    EXPECT_EQ(results[1].state, FoundPort::State::Silent);

    // What the logger heard at its own speed: two probes (the first unanswered), then the
    // wake-up and service entry a transfer makes, the identity query and the exit.
    std::vector<std::string> heard;
    // The transcript is written by another process, so this waits until its last record is a
    // readable "Exit". A record without a "garbled" field counts as garbled here and does not end
    // the wait. Lines sent at 115200 reach this 19200 logger garbled and are left out.
    for (const auto& r : second.AwaitTranscript([](const std::vector<nlohmann::json>& records) {
             return !records.empty() && records.back().value("rx", "") == "Exit\r" &&
                    !records.back().value("garbled", true);
         }))
        if (r.contains("rx") && !r["garbled"].get<bool>()) heard.push_back(r["rx"].get<std::string>());
    // Two probes of three lines, three more for the full entry, then the query and the exit: 2 x 3
    // + 3 + 2 = 11 lines.
    EXPECT_EQ(heard, (std::vector<std::string>{"\r", "Exit\r", "Service\r", "\r", "Exit\r", "Service\r", "\r",
                                               "Exit\r", "Service\r", "?\r", "Exit\r"}));
    // A silent port: two probes at each speed, no more.
    const auto silentLines = ReceivedLines(silent);
    // Three speeds with two probes each make 6.
    EXPECT_EQ(std::count(silentLines.begin(), silentLines.end(), "Service\r"), 6);
}

TEST_F(FleetLinkTest, CandidatesAreTheNamedPortsOrTheAdaptersAndAnnouncedSimulators) {
    testsupport::TempDir root("fleet-dev");
    const fs::path dev = root.Path() / "dev";
    fs::create_directories(dev / "serial" / "by-id");
    std::ofstream(dev / "ttyUSB0").put('x');
    std::ofstream(dev / "ttyUSB1").put('x');
    // The link for B is made before the one for A, yet A is expected first below: the order of the
    // candidates does not follow the order of creation.
    fs::create_symlink(dev / "ttyUSB1", dev / "serial" / "by-id" / "usb-B_Adapter-if00");
    fs::create_symlink(dev / "ttyUSB0", dev / "serial" / "by-id" / "usb-A_Adapter-if00");
    auto& sim = Sim(LoggerNamed(L"AB12030042", L"RIVER7"));
    const fs::path announced = root.Path() / "simulators";
    fs::create_directories(announced);
    // The candidate is expected as the terminal's own path, not as the path of this link.
    fs::create_symlink(sim.Path(), announced / "sim-1");
    fs::create_symlink("/dev/pts/999999", announced / "sim-2");  // a simulator long gone
    fs::create_symlink(dev / "ttyUSB0", announced / "sim-3");    // no pseudo-terminal
    PortEnvironment env;
    env.devRoot = dev.string();
    // This folder is never created, so nothing from the machine's real sysfs can slip into the
    // result.
    env.sysRoot = (root.Path() / "sys").string();
    const std::string byIdA = (dev / "serial" / "by-id" / "usb-A_Adapter-if00").string();
    const std::string byIdB = (dev / "serial" / "by-id" / "usb-B_Adapter-if00").string();

    struct Case {
        const char* what;
        std::vector<std::string> named;
        std::vector<std::string> expected;
    };
    // With nothing named, adapters come first and simulators after them. Named ports replace that
    // search altogether. In the last case ttyUSB0 and the link to it are one device, so only the
    // first spelling remains.
    const std::vector<Case> cases = {
        {"nothing named", {}, {byIdA, byIdB, sim.Path()}},
        {"a port named", {(dev / "ttyUSB1").string()}, {(dev / "ttyUSB1").string()}},
        {"one device named twice", {(dev / "ttyUSB0").string(), byIdA}, {(dev / "ttyUSB0").string()}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindCandidates(c.named, false, env, announced.string()), c.expected) << c.what;
    // An empty folder name leaves the simulators out and keeps the adapters.
    EXPECT_EQ(FindCandidates({}, false, env, ""), (std::vector<std::string>{byIdA, byIdB}));
}

TEST_F(FleetLinkTest, AnAnnouncedSimulatorIsACandidateUntilItEnds) {
    testsupport::TempDir runtime("fleet-runtime");
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Copied at once, because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = old ? old : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    // Asked only after the variable is set, since the path is derived from it. The simulator
    // started below announces itself in this same folder.
    const std::string folder = AnnouncedSimulatorFolder();
    EXPECT_EQ(folder, (runtime.Path() / "brennicsetup" / "simulators").string());
    PortEnvironment env;
    env.devRoot = (runtime.Path() / "no-dev").string();  // no adapters of this machine
    {
        auto& sim = Sim(LoggerNamed(L"AB12030042", L"RIVER7"), {"--announce"});
        EXPECT_EQ(FindCandidates({}, false, env, folder), std::vector<std::string>{sim.Path()});
        // The fixture owns the simulator, so leaving this block would not end it. The checks after
        // the block need the process to be gone.
        EXPECT_EQ(sim.Process().Terminate(), 0);
    }
    EXPECT_TRUE(FindCandidates({}, false, env, folder).empty());
    EXPECT_TRUE(fs::is_empty(folder));
    if (saved.empty())
        ::unsetenv("XDG_RUNTIME_DIR");
    else
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST_F(FleetLinkTest, TheSimulatorAnnouncesOnlyInAFolderOfItsUsersAlone) {
    testsupport::TempDir runtime("fleet-runtime");
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = old ? old : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    const fs::path folder = AnnouncedSimulatorFolder();
    const fs::path parent = folder.parent_path();
    PortEnvironment env;
    env.devRoot = (runtime.Path() / "no-dev").string();
    // lstat does not follow a symbolic link, so a link in the folder's place would show its own
    // mode. The mask drops the file type bits, and a path that cannot be read gives 0, which never
    // equals 0700.
    auto mode = [](const fs::path& p) {
        struct stat st{};
        return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    };
    {
        auto& sim = Sim(LoggerNamed(L"AB12030042", L"RIVER7"), {"--announce"});
        EXPECT_EQ(mode(parent), 0700u);
        EXPECT_EQ(mode(folder), 0700u);
        EXPECT_EQ(FindCandidates({}, false, env, folder.string()), std::vector<std::string>{sim.Path()});
        EXPECT_EQ(sim.Process().Terminate(), 0);
    }
    // A folder another user made first, or may write to: no link is left there.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        bool needsRoot;
    };
    // The first case spoils the parent and the second the folder itself, so both levels are
    // covered. Giving a folder to another user takes root, hence the flag.
    const Case cases[] = {
        {"writable by all", [&] { ::chmod(parent.c_str(), 0777); }, false},
        {"another user's", [&] { ASSERT_EQ(::chown(folder.c_str(), 4321, 4321), 0); }, true},
    };
    // Relies on the block above having created the folder and on its link being gone. Each pass
    // restores mode and owner at its end, so a case meets only its own change.
    for (const Case& c : cases) {
        if (c.needsRoot && ::geteuid() != 0) continue;
        c.spoil();
        auto& sim = Sim(LoggerNamed(L"AB12030042", L"RIVER7"), {"--announce"});
        EXPECT_TRUE(fs::is_empty(folder)) << c.what;
        // Without an announcement the simulator still runs and ends normally; Sim() has already
        // checked that it has a port.
        EXPECT_EQ(sim.Process().Terminate(), 0) << c.what;
        ::chmod(parent.c_str(), 0700);
        ::chown(folder.c_str(), ::geteuid(), ::getegid());
    }
    if (saved.empty())
        ::unsetenv("XDG_RUNTIME_DIR");
    else
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST_F(FleetLinkTest, EachLoggerOfASendGetsTheWireLinesOfASingleSend) {
    ConfigurationStore config = LoggerNamed(L"", L"FLEET");
    // This and the channel below are set apart from what the simulators hold, so the send carries
    // more than a new name.
    config.System.LogInterval = 1800;
    config.Analog[3].Measure = 1;

    auto& single = Sim(LoggerNamed(L"AB12030040", L"OLD0"));
    RecordingHost host;
    ConfigurationStore store = config;
    {
        CArdvelSetupDoc doc(store, host);
        doc.SetTimeScale(kShortTimings);
        // The document works on `store` by reference, so the port has to be in it before
        // StoredLinkTarget is called.
        store.Pc.PcComPort = single.PortText();
        // ASSERTs from here on: a send that failed would leave a useless reference for the fleet.
        ASSERT_TRUE(doc.StartSend(doc.StoredLinkTarget()));
        ASSERT_TRUE(doc.WaitForTransfer(std::chrono::minutes(2)));
        ASSERT_EQ(doc.LastOutcome().kind, TransferOutcome::Kind::Success);
    }
    const std::vector<std::string> reference = ReceivedLines(single, true);
    // Guards the comparison below, which would also pass if both sides were nearly empty.
    ASSERT_GT(reference.size(), 100u);

    FleetJob job;
    job.action = FleetAction::Send;
    // One constant configuration serves all loggers of the job.
    job.configuration = std::make_shared<const ConfigurationStore>(config);
    job.timeScale = kShortTimings;
    std::vector<testsupport::SimulatedLogger*> fleet;
    for (const wchar_t* serial : {L"AB12030041", L"AB12030042", L"AB12030043"}) {
        fleet.push_back(&Sim(LoggerNamed(serial, L"OLD")));
        job.loggers.push_back(Target(*fleet.back()));
    }
    // The job is moved away here, so its loggers must be complete before; `fleet` keeps the
    // simulators for the checks.
    FleetRun run(std::move(job));
    run.Start();
    run.Wait();
    for (size_t i = 0; i < fleet.size(); ++i) {
        EXPECT_EQ(run.Result(i).outcome.kind, TransferOutcome::Kind::Success) << i;
        EXPECT_EQ(run.Result(i).port, fleet[i]->Path());
        // The loggers differ in serial number, so equal lines also show that nothing specific to
        // one logger gets into a send.
        EXPECT_EQ(ReceivedLines(*fleet[i], true), reference) << "logger " << i;
    }
}

TEST_F(FleetLinkTest, ASilentHungUpOrBusyLoggerEndsOnItsOwnAndTheOthersSucceed) {
    auto& first = Sim(LoggerNamed(L"AB12030041", L"RIVER1"));
    auto& silent = Sim(LoggerNamed(L"AB12030042", L"SILENT"), {"--service-on-attempt", "1000"});
    // This one answers at first and then drops the line, so it ends in a communication error and
    // not as a logger that never responded.
    auto& hangsUp = Sim(LoggerNamed(L"AB12030043", L"GONE"), {"--hangup-after", "4"});
    auto& busy = Sim(LoggerNamed(L"AB12030044", L"BUSY"));
    auto& last = Sim(LoggerNamed(L"AB12030045", L"RIVER5"));
    CSerialPort holder(busy.Path());
    holder.Open(115200);

    FleetJob job;
    job.action = FleetAction::Retrieve;
    job.timeScale = kShortTimings;
    // The order here fixes the indices used below, both for the preset serial and for the rows of
    // `expected`.
    for (auto* sim : {&first, &silent, &hangsUp, &busy, &last}) job.loggers.push_back(Target(*sim));
    // Not the logger's real serial: the result is expected to hold AB12030045, so what the logger
    // reports replaces what was known before.
    job.loggers[4].serialNumber = L"known from a search";
    FleetRun run(std::move(job));
    run.Start();
    run.Wait();

    using Kind = TransferOutcome::Kind;
    // A null name means the store is not checked, as for the loggers whose retrieve failed.
    struct Expected {
        Kind kind;
        const wchar_t* name;  // what the logger's own store holds after the retrieve
        const wchar_t* serial;
        const char* message;
    };
    const Expected expected[] = {
        {Kind::Success, L"RIVER1", L"AB12030041", ""},
        {Kind::NoResponse, nullptr, L"", kNoResponseText},
        {Kind::CommunicationError, nullptr, L"", kCommErrorText},
        {Kind::PortInUse, nullptr, L"", kPortInUseText},
        {Kind::Success, L"RIVER5", L"AB12030045", ""},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const FleetResult& r = run.Result(i);
        EXPECT_EQ(r.outcome.kind, expected[i].kind) << i;
        EXPECT_EQ(r.serialNumber, expected[i].serial) << i;
        // A prefix test again. An empty expected text is a prefix of anything, so the two
        // successes demand nothing of their messages.
        EXPECT_EQ(r.messages.rfind(expected[i].message, 0), 0u) << i << ": " << r.messages;
        if (expected[i].name) {
            EXPECT_EQ(run.Store(i).System.Name, expected[i].name) << i;
        }
    }
    EXPECT_TRUE(ReceivedLines(busy).empty());
}

TEST_F(FleetLinkTest, BackupFirstBacksUpEachLoggerAndSendsOnlyWhereItWorked) {
    testsupport::TempDir backups("fleet-backups");
    auto& good = Sim(LoggerNamed(L"AB12030041", L"RIVER1"));
    auto& silent = Sim(LoggerNamed(L"AB12030042", L"SILENT"), {"--service-on-attempt", "1000"});
    FleetJob job;
    job.action = FleetAction::Send;
    // The name NEW occurs in neither simulator, so a "Name NEW" line can only come from the send.
    job.configuration = std::make_shared<const ConfigurationStore>(LoggerNamed(L"", L"NEW"));
    job.backupFirst = true;
    job.backupRoot = backups.Path().string();
    job.timeScale = kShortTimings;
    job.loggers = {Target(good), Target(silent)};
    FleetRun run(std::move(job));
    run.Start();
    run.Wait();

    const FleetResult& sent = run.Result(0);
    EXPECT_EQ(sent.outcome.kind, TransferOutcome::Kind::Success);
    EXPECT_FALSE(sent.notSent);
    EXPECT_EQ(sent.serialNumber, L"AB12030041");
    ASSERT_FALSE(sent.backupPath.empty());
    // The backup lies in a folder named by the serial number. Target() gave none, so it was
    // learned from the logger.
    EXPECT_EQ(fs::path(sent.backupPath).parent_path().filename(), "AB12030041");
    auto goodLines = ReceivedLines(good, true);
    // "System?" belongs to the backup's reading and "Name NEW" to the send, so both took place on
    // this logger.
    EXPECT_NE(std::find(goodLines.begin(), goodLines.end(), "System?\r"), goodLines.end());
    EXPECT_NE(std::find(goodLines.begin(), goodLines.end(), "Name NEW\r"), goodLines.end());

    const FleetResult& skipped = run.Result(1);
    EXPECT_TRUE(skipped.notSent);
    // The outcome is that of the failed backup, while `notSent` tells that the send was never
    // begun.
    EXPECT_EQ(skipped.outcome.kind, TransferOutcome::Kind::NoResponse);
    EXPECT_TRUE(skipped.backupPath.empty());
    // Read without waiting for a closing "Exit", since this logger never took part in a whole
    // session.
    for (const auto& line : ReceivedLines(silent)) EXPECT_NE(line, "Name NEW\r");
}

}  // namespace
