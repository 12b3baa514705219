// The reader against logger replies typed by hand from the reply grammar (data/replies),
// not produced by our writer: writer and reader cannot pass here by sharing a mistake.
// Each reply is parsed the way the retrieve parses it, into a store blanked as the
// retrieve blanks it, and the fields it names are checked one by one.

#include <gtest/gtest.h>

#include "core/script/ScriptReader.h"
#include "TestSupport.h"

using namespace brennic;

namespace {

// GoogleTest builds a new fixture for each test, so no parsed value carries over to the next one.
// The order in the constructor matters: the defaults go in first and the blanking works on top of
// them. A test that needs a field to hold something else sets it before parsing, to show whether
// the reply overwrites, clears or keeps it.
class ReferenceReply : public ::testing::Test {
protected:
    ReferenceReply() {
        ResetToDefaults(store);
        BlankForRetrieve(store);
    }
    // An absent or empty reply file fails here under its own name. ASSERT_FALSE returns from Parse
    // alone, so the calling test still runs its checks, then against a store that was not filled.
    // The macro also needs this method to return void.
    void Parse(const char* file) {
        std::string reply = ReadTestFile(std::string("replies/") + file);
        ASSERT_FALSE(reply.empty()) << file;
        script::ParseScriptText(store, reply);
    }
    ConfigurationStore store;
};

TEST_F(ReferenceReply, Identity) {
    Parse("identity.txt");
    const auto& sys = store.System;
    EXPECT_EQ(sys.SerialNumber, L"2405050123");
    EXPECT_EQ(store.Pc.DeviceModel, L"Solvind");  // characters 5 and 6: model 05
    EXPECT_EQ(sys.Version, L"Version 2.20");
    // The clock parts are texts, so the leading zeros of 03 and 08 must survive the parse.
    EXPECT_EQ(sys.LoggerClock.Day, L"03");
    EXPECT_EQ(sys.LoggerClock.Month, L"11");
    EXPECT_EQ(sys.LoggerClock.Year, L"2026");
    EXPECT_EQ(sys.LoggerClock.Hour, L"08");
    EXPECT_EQ(sys.LoggerClock.Minute, L"15");
    EXPECT_EQ(sys.LoggerClock.Second, L"42");
    EXPECT_EQ(sys.EwsEnabled, 1);
}

// The driver list has a parser of its own and does not go through Parse. Here a value carries the
// number of its driver: SOLINST and LEVEL both have 1, VEGA and DIST both have 2, and Kind alone
// tells driver (1) from value (0). The reply fills entries 0 to 4, so entry 5 is the first one
// behind the new list and must come through unchanged.
TEST_F(ReferenceReply, SerialDriverList) {
    store.SerialDriverTable[5] = {9, 1, L"OLD"};  // beyond the new list: kept
    script::ParseDriverList(ReadTestFile("replies/serial-driver.txt"), store);
    const auto& t = store.SerialDriverTable;
    EXPECT_EQ(t[0].Number, 1);
    EXPECT_EQ(t[0].Kind, 1);
    EXPECT_EQ(t[0].Name, L"SOLINST");
    EXPECT_EQ(t[1].Number, 1);
    EXPECT_EQ(t[1].Kind, 0);
    EXPECT_EQ(t[1].Name, L"LEVEL");
    EXPECT_EQ(t[2].Name, L"TEMP");
    EXPECT_EQ(t[3].Number, 2);
    EXPECT_EQ(t[3].Kind, 1);
    EXPECT_EQ(t[3].Name, L"VEGA");
    EXPECT_EQ(t[4].Number, 2);
    EXPECT_EQ(t[4].Kind, 0);
    EXPECT_EQ(t[4].Name, L"DIST");
    EXPECT_EQ(t[5].Number, 9);
    EXPECT_EQ(t[5].Name, L"OLD");
}

// AIN1 and AIN9 differ from each other in Vect, Ratio, Range, Polarity, Poly and Output, so a
// value stored in the wrong channel or field shows up. Range is a text, not a number.
TEST_F(ReferenceReply, AnalogInputs) {
    Parse("config1.txt");
    const auto& a1 = store.Analog[0];
    EXPECT_EQ(a1.Measure, 1);
    EXPECT_EQ(a1.Vect, 1);
    EXPECT_EQ(a1.Ratio, 0);
    EXPECT_EQ(a1.Range, L"625");
    EXPECT_EQ(a1.Polarity, L"UNIP");
    EXPECT_EQ(a1.Poly, L"P2");
    EXPECT_EQ(a1.Output, L"O1");
    const auto& a9 = store.Analog[8];
    EXPECT_EQ(a9.Measure, 1);
    EXPECT_EQ(a9.Vect, 0);
    EXPECT_EQ(a9.Ratio, 1);
    EXPECT_EQ(a9.Range, L"39");
    EXPECT_EQ(a9.Polarity, L"BIP");
    EXPECT_EQ(a9.Poly, L"P3");
    EXPECT_EQ(a9.Output, L"O2");
    // Every input but 1 and 9, which were checked above. The trace names the input, since a
    // failure in the loop would otherwise report the same line for all eighteen.
    for (int n : {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}) {
        const auto& a = store.Analog[n - 1];
        SCOPED_TRACE("AIN" + std::to_string(n));
        EXPECT_EQ(a.Measure, 0);
        EXPECT_EQ(a.Vect, 0);
        EXPECT_EQ(a.Ratio, 0);
        EXPECT_EQ(a.Range, L"2500");
        EXPECT_EQ(a.Polarity, L"BIP");
        EXPECT_EQ(a.Poly, L"P1");
        EXPECT_EQ(a.Output, L"O0");
    }
}

// Covers the three modes: DIN1 counts, DIN2 measures time and the other six are on FREQ. Because
// every Mode is overwritten beforehand, a FREQ found here can only come from the parse.
TEST_F(ReferenceReply, DigitalInputs) {
    for (auto& d : store.Digital) d.Mode = L"UNSET";  // F=1 must set FREQ, not keep it
    Parse("config2.txt");
    EXPECT_EQ(store.Digital[0].Measure, 1);
    EXPECT_EQ(store.Digital[0].Mode, L"COUNT");
    EXPECT_EQ(store.Digital[0].Poly, L"P4");
    EXPECT_EQ(store.Digital[0].Output, L"O3");
    EXPECT_EQ(store.Digital[1].Measure, 1);
    EXPECT_EQ(store.Digital[1].Mode, L"TIME");
    EXPECT_EQ(store.Digital[1].Poly, L"P1");
    EXPECT_EQ(store.Digital[1].Output, L"O4");
    for (int n = 3; n <= 8; ++n) {
        SCOPED_TRACE("DIN" + std::to_string(n));
        EXPECT_EQ(store.Digital[n - 1].Measure, 0);
        EXPECT_EQ(store.Digital[n - 1].Mode, L"FREQ");
        EXPECT_EQ(store.Digital[n - 1].Output, L"O0");
    }
}

// The stored name is the bare V3V; the I1_ in front of it is added when OutputInputItems builds
// its list. An input of 0 means that none is connected. The hyphen in A-B belongs to the name and
// must not split it.
TEST_F(ReferenceReply, InternalChannels) {
    Parse("config3.txt");
    const auto& i1 = store.Internal[0];
    EXPECT_EQ(i1.Name, L"V3V");
    EXPECT_EQ(i1.Input1, L"AIN1");
    EXPECT_EQ(i1.Input2, L"0");
    EXPECT_EQ(i1.Poly, L"P5");
    EXPECT_EQ(i1.Output, L"O5");
    const auto& i2 = store.Internal[1];
    EXPECT_EQ(i2.Name, L"FLOW");
    EXPECT_EQ(i2.Input1, L"AIN9");
    EXPECT_EQ(i2.Input2, L"DIN1");
    EXPECT_EQ(i2.Poly, L"P1");
    EXPECT_EQ(i2.Output, L"O6");
    EXPECT_EQ(store.Internal[11].Name, L"A-B");
    EXPECT_EQ(store.Internal[22].Name, L"RAIN_INT");
    EXPECT_EQ(store.Internal[22].Input1, L"0");
    EXPECT_EQ(store.Internal[22].Output, L"O0");
}

// S1 is not measured, yet its port, baud rate and driver are still read. Addresses are texts, so
// 01 keeps its zero.
TEST_F(ReferenceReply, SerialInputsAndPolynomials) {
    Parse("config4.txt");
    const auto& s1 = store.Serial[0];
    EXPECT_EQ(s1.Measure, 0);
    EXPECT_EQ(s1.Port, L"COM1");
    EXPECT_EQ(s1.BaudRate, L"9600");
    EXPECT_EQ(s1.Driver, L"SOLINST");
    EXPECT_EQ(s1.Address, L"");
    const auto& s2 = store.Serial[1];
    EXPECT_EQ(s2.BaudRate, L"19200");
    EXPECT_EQ(s2.Parity, L"Even");
    EXPECT_EQ(s2.Driver, L"BDSENSORS_LMP307");
    EXPECT_EQ(s2.Address, L"01");
    const auto& s3 = store.Serial[2];
    EXPECT_EQ(s3.Measure, 1);
    EXPECT_EQ(s3.Port, L"COM2");
    EXPECT_EQ(s3.BaudRate, L"38400");
    EXPECT_EQ(s3.DataBits, L"7");
    EXPECT_EQ(s3.Parity, L"Odd");
    EXPECT_EQ(s3.StopBits, L"2");
    EXPECT_EQ(s3.Driver, L"VEGA");
    EXPECT_EQ(s3.Address, L"12");
    EXPECT_EQ(store.Serial[7].BaudRate, L"115200");
    EXPECT_EQ(store.Serial[7].Driver, L"");

    // EXPECT_EQ compares floats exactly, so the reader must arrive at the same float as the
    // literal, also for exponent forms such as -1.25e-05. A1 is 1 for P1 but 0 for P16, so one
    // fixed fallback value could not satisfy both.
    EXPECT_EQ(store.Polynomial[0].A0, 0.0f);
    EXPECT_EQ(store.Polynomial[0].A1, 1.0f);
    EXPECT_EQ(store.Polynomial[1].A0, 0.5f);
    EXPECT_EQ(store.Polynomial[1].A1, -1.25e-05f);
    EXPECT_EQ(store.Polynomial[1].A2, 0.0f);
    EXPECT_EQ(store.Polynomial[1].A3, 2.0f);
    EXPECT_EQ(store.Polynomial[2].A0, -3.75f);
    EXPECT_EQ(store.Polynomial[2].A1, 1000.0f);
    EXPECT_EQ(store.Polynomial[2].A2, 1e-07f);
    EXPECT_EQ(store.Polynomial[2].A3, 0.0f);
    EXPECT_EQ(store.Polynomial[15].A1, 0.0f);
}

// Inputs are kept as the text in the reply, whatever kind of channel they name: analog AIN1,
// serial S3_DIST or internal RAIN_INT. An output without a source holds 0 and an empty alias.
TEST_F(ReferenceReply, Outputs) {
    Parse("config5.txt");
    const auto& o1 = store.Output[0];
    EXPECT_EQ(o1.Input, L"AIN1");
    EXPECT_EQ(o1.Min, 1);
    EXPECT_EQ(o1.Max, 1);
    EXPECT_EQ(o1.SDev, 0);
    EXPECT_EQ(o1.Vect, 0);
    EXPECT_EQ(o1.Poly, L"P2");
    EXPECT_EQ(o1.Alias, L"LEVEL");
    const auto& o2 = store.Output[1];
    EXPECT_EQ(o2.Input, L"S3_DIST");
    EXPECT_EQ(o2.Min, 0);
    EXPECT_EQ(o2.SDev, 1);
    EXPECT_EQ(o2.Vect, 1);
    EXPECT_EQ(o2.Alias, L"DIST");
    const auto& o3 = store.Output[2];
    EXPECT_EQ(o3.Input, L"RAIN_INT");
    EXPECT_EQ(o3.Max, 1);
    EXPECT_EQ(o3.Poly, L"P3");
    EXPECT_EQ(o3.Alias, L"RAIN");
    EXPECT_EQ(store.Output[31].Input, L"0");
    EXPECT_EQ(store.Output[31].Alias, L"");
}

TEST_F(ReferenceReply, EarlyWarningRulesAndSmsNumbers) {
    store.Warning[0].Recipients[5] = 1;  // B= names every recipient: this one is cleared
    Parse("early-warning.txt");
    const auto& e1 = store.Warning[0];
    EXPECT_EQ(e1.Input, L"OUT1");
    EXPECT_EQ(e1.Type, L"MORE");
    EXPECT_EQ(e1.MeasInterval, L"60");
    EXPECT_EQ(e1.LogInterval, L"300");
    EXPECT_EQ(e1.ModemInterval, L"0.5");
    EXPECT_EQ(e1.Alarm, L"2.5");
    EXPECT_EQ(e1.Units, L"m");
    // The last character stands for T1.
    const std::array<int32_t, kRecipientCount> e1Recipients = {1, 0, 1, 0, 0, 0, 0, 0,
                                                               0, 0, 0, 0, 0, 0, 0, 0};
    // The flags are read from the right: a text ending in 101 switches on T1 and T3, which are
    // indexes 0 and 2. Index 5, set before the parse, must be back at 0.
    EXPECT_EQ(e1.Recipients, e1Recipients);
    const auto& e2 = store.Warning[1];
    EXPECT_EQ(e2.Input, L"OUT3");
    EXPECT_EQ(e2.Type, L"LESS");
    EXPECT_EQ(e2.MeasInterval, L"120");
    EXPECT_EQ(e2.LogInterval, L"600");
    EXPECT_EQ(e2.ModemInterval, L"1");
    EXPECT_EQ(e2.Alarm, L"0.2");
    EXPECT_EQ(e2.Units, L"mm");
    // The opposite end: only the first of the sixteen characters is 1, which gives T16 at index
    // 15.
    const std::array<int32_t, kRecipientCount> e2Recipients = {0, 0, 0, 0, 0, 0, 0, 0,
                                                               0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(e2.Recipients, e2Recipients);
    EXPECT_EQ(store.Warning[15].Type, L"NONE");
    EXPECT_EQ(store.Warning[15].Units, L"");

    // The phone numbers arrive with the warning rules but are stored with the modem settings. Each
    // keeps its own slot, so the empty second one must not pull the third forward.
    const auto& sms = store.Modem.SmsNumbers;
    EXPECT_EQ(sms[0], L"+4930123");
    EXPECT_EQ(sms[1], L"");
    EXPECT_EQ(sms[2], L"+4940999");
    EXPECT_EQ(sms[10], L"");
    EXPECT_EQ(sms[11], L"+4989777");
    EXPECT_EQ(sms[15], L"");
}

// Three sets of user name and password sit side by side: the plain one, the Config one and the Apn
// one. Each has its own value, so a line matched to a similar key would show. IPConnect keeps its
// port as part of the text.
TEST_F(ReferenceReply, ModemSettings) {
    Parse("modem.txt");
    const auto& m = store.Modem;
    EXPECT_EQ(m.ModemInterval, 1.5f);
    EXPECT_EQ(m.ModemOnHour, 6u);
    EXPECT_EQ(m.ModemOnMinute, 30u);
    EXPECT_EQ(m.ModemOnDuration, 10u);
    EXPECT_EQ(m.ModemPIN, L"4711");
    EXPECT_EQ(m.ModemNumber, L"+4917000001");
    EXPECT_EQ(m.APN, L"internet.example");
    EXPECT_EQ(m.IP, L"10.0.0.1");
    EXPECT_EQ(m.UserName, L"tech");
    EXPECT_EQ(m.Password, L"s3cret");
    EXPECT_EQ(m.EmailFrom, L"logger@example.org");
    EXPECT_EQ(m.EmailTo, L"ops@example.org");
    EXPECT_EQ(m.TimeServer, L"pool.ntp.example");
    EXPECT_EQ(m.TimeZone, 1);
    EXPECT_EQ(m.ModemMode, L"FTP");
    EXPECT_EQ(m.SmsCenter, L"+491710760000");
    EXPECT_EQ(m.IPConnect, L"10.0.0.9:21");
    EXPECT_EQ(m.IPConfig, L"10.0.0.10");
    EXPECT_EQ(m.UserNameConfig, L"cfg");
    EXPECT_EQ(m.PasswordConfig, L"cfgpw");
    EXPECT_EQ(m.UserNameApn, L"apnuser");
    EXPECT_EQ(m.PasswordApn, L"apnpw");
    // The time lines of the modem reply leave the logger clock alone.
    EXPECT_EQ(store.System.LoggerClock.Hour, L"");
}

// Fills two records from one reply, System and Extra. Intervals and RS485 are numbers, while
// ReportFile and ModemDebug stay texts even though they hold just 1 or 0.
TEST_F(ReferenceReply, SystemAndExtraSettings) {
    Parse("system.txt");
    const auto& sys = store.System;
    EXPECT_EQ(sys.Name, L"RIVER7");
    EXPECT_EQ(sys.MeasInterval, 600);
    EXPECT_EQ(sys.MeasDelay, 5);
    EXPECT_EQ(sys.LogInterval, 900);
    EXPECT_EQ(sys.RepInterval, 3600);
    EXPECT_EQ(sys.Vref, 2480.5f);
    EXPECT_EQ(sys.Serial1, L"9600");
    EXPECT_EQ(sys.Serial2, L"19200");
    EXPECT_EQ(sys.DataFormat, L"CSV");
    EXPECT_EQ(sys.RS485, 1);
    EXPECT_EQ(sys.RS485Address, L"4");
    EXPECT_EQ(sys.DisplaySize, L"Medium (3 lines)");
    const auto& x = store.Extra;
    EXPECT_EQ(x.DataFormat2, L"InfoClimat");
    // The unit's letters go, the blank before them stays.
    EXPECT_EQ(x.Latitude, L"49.5 ");
    EXPECT_EQ(x.Longitude, L"8.25 ");
    EXPECT_EQ(x.Altitude, L"250 ");
    EXPECT_EQ(x.PSLevel, L"3 ");
    EXPECT_EQ(x.ReportFile, L"1");
    EXPECT_EQ(x.ModemDebug, L"0");
    EXPECT_EQ(x.IP2, L"10.0.0.2");
    EXPECT_EQ(x.UserName2, L"u2");
    EXPECT_EQ(x.Password2, L"p2");
    EXPECT_EQ(x.WmoId, L"06660");
    EXPECT_EQ(x.IPReport, L"10.0.0.3");
    EXPECT_EQ(x.ReportServerType, L"HTTP");
    EXPECT_EQ(x.NetworkType, L"4G");
    // "UserName2" and "Name" lines must not reach the modem's user name.
    EXPECT_EQ(store.Modem.UserName, L"");
}

TEST_F(ReferenceReply, SetDefaultConfig) {
    // Each field starts with a value other than the one expected after the parse, so a line the
    // reader skipped would leave the old value and fail. Name must end up empty, which shows that
    // an old text is cleared and not kept.
    store.System.Name = L"RIVER7";
    store.System.MeasInterval = 600;
    store.System.MeasDelay = 5;
    store.System.LogInterval = 900;
    store.System.RepInterval = 3600;
    store.System.Serial1 = L"9600";
    store.System.DataFormat = L"CSV";
    store.System.Serial2 = L"19200";
    Parse("set-default.txt");
    const auto& sys = store.System;
    EXPECT_EQ(sys.Name, L"");
    EXPECT_EQ(sys.MeasInterval, 60);
    EXPECT_EQ(sys.MeasDelay, 0);
    EXPECT_EQ(sys.LogInterval, 0);
    EXPECT_EQ(sys.RepInterval, 0);
    EXPECT_EQ(sys.Serial1, L"115200");
    EXPECT_EQ(sys.DataFormat, L"Default");
    EXPECT_EQ(sys.Serial2, L"19200");  // not in the reply: kept
}

}  // namespace
