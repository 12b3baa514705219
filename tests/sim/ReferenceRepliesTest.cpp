// The simulated logger against replies typed by hand from the reply grammar
// (tests/core/data/replies). The logger below holds the configuration those files
// describe, set field by field here; its answer to each query must be the file's bytes.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sim/Logger.h"
#include "sim/Replies.h"

using namespace brennic;
using namespace brennic::sim;

namespace {

// Opened in binary so that CR LF pairs reach the comparison unchanged. A file that cannot be
// opened gives an empty string, which the test below turns into a failure of its own.
std::string ReadReply(const std::string& name) {
    std::ifstream in(std::string(REPLIES_DIR) + "/" + name, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Starts from the defaults and then overwrites fields, so whatever is not named here answers with
// its default. A value changed here needs the same change in the reply file that shows it.
ConfigurationStore ReferenceLogger() {
    ConfigurationStore s;
    ResetToDefaults(s);
    auto& sys = s.System;
    sys.SerialNumber = L"2405050123";
    sys.Version = L"Version 2.20";
    sys.LoggerClock = {L"03", L"11", L"2026", L"08", L"15", L"42"};
    sys.EwsEnabled = 1;
    // A row is a number, a flag and a name, and is listed in that order, the first one as
    // 1,1,SOLINST.
    s.SerialDriverTable[0] = {1, 1, L"SOLINST"};
    s.SerialDriverTable[1] = {1, 0, L"LEVEL"};
    s.SerialDriverTable[2] = {1, 0, L"TEMP"};
    s.SerialDriverTable[3] = {2, 1, L"VEGA"};
    s.SerialDriverTable[4] = {2, 0, L"DIST"};

    s.Analog[0] = {1, 0, 1, L"625", L"UNIP", L"", L"P2", L"O1"};
    s.Analog[8] = {1, 1, 0, L"39", L"BIP", L"", L"P3", L"O2"};
    s.Digital[0] = {1, L"COUNT", L"", L"P4", L"O3"};
    s.Digital[1] = {1, L"TIME", L"", L"P1", L"O4"};
    s.Internal[0].Input1 = L"AIN1";
    s.Internal[0].Poly = L"P5";
    s.Internal[0].Output = L"O5";
    s.Internal[1] = {L"FLOW", L"P1", L"O6", L"AIN9", L"DIN1"};
    s.Serial[2] = {1, L"COM2", L"38400", L"7", L"Odd", L"2", L"VEGA", L"12"};
    // The coefficients mix zero, plain decimals and magnitudes down to 1e-07, so the reply file
    // also fixes how floats are written.
    s.Polynomial[1] = {0.5f, -1.25e-05f, 0.0f, 2.0f};
    s.Polynomial[2] = {-3.75f, 1000.0f, 1e-07f, 0.0f};
    s.Output[0] = {L"AIN1", 1, 1, 0, 0, L"P2", L"LEVEL"};
    s.Output[1] = {L"S3_DIST", 0, 0, 1, 1, L"P1", L"DIST"};
    s.Output[2] = {L"RAIN_INT", 0, 1, 0, 0, L"P3", L"RAIN"};

    s.Warning[0] = {L"OUT1", L"MORE", L"60", L"300", L"0.5", L"2.5", L"m", {}};
    // The empty braces above left the recipients at zero; the first and third are switched on
    // here, with a gap between them.
    s.Warning[0].Recipients[0] = s.Warning[0].Recipients[2] = 1;
    s.Warning[1] = {L"OUT3", L"LESS", L"120", L"600", L"1", L"0.2", L"mm", {}};
    s.Warning[1].Recipients[15] = 1;

    auto& m = s.Modem;
    // Slots 0, 2 and 11 are filled with gaps between them, so a number that moved to another slot
    // would show in the reply.
    m.SmsNumbers[0] = L"+4930123";
    m.SmsNumbers[2] = L"+4940999";
    m.SmsNumbers[11] = L"+4989777";
    m.ModemInterval = 1.5f;
    m.ModemOnHour = 6;
    m.ModemOnMinute = 30;
    m.ModemOnDuration = 10;
    m.ModemPIN = L"4711";
    m.ModemNumber = L"+4917000001";
    m.APN = L"internet.example";
    m.IP = L"10.0.0.1";
    m.UserName = L"tech";
    m.Password = L"s3cret";
    m.EmailFrom = L"logger@example.org";
    m.EmailTo = L"ops@example.org";
    m.TimeServer = L"pool.ntp.example";
    m.TimeZone = 1;
    m.ModemMode = L"FTP";
    m.SmsCenter = L"+491710760000";
    m.IPConnect = L"10.0.0.9:21";
    m.IPConfig = L"10.0.0.10";
    m.UserNameConfig = L"cfg";
    m.PasswordConfig = L"cfgpw";
    m.UserNameApn = L"apnuser";
    m.PasswordApn = L"apnpw";

    sys.Name = L"RIVER7";
    sys.MeasInterval = 600;
    sys.MeasDelay = 5;
    sys.LogInterval = 900;
    sys.RepInterval = 3600;
    sys.Vref = 2480.5f;
    sys.Serial1 = L"9600";
    sys.Serial2 = L"19200";
    sys.DataFormat = L"CSV";
    sys.RS485 = 1;
    sys.RS485Address = L"4";
    sys.DisplaySize = L"Medium (3 lines)";
    auto& x = s.Extra;
    x.DataFormat2 = L"InfoClimat";
    x.Latitude = L"49.5";
    x.Longitude = L"8.25";
    x.Altitude = L"250";
    x.PSLevel = L"3";
    x.ReportFile = L"1";
    x.ModemDebug = L"0";
    x.IP2 = L"10.0.0.2";
    x.UserName2 = L"u2";
    x.Password2 = L"p2";
    x.WmoId = L"06660";
    x.IPReport = L"10.0.0.3";
    x.ReportServerType = L"HTTP";
    x.NetworkType = L"4G";
    return s;
}

// The logger in service mode, its clock standing still; returns what `command` got back.
std::string Ask(Logger& logger, const std::string& command) {
    std::string reply;
    // The carriage return ends the command. Receive can hand back several outputs; those of kind
    // Reply are joined in order and other kinds are left out.
    for (const auto& out : logger.Receive(command + "\r", 0))
        if (out.kind == LoggerOutput::Kind::Reply) reply += out.bytes;
    return reply;
}

struct Query {
    const char* command;
    const char* file;
};

// GoogleTest finds this by argument-dependent lookup and shows the command in its messages instead
// of the raw bytes of the struct.
void PrintTo(const Query& q, std::ostream* os) {
    *os << q.command;
}

class ReferenceReplies : public ::testing::TestWithParam<Query> {};

TEST_P(ReferenceReplies, SimulatorAnswersWithTheReferenceBytes) {
    // The logger is local to the case, so SetDefaultConfig cannot spoil the configuration for
    // another query. The fixed clock function keeps the result from depending on when the test
    // runs.
    Logger logger(ReferenceLogger(), SimOptions{}, nullptr, [] { return int64_t{1700000000}; });
    // The entry into service mode has to succeed first; otherwise the case stops here instead of
    // reporting a misleading mismatch below.
    ASSERT_EQ(Ask(logger, "Service"), "Service mode started\r\n");
    const std::string expected = ReadReply(GetParam().file);
    // Without this check a missing file would compare equal to a logger that answers nothing.
    ASSERT_FALSE(expected.empty()) << GetParam().file;
    EXPECT_EQ(Ask(logger, GetParam().command), expected);
}

INSTANTIATE_TEST_SUITE_P(Queries, ReferenceReplies,
                         ::testing::Values(Query{"?", "identity.txt"},
                                           Query{"SerialDriver?", "serial-driver.txt"},
                                           Query{"Config1?", "config1.txt"}, Query{"Config2?", "config2.txt"},
                                           Query{"Config3?", "config3.txt"}, Query{"Config4?", "config4.txt"},
                                           Query{"Config5?", "config5.txt"},
                                           Query{"EarlyWarning?", "early-warning.txt"},
                                           Query{"Modem?", "modem.txt"}, Query{"System?", "system.txt"},
                                           Query{"SetDefaultConfig", "set-default.txt"}),
                         [](const ::testing::TestParamInfo<Query>& info) {
                             // GoogleTest wants these names unique and made of letters, digits and
                             // underscores, so the file name loses its extension and its hyphens:
                             // serial-driver.txt becomes serial_driver.
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
