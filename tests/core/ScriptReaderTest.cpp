/*
 * Script text goes through `ParseScriptText` into a default store, and the tests then read the
 * fields it changed. Key lines such as "Name LOG1" set one setting, while channel lines such as "a
 * 3, M=1" start with a letter and a number counted from one and set the named parts of that
 * channel. `Line` adds the line end that the parser needs, and `Parse` passes text unchanged for
 * tests of line ends and partial replies. State builds up within a test, so later lines often
 * check that an earlier value survives. The last test closes the circle with the writer: a written
 * file must read back and write the same bytes again.
 */
#include <gtest/gtest.h>

#include "core/script/ScriptReader.h"
#include "core/script/ScriptWriter.h"
#include "TestSupport.h"

using namespace brennic;
using script::ParseScriptText;

namespace {

void Parse(ConfigurationStore& s, const std::string& text) { ParseScriptText(s, text); }
// The carriage return completes the line; without it the parser would take nothing from the text.
void Line(ConfigurationStore& s, const std::string& line) { Parse(s, line + "\r\n"); }

}  // namespace

TEST(ScriptReader, KeyLinesWithUnitsAndOrder) {
    auto s = DefaultStore();
    Line(s, "UserName admin");
    EXPECT_EQ(s.Modem.UserName, L"admin");
    // "UserName" ends in the key "Name", so this checks that the longer key does not also set the
    // logger name.
    EXPECT_EQ(s.System.Name, L"");
    Line(s, "Name LOG1");
    EXPECT_EQ(s.System.Name, L"LOG1");
    Line(s, "RS485 1");
    Line(s, "RS485Address 12");
    EXPECT_EQ(s.System.RS485Address, L"12");
    EXPECT_EQ(s.System.RS485, 1);
    Line(s, "MeasInterval 600 sec");
    EXPECT_EQ(s.System.MeasInterval, 600);
    Line(s, "MeasDelay 300 sec");
    // The delay keeps only its low byte: 300 & 0xFF is 44. The interval above has no such limit
    // and holds 600.
    EXPECT_EQ(s.System.MeasDelay, 300 & 0xFF);
    Line(s, "Vref 2400.500 mV");
    EXPECT_FLOAT_EQ(s.System.Vref, 2400.5f);
    Line(s, "Serial1 9600 bps");
    EXPECT_EQ(s.System.Serial1, L"9600");
    Line(s, "ModemInterval 1.5 hr");
    EXPECT_FLOAT_EQ(s.Modem.ModemInterval, 1.5f);
    Line(s, "ModemOnDuration 15 min");
    EXPECT_EQ(s.Modem.ModemOnDuration, 15u);
    Line(s, "Latitude 49.5 deg");
    // The unit is cut off but the blank before it stays, for the altitude too. Both values are
    // kept as text.
    EXPECT_EQ(s.Extra.Latitude, L"49.5 ");
    Line(s, "Altitude 250 m");
    EXPECT_EQ(s.Extra.Altitude, L"250 ");
    Line(s, "ModemOnTime 6:30:00");
    EXPECT_EQ(s.Modem.ModemOnHour, 6u);
    EXPECT_EQ(s.Modem.ModemOnMinute, 30u);
    Line(s, "TimeZone -2");
    EXPECT_EQ(s.Modem.TimeZone, -2);
    Line(s, "TimeServer pool.example");
    EXPECT_EQ(s.Modem.TimeServer, L"pool.example");
}

TEST(ScriptReader, ClockVersionAndSystemOnTime) {
    auto s = DefaultStore();
    Line(s, "SystemOnTime 06:00");
    // "SystemOnTime" contains "Time" but must not set the logger clock.
    EXPECT_EQ(s.System.LoggerClock.Hour, L"");
    Line(s, "Time 12:05:30");
    EXPECT_EQ(s.System.LoggerClock.Hour, L"12");
    // The clock parts are stored as text, so the leading zero of "05" survives.
    EXPECT_EQ(s.System.LoggerClock.Minute, L"05");
    EXPECT_EQ(s.System.LoggerClock.Second, L"30");
    Line(s, "Date 15.12.2026");
    EXPECT_EQ(s.System.LoggerClock.Day, L"15");
    EXPECT_EQ(s.System.LoggerClock.Month, L"12");
    EXPECT_EQ(s.System.LoggerClock.Year, L"2026");
    Line(s, "Version 2.13");
    EXPECT_EQ(s.System.Version, L"Version 2.13");
    Line(s, "Firmware Version 3.1");
    // The value starts at the word "Version", so text in front of it on the line is dropped.
    EXPECT_EQ(s.System.Version, L"Version 3.1");
}

TEST(ScriptReader, MappedValues) {
    auto s = DefaultStore();
    Line(s, "DataFormat 4");
    EXPECT_EQ(s.System.DataFormat, L"InfoClimat");
    Line(s, "DataFormat 2");
    // Format 4 has a name and is stored under it; 2 has none here and stays as the bare digit.
    EXPECT_EQ(s.System.DataFormat, L"2");
    Line(s, "DataFormat2 1");
    EXPECT_EQ(s.Extra.DataFormat2, L"CSV");
    // "DataFormat2" begins with the shorter key "DataFormat". Its value goes to its own field and
    // leaves the first format at "2".
    EXPECT_EQ(s.System.DataFormat, L"2");
    Line(s, "DisplaySize 2");
    EXPECT_EQ(s.System.DisplaySize, L"Medium (3 lines)");
    Line(s, "Ftp 1");
    EXPECT_EQ(s.Modem.ModemMode, L"FTP");
    Line(s, "Ftp x");
    // A value other than 0 or 1 changes nothing. The mode was FTP before and must still be FTP;
    // "EWS 2" below is the same case.
    EXPECT_EQ(s.Modem.ModemMode, L"FTP");
    Line(s, "Ftp 0");
    EXPECT_EQ(s.Modem.ModemMode, L"EMAIL");
    Line(s, "EWS 1");
    EXPECT_EQ(s.System.EwsEnabled, 1);
    Line(s, "EWS 2");
    EXPECT_EQ(s.System.EwsEnabled, 1);
}

TEST(ScriptReader, SmsNumbersAndSerialNumbers) {
    auto s = DefaultStore();
    Line(s, "SmsNumber 3 +100");
    Line(s, "SmsNumber 12 +200");
    EXPECT_EQ(s.Modem.SmsNumbers[2], L"+100");
    EXPECT_EQ(s.Modem.SmsNumbers[11], L"+200");
    // The whole list is copied so that a number written to a wrong slot would show up anywhere in
    // it.
    auto before = s.Modem.SmsNumbers;
    Line(s, "SmsNumber 17 +300");
    Line(s, "SmsNumber 0 +300");
    Line(s, "SmsNumber x");
    EXPECT_EQ(s.Modem.SmsNumbers, before);

    Line(s, "SN 123405678");
    EXPECT_EQ(s.System.SerialNumber, L"123405678");
    EXPECT_EQ(s.Pc.DeviceModel, L"Solvind");
    Line(s, "SN 1234117");
    EXPECT_EQ(s.Pc.DeviceModel, L"Solvind");  // code 11 is unknown: unchanged
    Line(s, "SN 13");
    EXPECT_EQ(s.Pc.DeviceModel, L"Quorrex");  // short: its last two characters
}

TEST(ScriptReader, ChannelLines) {
    auto s = DefaultStore();
    s.Analog[2].Poly = L"P4";
    Line(s, "a 3, M=1, U=1, G=7");
    EXPECT_EQ(s.Analog[2].Measure, 1);
    EXPECT_EQ(s.Analog[2].Polarity, L"UNIP");
    EXPECT_EQ(s.Analog[2].Range, L"39");
    // A channel line changes only the parts it names. This one has no P, so the polynomial set
    // beforehand remains.
    EXPECT_EQ(s.Analog[2].Poly, L"P4");

    Line(s, "d 2, C=1");
    EXPECT_EQ(s.Digital[1].Mode, L"COUNT");
    Line(s, "d 2, F=0");
    // F=0 does not reset the mode, so COUNT from the line before stays.
    EXPECT_EQ(s.Digital[1].Mode, L"COUNT");

    s.Output[4].Alias = L"KEEP";
    Line(s, "o 5, I=AIN1, L=1");
    EXPECT_EQ(s.Output[4].Input, L"AIN1");
    EXPECT_EQ(s.Output[4].Alias, L"KEEP");
    EXPECT_EQ(s.Output[4].Poly, L"P1");

    // In a polynomial line the digit before the equals sign is the coefficient's number: 0 sets A0
    // and 3 sets A3. Coefficients not named keep their value.
    Line(s, "p 2, 0=1.5, 3=-2e-3");
    EXPECT_FLOAT_EQ(s.Polynomial[1].A0, 1.5f);
    EXPECT_FLOAT_EQ(s.Polynomial[1].A3, -2e-3f);
    EXPECT_EQ(s.Polynomial[1].A1, 0.0f);

    // Recipient digits run from the highest index down: the first digit is index 15 and the last
    // of sixteen is index 0.
    Line(s, "e 1, B=1000000000000001");
    EXPECT_EQ(s.Warning[0].Recipients[15], 1);
    EXPECT_EQ(s.Warning[0].Recipients[0], 1);
    for (int k = 1; k < 15; ++k) EXPECT_EQ(s.Warning[0].Recipients[k], 0);
    s.Warning[1].Recipients[0] = 1;
    Line(s, "e 2, B=1");
    // A single digit fills index 15, not index 0. The digits that are not there leave their
    // recipients alone, so the 1 set beforehand at index 0 stays.
    EXPECT_EQ(s.Warning[1].Recipients[15], 1);
    EXPECT_EQ(s.Warning[1].Recipients[0], 1);

    Line(s, "s 4, C=2, D=LMP, A=07, P=Odd");
    EXPECT_EQ(s.Serial[3].Port, L"COM2");
    EXPECT_EQ(s.Serial[3].Driver, L"LMP");
    EXPECT_EQ(s.Serial[3].Address, L"07");
    EXPECT_EQ(s.Serial[3].Parity, L"Odd");

    Line(s, "i 30, A=SPARE, B=O3");
    EXPECT_EQ(s.Internal[29].Name, L"SPARE");
    EXPECT_EQ(s.Internal[29].Input1, L"O3");
    // The same letter means different things by channel type: A is the sensor on an analog line,
    // the address on a serial line and the name on an internal line.
    Line(s, "a 4, A=PT100, M=1");
    EXPECT_EQ(s.Analog[3].Sensor, L"PT100");
}

TEST(ScriptReader, OutOfRangeIndexesChangeNothing) {
    // Besides channel numbers that are zero, negative, too high, missing or not a number, two
    // lines name the valid channel 3 with a range code outside the known ones.
    const char* lines[] = {"a 0, M=1",  "a 21, M=1", "a, M=1",   "a x, M=1", "d 9, M=1",
                           "i 33, B=7", "s 17, D=X", "o 65, I=Z", "e 17, T=MORE", "p 17, 0=5",
                           "p 0, 1=5",  "a 3, G=0",  "a 3, G=9", "a -1, M=1"};
    for (const char* l : lines) {
        auto s = DefaultStore();
        auto expected = s;
        Line(s, l);
        EXPECT_EQ(script::SetupFileBytes(s), script::SetupFileBytes(expected)) << l;
        // Warning rules are not part of the setup file, so the byte comparison cannot see them and
        // the type is checked separately.
        EXPECT_EQ(s.Warning[0].Type, L"NONE") << l;
    }
}

TEST(ScriptReader, SegmentsFilterAndLineEnds) {
    auto s = DefaultStore();
    Parse(s, "Name LOG1\n");  // LF only: no segment
    EXPECT_EQ(s.System.Name, L"");
    Parse(s, "Name LOG2");  // no CR at all
    EXPECT_EQ(s.System.Name, L"");
    // Tab, 0x80, 0xff and 0x01 are dropped and "LOG3" remains. The literal is split before the 3,
    // because a hex escape would otherwise take it in as another digit.
    Parse(s, std::string("Name L\tO\x80G\xff\x01" "3\r\n"));
    EXPECT_EQ(s.System.Name, L"LOG3");
    Parse(s, std::string("Name A\x7f\x1f" "B\r"));
    EXPECT_EQ(s.System.Name, L"A\x7f\x1f" L"B");
    // The explicit length is needed, since a string built from the bare literal would stop at the
    // zero byte. The carriage return lies behind that byte, so no line is completed and the name
    // stays.
    Parse(s, std::string("Name X\0Y\r\n", 11));  // text ends at the zero byte
    EXPECT_EQ(s.System.Name, L"A\x7f\x1f" L"B");
}

TEST(ScriptReader, EveryByteOutsidePrintableIsDroppedWhereverItStands) {
    // Bytes 31..127 stay, whatever their place in the line and among its neighbours.
    const unsigned char bytes[] = {1, 9, 30, 31, 32, 126, 127, 128, 160, 255};
    const std::string value = "abcdefghijklmnopqrstu";
    for (unsigned char byte : bytes) {
        const bool kept = byte >= 31 && byte <= 127;
        for (size_t at = 0; at <= value.size(); ++at) {
            auto s = DefaultStore();
            std::string with = value;
            with.insert(at, 1, static_cast<char>(byte));
            Line(s, "Name >" + with);  // a blank right after the key would be trimmed
            std::wstring expected = L">" + std::wstring(value.begin(), value.end());
            // The expected text has the ">" in front, so a byte put at position `at` of the value
            // stands one place further on.
            if (kept) expected.insert(at + 1, 1, static_cast<wchar_t>(byte));
            EXPECT_EQ(s.System.Name, expected) << int(byte) << " at " << at;
        }
    }
}

TEST(ScriptReader, ReplyWithEchoAndSeveralLines) {
    auto s = DefaultStore();
    // The echoed command and the closing "OK", which has no line end, must not disturb the three
    // channel lines between them.
    Parse(s, "Config1?\r\na 1, M=1, V=1, P=2, O=3\r\na 2, M=1, V=0, P=1, O=0\r\nd 8, M=1, T=1\r\nOK");
    EXPECT_EQ(s.Analog[0].Measure, 1);
    EXPECT_EQ(s.Analog[0].Vect, 1);
    EXPECT_EQ(s.Analog[0].Poly, L"P2");
    EXPECT_EQ(s.Analog[0].Output, L"O3");
    EXPECT_EQ(s.Analog[1].Measure, 1);
    EXPECT_EQ(s.Digital[7].Mode, L"TIME");
}

TEST(ScriptReader, LastTokenOfAChannelLineIsSearchedForAKey) {
    auto s = DefaultStore();
    // A blank does not end a part of a channel line: the alias takes everything after "A=".
    Line(s, "o 1, I=0, A=IP 10.0.0.1");
    EXPECT_EQ(s.Output[0].Alias, L"IP 10.0.0.1");
    // The key search runs on the last token and takes its value from its start.
    EXPECT_EQ(s.Modem.IP, L"IP 10.0.0.1");
}

TEST(ScriptReader, WrittenFileReadsBackAndWritesIdentically) {
    auto s = DefaultStore();
    s.System.Name = L"LOG1";
    s.System.MeasInterval = 600;
    s.System.Vref = 2412.25f;
    s.System.DataFormat = L"CSV";
    s.Modem.ModemMode = L"FTP";
    s.Modem.ModemInterval = 0.25f;
    s.Modem.ModemOnHour = 23;
    s.Modem.ModemOnMinute = 59;
    s.Modem.Password = L"secret";
    s.Analog[12] = {1, 1, 0, L"78", L"UNIP", L"", L"P3", L"O7"};
    s.Digital[3].Mode = L"TIME";
    s.Serial[5].Driver = L"VEGAPULS";
    s.Serial[5].Port = L"COM2";
    s.Output[31] = {L"SIN6_LEVEL", 1, 0, 1, 0, L"P2", L"LEVEL"};
    s.Polynomial[15] = {0.5f, -1.25e-05f, 3.0e7f, 1.0f / 3.0f};
    s.Internal[10].Input1 = L"O4";
    std::string first = script::SetupFileBytes(s);

    auto r = DefaultStore();
    // The file carries 0 for this switch. Starting from 1 shows that reading sets it, rather than
    // the default being 0 already.
    r.System.EwsEnabled = 1;
    size_t pos = 0;
    while (pos < first.size()) {
        // Each piece includes its line feed. The loop needs the file to end in one: `npos` + 1
        // would wrap to 0 and start over.
        size_t end = first.find('\n', pos) + 1;
        Parse(r, first.substr(pos, end - pos));
        pos = end;
    }
    EXPECT_EQ(script::SetupFileBytes(r), first);
    EXPECT_EQ(r.System.EwsEnabled, 0);
    EXPECT_EQ(r.Output[31].Input, L"SIN6_LEVEL");
    // The writer puts only blanks after this key, and they read back as an empty value.
    EXPECT_EQ(r.Modem.ModemNumber, L"");
    // The text holds fewer digits than the stored 1/3, so a neighbouring float comes back. It
    // writes the same text again, which keeps the two files identical.
    EXPECT_EQ(r.Polynomial[15].A3, 0.3333333f);
}
