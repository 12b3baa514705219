/*
 * Drives the simulated logger through its byte interface and checks what it sends back, what its
 * store holds afterwards and what its transcript says. Bench wraps one logger, whose clock moves
 * only on request. Most tests first bring it into service mode, since outside it configuration
 * lines and queries get no answer, and then send lines ended by CR. The replies are compared with
 * the texts built from the same store or handed to the PC's own script reader, so that both ends
 * of the line are checked against each other.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/model/Snapshot.h"
#include "core/script/ScriptReader.h"
#include "core/script/ScriptWriter.h"
#include "sim/Logger.h"
#include "SimTestSupport.h"

using namespace brennic;
using namespace brennic::sim;
using nlohmann::json;
using Kind = LoggerOutput::Kind;

namespace {

constexpr int64_t kStart = 1773480413;  // 14.03.2026 09:26:53

const char* const kQueries[] = {"?",        "SerialDriver?", "Config1?",      "Config2?", "Config3?",
                                "Config4?", "Config5?",      "EarlyWarning?", "Modem?",   "System?"};

// One simulated logger with a fixed clock and a transcript kept in memory.
class Bench {
public:
    explicit Bench(SimOptions options = {}, ConfigurationStore store = InitialStore())
        : m_now(std::make_shared<int64_t>(kStart)) {
        // The logger writes to the transcript through a pointer and reads the time through a
        // shared counter, so both belong to the Bench and time stands still until Advance is
        // called.
        m_logger = std::make_unique<Logger>(std::move(store), options, &m_transcript,
                                            [now = m_now] { return *now; });
    }

    // Bytes sent by a PC whose line runs at `baud` (default: the logger's speed).
    std::vector<LoggerOutput> Send(std::string_view bytes, int baud = -1) {
        // The speed is looked up anew at each call, so a test that names none follows the logger
        // through a Serial2 switch. Naming a different speed is how a test produces garbled input.
        return m_logger->Receive(bytes, baud < 0 ? m_logger->Baud() : baud);
    }
    // Joins echo and reply into one text and gives an empty text for silence. Use Send where the
    // kind or the number of the outputs matters.
    std::string Answer(std::string_view bytes, int baud = -1) {
        std::string text;
        for (const auto& o : Send(bytes, baud)) text += o.bytes;
        return text;
    }
    // These three lines leave three records in the transcript, which is why the tests below look
    // at the records from index 3 on. Only the last output is compared, so an echo in front of it
    // does no harm.
    void EnterService() {
        Send("\r");
        Send("Exit\r");
        auto out = Send("Service\r");
        ASSERT_FALSE(out.empty());
        ASSERT_EQ(out.back(), (LoggerOutput{LoggerOutput::Kind::Reply, "Service mode started\r\n"}));
    }
    // The transcript holds one JSON object per line; a line that does not parse throws and fails
    // the test.
    std::vector<json> Records() const {
        std::vector<json> records;
        std::istringstream in(m_transcript.str());
        for (std::string line; std::getline(in, line);) records.push_back(json::parse(line));
        return records;
    }
    void Advance(int64_t seconds) { *m_now += seconds; }
    Logger& logger() { return *m_logger; }
    const ConfigurationStore& store() { return m_logger->Store(); }

private:
    // The order matters: members are destroyed in reverse, so the logger goes before the
    // transcript it points to.
    std::shared_ptr<int64_t> m_now;
    std::ostringstream m_transcript;
    std::unique_ptr<Logger> m_logger;
};

LoggerOutput Reply(std::string text) {
    return {Kind::Reply, std::move(text)};
}
LoggerOutput Echo(std::string text) {
    return {Kind::Echo, std::move(text)};
}

// baud is the speed the logger was listening at, not the one the sender used; garbled tells that
// the two differed.
json Rx(const std::string& rx, int baud, bool garbled) {
    return json{{"rx", rx}, {"baud", baud}, {"garbled", garbled}};
}

}  // namespace

TEST(Logger, AnswersServiceFromTheNthRequestOn) {
    for (int n : {1, 2, 3}) {
        SimOptions options;
        options.serviceOnAttempt = n;
        Bench bench(options);
        for (int attempt = 1; attempt < n; ++attempt) {
            EXPECT_TRUE(bench.Send("Service\r").empty()) << "attempt " << attempt << " of " << n;
            EXPECT_FALSE(bench.logger().InServiceMode());
        }
        EXPECT_EQ(bench.Send("Service\r"), std::vector{Reply("Service mode started\r\n")}) << n;
        EXPECT_TRUE(bench.logger().InServiceMode());
    }
}

TEST(Logger, OutsideServiceModeEverythingButServiceIsIgnored) {
    Bench bench;
    // A copy is needed here, because store() returns a reference to the live store and comparing
    // that with itself would prove nothing.
    const ConfigurationStore before = bench.store();
    // "service" and "Service " are among them: the request counts only when written exactly.
    // Nothing is refused with ERROR here either, as silence is the rule outside service mode.
    for (const char* line :
         {"\r", "Exit\r", "?\r", "Config1?\r", "Name X\r", "SaveConfig\r", "SetDefaultConfig\r",
          "Serial2 9600\r", "service\r", "Service \r", "EWS 1\r\n"}) {
        EXPECT_TRUE(bench.Send(line).empty()) << line;
        EXPECT_FALSE(bench.logger().InServiceMode()) << line;
    }
    EXPECT_EQ(SnapshotToJson(bench.store()), SnapshotToJson(before));
    // The Serial2 line above must not have switched the speed.
    EXPECT_EQ(bench.logger().Baud(), 115200);
}

TEST(Logger, QueriesAnswerWithTheirReplyAndOkWithOrWithoutEcho) {
    for (bool echo : {false, true}) {
        SimOptions options;
        options.echo = echo;
        Bench bench(options, simtest::RichStore());
        bench.EnterService();
        for (const char* query : kQueries) {
            SCOPED_TRACE(std::string(query) + (echo ? " with echo" : ""));
            auto out = bench.Send(std::string(query) + "\r");
            std::vector<LoggerOutput> expected;
            // The echo is an output of its own and comes before the reply.
            if (echo) expected.push_back(Echo(std::string(query) + "\r\n"));
            expected.push_back(Reply(QueryReplyText(*QueryLines(bench.store(), query))));
            EXPECT_EQ(out, expected);
            ASSERT_FALSE(out.empty());
            const std::string& reply = out.back().bytes;
            EXPECT_EQ(reply.substr(reply.size() - 6), "\r\nOK\r\n");
        }
    }
}

TEST(Logger, ConfigurationLinesAreTakenAndAcknowledged) {
    struct Case {
        const char* line;
        bool (*check)(const ConfigurationStore&);
    };
    const Case cases[] = {
        {"Name LOG1\r", [](const ConfigurationStore& s) { return s.System.Name == L"LOG1"; }},
        {"a 3, M=1, U=1, G=7\r",
         [](const ConfigurationStore& s) {
             // The line counts channels from 1 and the store from 0. The codes are translated on
             // the way in: U=1 becomes UNIP and G=7 becomes the range text 39.
             return s.Analog[2].Measure == 1 && s.Analog[2].Polarity == L"UNIP" && s.Analog[2].Range == L"39";
         }},
        {"SmsNumber 3 +100\r", [](const ConfigurationStore& s) { return s.Modem.SmsNumbers[2] == L"+100"; }},
        {"SmsNumber 12 +200\r",
         [](const ConfigurationStore& s) { return s.Modem.SmsNumbers[11] == L"+200"; }},
        {"EWS 1\r\n", [](const ConfigurationStore& s) { return s.System.EwsEnabled == 1; }},
        {"e 1, I=OUT1, T=HIGH, E=60, L=300, M=1, A=2.5, U=m, B=1000000000000001\r",
         [](const ConfigurationStore& s) {
             // The sixteen digits after B= become the sixteen recipient flags, so the two outer
             // ones set elements 0 and 15 and the zeros between them leave element 7 clear.
             const auto& w = s.Warning[0];
             return w.Input == L"OUT1" && w.Units == L"m" && w.Recipients[0] == 1 && w.Recipients[15] == 1 &&
                    w.Recipients[7] == 0;
         }},
        {"ModemOnTime 6:30:00\r",
         [](const ConfigurationStore& s) { return s.Modem.ModemOnHour == 6 && s.Modem.ModemOnMinute == 30; }},
        {"Ftp 1\r", [](const ConfigurationStore& s) { return s.Modem.ModemMode == L"FTP"; }},
        {"p 2, 0=1.5, 3=-2e-3\r",
         [](const ConfigurationStore& s) {
             return s.Polynomial[1].A0 == 1.5f && s.Polynomial[1].A3 == -2e-3f;
         }},
        {"Serial1 9600\r", [](const ConfigurationStore& s) { return s.System.Serial1 == L"9600"; }},
    };
    for (const auto& c : cases) {
        // A new logger for each line, so a check cannot pass on the effect of an earlier one.
        Bench bench;
        bench.EnterService();
        EXPECT_EQ(bench.Send(c.line), std::vector{Reply("OK\r\n")}) << c.line;
        EXPECT_TRUE(c.check(bench.store())) << c.line;
    }
}

// What the PC sends is what a later retrieve hands back: the lines of a setup file and
// the wire-only warning and SMS lines go in, the ten queries come out, and the PC's
// reader makes of the replies what it makes of the lines themselves.
TEST(Logger, SentConfigurationComesBackOnRetrieve) {
    const ConfigurationStore source = simtest::RichStore();
    // Setup lines alone would not fill the whole store, so the warnings and SMS numbers, which
    // travel only over the wire, are added. Both are counted from 1, hence the n - 1.
    std::vector<std::wstring> lines = script::SetupFileLines(source);
    for (int n = 1; n <= kWarningCount; ++n) lines.push_back(script::WarningLine(source, n));
    for (int n = 1; n <= kSmsCount; ++n)
        lines.push_back(L"SmsNumber " + std::to_wstring(n) + L" " + source.Modem.SmsNumbers[n - 1]);

    Bench bench;
    // Starts from the same store as the logger and takes the same lines through the PC's reader.
    // Any difference at the end therefore lies in how the logger took or reported them.
    ConfigurationStore expected = InitialStore();
    bench.EnterService();
    for (const auto& wide : lines) {
        std::string line = *NarrowToBytes(wide) + "\r";
        // Serial2 is not answered; the bench follows the logger to its new speed.
        EXPECT_EQ(bench.Answer(line), line.rfind("Serial2 ", 0) == 0 ? "" : "OK\r\n") << line;
        script::ParseScriptText(expected, line);
    }

    // Starts from defaults instead, so whatever matches in the end was brought by the replies.
    ConfigurationStore retrieved;
    ResetToDefaults(retrieved);
    for (const char* query : kQueries)
        script::ParseScriptText(retrieved, bench.Answer(std::string(query) + "\r"));

    // Reduces a store to what can be compared after a trip over the wire. The PC's own parts, the
    // sensor choices and the clock go, and three tables are cut to the channels in use.
    auto carried = [](const ConfigurationStore& s) {
        json j = json::parse(SnapshotToJson(s));
        for (const char* gone : {"PcLink", "SensorLibrary", "SerialDriverTable"}) j.erase(gone);
        for (auto& a : j["AnalogChannel"]) a.erase("Sensor");
        for (auto& d : j["DigitalChannel"]) d.erase("Sensor");
        j["SystemSettings"].erase("LoggerClock");
        j["SystemSettings"].erase("SetLoggerTime");
        // Keeps the first used elements. used must not exceed the table's length, or the iterator
        // would run past its end.
        auto cut = [&](const char* table, size_t used) {
            auto& t = j[table];
            t.erase(t.begin() + static_cast<std::ptrdiff_t>(used), t.end());
        };
        cut("InternalChannel", kInternalUsed);
        cut("SerialInput", kSerialUsed);
        cut("OutputChannel", kOutputUsed);
        return j;
    };
    // A diff instead of a plain comparison, so that a failure prints the paths that differ. An
    // empty array means the two are equal.
    EXPECT_EQ(json::diff(carried(expected), carried(retrieved)), json::array());
    EXPECT_EQ(retrieved.System.Name, L"LOG7");  // the comparison saw the sent values, not defaults
    EXPECT_EQ(retrieved.Modem.SmsNumbers[15], L"+491710016");
}

TEST(Logger, NoAckPatternsWithholdOkAndTheLine) {
    SimOptions options;
    // These are patterns searched for in the line: the first is tied to the start, while the last
    // also matches in the middle of a word.
    options.noAck = {"^ModemPIN", "SaveConfig", "Config"};
    Bench bench(options);
    bench.EnterService();
    EXPECT_TRUE(bench.Send("ModemPIN 4711\r").empty());
    // Withholding the OK means the line is not taken either, so the store keeps its empty PIN.
    EXPECT_EQ(bench.store().Modem.ModemPIN, L"");
    EXPECT_TRUE(bench.Send("SaveConfig\r").empty());
    EXPECT_EQ(bench.Answer("APN internet\r"), "OK\r\n");
    EXPECT_EQ(bench.store().Modem.APN, L"internet");
    EXPECT_EQ(bench.Answer("UserNameConfig cfg\r"), "");  // searched anywhere in the line
    // Queries are no configuration lines.
    EXPECT_EQ(bench.Send("Config2?\r"), std::vector{Reply(QueryReplyText(ConfigLines(bench.store(), 2)))});
}

TEST(Logger, SetDefaultConfigResetsAndReportsTheResetSettings) {
    Bench bench(SimOptions{}, simtest::RichStore());
    bench.EnterService();
    auto out = bench.Send("SetDefaultConfig\r");
    ASSERT_EQ(out.size(), 1u);
    const std::string& reply = out[0].bytes;
    EXPECT_EQ(reply.substr(reply.size() - 6), "\r\nOK\r\n");

    // The PC's store starts out full, so an empty name afterwards shows that the reply really
    // carries the reset value and does not just leave the field out.
    ConfigurationStore pc = simtest::RichStore();
    script::ParseScriptText(pc, reply);
    EXPECT_EQ(pc.System.Name, L"");
    EXPECT_EQ(pc.System.MeasInterval, kFactoryMeasInterval);
    EXPECT_EQ(pc.System.Serial1, L"115200");

    EXPECT_EQ(bench.store().System.Name, L"");
    EXPECT_EQ(bench.store().Analog[0].Measure, 0);
    // The serial number outlives the reset, as it identifies the device and is not one of the
    // settings.
    EXPECT_EQ(bench.store().System.SerialNumber, L"2311050007");
    ConfigurationStore later;
    ResetToDefaults(later);
    script::ParseScriptText(later, bench.Answer("System?\r"));
    EXPECT_EQ(later.System.MeasInterval, kFactoryMeasInterval);
}

TEST(Logger, Serial2SwitchesTheSpeedAfterTheLineWithoutAnswer) {
    Bench bench;
    bench.EnterService();
    // The line itself is still read at the old speed; the switch follows it, and no OK is sent at
    // either speed.
    EXPECT_TRUE(bench.Send("Serial2 19200\r", 115200).empty());
    EXPECT_EQ(bench.logger().Baud(), 19200);
    EXPECT_EQ(bench.store().System.Serial2, L"19200");

    // The PC has not reconnected yet: its bytes are noise to the logger.
    EXPECT_TRUE(bench.Send("?\r", 115200).empty());
    EXPECT_TRUE(bench.logger().InServiceMode());
    EXPECT_EQ(bench.Answer("SaveConfig\r", 19200), "OK\r\n");

    // Whatever follows a Serial2 line at the old speed is already garbled.
    EXPECT_TRUE(bench.Send("Serial2 9600\rSaveConfig\r", 19200).empty());
    EXPECT_EQ(bench.logger().Baud(), 9600);
    // A speed that is no number leaves the line where it is.
    EXPECT_TRUE(bench.Send("Serial2 fast\r", 9600).empty());
    EXPECT_EQ(bench.logger().Baud(), 9600);

    auto records = bench.Records();
    // Three from entering service mode and eight from the lines above. A switch has a record of
    // its own, and "Serial2 fast" adds none.
    ASSERT_EQ(records.size(), 11u);
    EXPECT_EQ(records[3], Rx("Serial2 19200\r", 115200, false));
    EXPECT_EQ(records[4], json({{"speed", 19200}}));
    // Garbled input is recorded with the text that was sent, next to the speed the logger was at.
    EXPECT_EQ(records[5], Rx("?\r", 19200, true));
    EXPECT_EQ(records[6], Rx("SaveConfig\r", 19200, false));
    EXPECT_EQ(records[7], Rx("Serial2 9600\r", 19200, false));
    EXPECT_EQ(records[8], json({{"speed", 9600}}));
    EXPECT_EQ(records[9], Rx("SaveConfig\r", 9600, true));
    EXPECT_EQ(records[10], Rx("Serial2 fast\r", 9600, false));
}

TEST(Logger, LeadingLfBelongsToNoCommandButStaysInTheTranscript) {
    Bench bench;
    bench.EnterService();
    // The CR completes the command, so the answer comes before the LF is looked at. The LF then
    // waits and becomes the first byte of the next line.
    EXPECT_EQ(bench.Answer("EWS 1\r\n"), "OK\r\n");
    EXPECT_EQ(bench.Answer("?\r"), QueryReplyText(IdentityLines(bench.store())));
    EXPECT_EQ(bench.Answer("Date 1.2.2026\r\n"), "OK\r\n");
    EXPECT_EQ(bench.Answer("\r"), "");  // only the LF: an empty line
    // A command may arrive in pieces.
    EXPECT_TRUE(bench.Send("Con").empty());
    EXPECT_TRUE(bench.Send("fig2").empty());
    EXPECT_EQ(bench.Answer("?\r"), QueryReplyText(ConfigLines(bench.store(), 2)));

    auto records = bench.Records();
    // Three from entering service mode and five lines. The three pieces of Config2? make one
    // record, as a record is written per line and not per call.
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(records[3], Rx("EWS 1\r", 115200, false));
    EXPECT_EQ(records[4], Rx("\n?\r", 115200, false));
    EXPECT_EQ(records[6], Rx("\n\r", 115200, false));
    EXPECT_EQ(records[7], Rx("Config2?\r", 115200, false));
}

TEST(Logger, EchoTurnsCrIntoCrLfAndSwallowsThePcsLf) {
    SimOptions options;
    options.echo = true;
    Bench bench(options);
    // The echo does not depend on service mode: Exit is echoed here though it gets no reply.
    EXPECT_EQ(bench.Send("Exit\r"), std::vector{Echo("Exit\r\n")});
    bench.Send("Service\r");
    EXPECT_EQ(bench.Send("Name X\r"), (std::vector{Echo("Name X\r\n"), Reply("OK\r\n")}));
    EXPECT_EQ(bench.Send("EWS 1\r"), (std::vector{Echo("EWS 1\r\n"), Reply("OK\r\n")}));
    // The LF left from the line before is dropped from the echo, because the CR has already been
    // echoed as CR LF.
    auto out = bench.Send("\nSerialDriver?\r");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], Echo("SerialDriver?\r\n"));
    // Garbled bytes are not echoed.
    EXPECT_TRUE(bench.Send("Name Y\r", 9600).empty());
}

TEST(Logger, SilentSwitchesKeepTheLoggerQuiet) {
    SimOptions quiet;
    quiet.silentAfterService = true;
    quiet.echo = true;
    Bench silent(quiet);
    // The service request itself is still echoed and answered; the quiet starts after it and then
    // covers the echo as well.
    EXPECT_EQ(silent.Answer("Service\r"), "Service\r\nService mode started\r\n");
    for (const char* line :
         {"?\r", "Config1?\r", "Name X\r", "SaveConfig\r", "SetDefaultConfig\r", "Service\r"})
        EXPECT_TRUE(silent.Send(line).empty()) << line;

    SimOptions some;
    // Compared with the whole command, unlike the noAck patterns, which are searched for anywhere
    // in the line. A leading LF does not count as part of the command.
    some.silentOn = {"Config3?", "SaveConfig"};
    Bench bench(some);
    bench.EnterService();
    EXPECT_TRUE(bench.Send("Config3?\r").empty());
    EXPECT_TRUE(bench.Send("\nSaveConfig\r").empty());
    EXPECT_EQ(bench.Answer("Config2?\r"), QueryReplyText(ConfigLines(bench.store(), 2)));
    EXPECT_EQ(bench.Answer("Config3?x\r"), "ERROR\r\n");  // not the silenced text, and no command
}

// In service mode every line gets an answer: what the logger knows is answered, the
// rest is refused with ERROR and changes nothing.
TEST(Logger, RefusesUnknownCommandsWithError) {
    // Among them are a query without its question mark, a sixth configuration part where there are
    // five, a command with a word too many and a key in the wrong case. Each is close to something
    // the logger knows.
    for (const char* line : {"Foo\r", "Modem\r", "Config6?\r", "ModemPIN?\r", "NoSuchKey 5\r", "x 1, A=2\r",
                             "a\r", "SaveConfig now\r", "serial1 9600\r"}) {
        Bench bench;
        bench.EnterService();
        const ConfigurationStore before = bench.store();
        EXPECT_EQ(bench.Answer(line), "ERROR\r\n") << line;
        EXPECT_EQ(SnapshotToJson(bench.store()), SnapshotToJson(before)) << line;
        EXPECT_TRUE(bench.logger().InServiceMode()) << line;
    }
}

TEST(Logger, HangsUpOnTheNthLineWithoutAnsweringIt) {
    SimOptions options;
    // Each line counts, answered or not: the empty line and Exit are the first two, so Service is
    // the third. It ends the connection before it can start service mode.
    options.hangupAfter = 3;
    Bench bench(options);
    EXPECT_TRUE(bench.Send("\r").empty());
    EXPECT_TRUE(bench.Send("Exit\r").empty());
    EXPECT_EQ(bench.Send("Service\r?\r"), (std::vector{LoggerOutput{Kind::HangUp, {}}}));
    EXPECT_TRUE(bench.logger().HungUp());
    EXPECT_FALSE(bench.logger().InServiceMode());
    EXPECT_TRUE(bench.Send("Service\r").empty());
    // The query behind Service in the same call and the Service sent later leave no record, since
    // a logger that has hung up takes in nothing more.
    EXPECT_EQ(bench.Records().size(), 3u);
}

TEST(Logger, ExitLeavesServiceMode) {
    Bench bench;
    bench.EnterService();
    EXPECT_TRUE(bench.Send("Exit\r").empty());
    EXPECT_FALSE(bench.logger().InServiceMode());
    EXPECT_TRUE(bench.Send("?\r").empty());
    // Leaving is no final state: with default options the next request is answered at once.
    EXPECT_EQ(bench.Answer("Service\r"), "Service mode started\r\n");
}

TEST(Logger, DateAndTimeLinesSetTheRunningClock) {
    Bench bench;
    bench.EnterService();
    EXPECT_EQ(bench.Answer("Date 1.2.2026\r\n"), "OK\r\n");
    EXPECT_EQ(bench.Answer("Time 9:5:7\r\n"), "OK\r\n");
    // Two seconds on from 09:05:07, so the 09:05:09 below shows that the clock runs on from the
    // time that was set.
    bench.Advance(2);
    ConfigurationStore pc;
    script::ParseScriptText(pc, bench.Answer("?\r"));
    EXPECT_EQ(
        pc.System.LoggerClock.Day + L"." + pc.System.LoggerClock.Month + L"." + pc.System.LoggerClock.Year,
        L"01.02.2026");
    EXPECT_EQ(pc.System.LoggerClock.Hour + L":" + pc.System.LoggerClock.Minute + L":" +
                  pc.System.LoggerClock.Second,
              L"09:05:09");
    // rfind with position 0 can match only at the start, so this checks how the line begins. The
    // space between date and time belongs to the default form.
    EXPECT_EQ(bench.logger().MeasurementLine().rfind("01.02.2026 09:05:09", 0), 0u);

    // Setting the time the store texts already show still sets the clock.
    bench.Advance(10);
    // By now the clock has reached 09:05:19, so getting 09:05:09 back means that the line did set
    // it.
    EXPECT_EQ(bench.Answer("Time 09:05:09\r"), "OK\r\n");
    EXPECT_NE(bench.Answer("?\r").find("Time 09:05:09\r\n"), std::string::npos);
    // A date that cannot be leaves the clock running as it was.
    EXPECT_EQ(bench.Answer("Date 31.2.2026\r"), "OK\r\n");
    EXPECT_NE(bench.Answer("?\r").find("Date 01.02.2026\r\n"), std::string::npos);
}

TEST(Logger, SnapshotClockStartsTheLoggerClock) {
    Bench bench(SimOptions{}, simtest::RichStore());  // 14.03.2026 09:26:53
    bench.Advance(60);
    // Nineteen characters are the date with ten, one separator and the time with eight.
    EXPECT_EQ(bench.logger().MeasurementLine().substr(0, 19), "14.03.2026,09:27:53");  // DataFormat CSV
}

TEST(Logger, MeasurementFormFollowsTheSwitchElseTheConfiguration) {
    struct Case {
        const char* format;
        const wchar_t* dataFormat;
        char separator;
    };
    // An empty switch leaves the choice to the store's DataFormat; a named form overrides it, as
    // the last two cases show with the store saying the opposite.
    for (auto c : {Case{"", L"CSV", ','}, Case{"", L"Default", ' '}, Case{"csv", L"Default", ','},
                   Case{"default", L"CSV", ' '}}) {
        SimOptions options;
        options.format = c.format;
        ConfigurationStore s = InitialStore();
        s.System.DataFormat = c.dataFormat;
        s.Output[0].Input = L"AIN1";
        Bench bench(options, s);
        std::string line = bench.logger().MeasurementLine();
        // The date fills positions 0 to 9, so position 10 holds the first separator, which tells
        // the two forms apart.
        EXPECT_EQ(line[10], c.separator) << c.format << " " << WideToUtf8(c.dataFormat);
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    }
    // A DataFormat line from the PC changes the form of the following lines.
    Bench bench;
    bench.EnterService();
    bench.Send("DataFormat 1\r");
    EXPECT_EQ(bench.logger().MeasurementLine()[10], ',');
}
