/*
 * These tests fix the exact text that a store turns into, from single channel lines up to the
 * bytes of the whole setup file. The line functions give wide text for one channel,
 * `SetupFileLines` gives the file's lines, and `SetupFileBytes` narrows them to one byte per
 * character and ends each with CR LF. A line with a character that has no such byte is left out,
 * so the count can fall below 142. Warning rules have a line form of their own but are not in the
 * file.
 */
#include <gtest/gtest.h>

#include "core/script/ScriptWriter.h"
#include "core/util/Text.h"
#include "TestSupport.h"

using namespace brennic;
using namespace brennic::script;

TEST(SetupFileWriter, DefaultsGiveTheKnown142Lines) {
    auto s = DefaultStore();
    std::string bytes = SetupFileBytes(s);
    // The comparison is byte for byte, so a change to the order, spacing or number format of any
    // default line fails here.
    EXPECT_EQ(bytes, ReadTestFile("defaults.txt"));
    EXPECT_EQ(SplitCrLf(bytes).size(), 142u);
}

TEST(SetupFileWriter, ValueEncodings) {
    struct Case {
        std::wstring got;
        std::wstring want;
    };
    auto s = DefaultStore();
    // Range 39 has the code 7. 40 is not a known range and falls back to code 1.
    s.Analog[8].Range = L"39";
    s.Analog[9].Range = L"40";
    s.Analog[10].Polarity = L"UNIP";
    // The polarity must match in case: "UNIP" gives U=1 and "unip" gives U=0.
    s.Analog[11].Polarity = L"unip";
    // The mode picks the letter as well as the value: COUNT gives C=1, TIME gives T=1 and an empty
    // mode gives F=0.
    s.Digital[0].Mode = L"COUNT";
    s.Digital[1].Mode = L"";
    s.Digital[2].Mode = L"TIME";
    s.Serial[2].Port = L"COM2";
    // The port is written as what follows "COM", so "COM2" gives 2. "CO" is too short and leaves
    // the value empty.
    s.Serial[3].Port = L"CO";
    s.Output[0].Input = L"RAIN_INT";
    // Not every input name is cut at its underscore: RAIN_INT becomes RAIN and AIN3_ABC becomes
    // AIN3, but SUM1_24H stays whole.
    s.Output[1].Input = L"SUM1_24H";
    s.Output[2].Input = L"AIN3_ABC";
    s.Output[3].Alias = L"LEVEL";
    s.Output[3].Poly = L"P12";
    s.Analog[0].Output = L"O12";
    s.Analog[0].Measure = 5;  // only exactly 1 counts as set
    s.Polynomial[4] = {0.5f, -1.25e-05f, 0.0f, 0.0f};
    Case cases[] = {
        {AnalogLine(s, 9), L"a 9, M=0, U=0, G=7, R=0, P=1, O=0"},
        {AnalogLine(s, 10), L"a 10, M=0, U=0, G=1, R=0, P=1, O=0"},
        {AnalogLine(s, 11), L"a 11, M=0, U=1, G=1, R=0, P=1, O=0"},
        {AnalogLine(s, 12), L"a 12, M=0, U=0, G=1, R=0, P=1, O=0"},
        {AnalogLine(s, 1), L"a 1, M=0, V=0, P=1, O=12"},
        {DigitalLine(s, 1), L"d 1, M=0, C=1, P=1, O=0"},
        {DigitalLine(s, 2), L"d 2, M=0, F=0, P=1, O=0"},
        {DigitalLine(s, 3), L"d 3, M=0, T=1, P=1, O=0"},
        {SerialLine(s, 3), L"s 3, M=0, C=2, S=115200, B=8, P=None, T=1, D=, A="},
        {SerialLine(s, 4), L"s 4, M=0, C=, S=115200, B=8, P=None, T=1, D=, A="},
        {OutputLine(s, 1), L"o 1, I=RAIN, N=0, X=0, S=0, V=0, P=1, A="},
        {OutputLine(s, 2), L"o 2, I=SUM1_24H, N=0, X=0, S=0, V=0, P=1, A="},
        {OutputLine(s, 3), L"o 3, I=AIN3, N=0, X=0, S=0, V=0, P=1, A="},
        {OutputLine(s, 4), L"o 4, I=0, N=0, X=0, S=0, V=0, P=12, A=LEVEL"},
        {PolynomialLine(s, 5), L"p 5, 0=0.5, 1=-1.25e-05, 2=0, 3=0"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(SetupFileWriter, KeyLinesFollowTheStore) {
    auto s = DefaultStore();
    s.System.DataFormat = L"2";
    s.Modem.ModemMode = L"FTP";
    s.Modem.ModemNumber = L"+4912345";
    s.Modem.ModemOnHour = 6;
    s.Modem.ModemOnMinute = 30;
    s.Modem.ModemInterval = 1.5f;
    s.System.RS485 = 1;
    s.Warning[0].Units = L"mm";
    s.Modem.SmsNumbers[0] = L"+100";
    s.Extra.Latitude = L"49.5";
    auto lines = SplitCrLf(SetupFileBytes(s));
    // The fixed indexes below are only valid with the full number of lines, so the test stops here
    // if one is missing.
    ASSERT_EQ(lines.size(), 142u);
    EXPECT_EQ(lines[10], "DataFormat 2");
    EXPECT_EQ(lines[12], "RS485 1");
    EXPECT_EQ(lines[13], "ModemInterval 1.500");
    EXPECT_EQ(lines[14], "ModemOnTime 6:30:00");
    // The number set above does not reach the file; the key is followed by blanks only.
    EXPECT_EQ(lines[17], "ModemNumber   ");
    EXPECT_EQ(lines[26], "Ftp 1");
    std::string all = SetupFileBytes(s);
    // Warning units, SMS numbers and the latitude are not in the setup file. The whole text is
    // searched, as they have no line to look at.
    EXPECT_EQ(all.find("mm"), std::string::npos);
    EXPECT_EQ(all.find("+100"), std::string::npos);
    EXPECT_EQ(all.find("49.5"), std::string::npos);
}

TEST(SetupFileWriter, UnconvertibleLineIsLeftOutAndLongLinesStayWhole) {
    auto s = DefaultStore();
    s.System.Name = L"caf\u00e9";         // fits in one byte
    s.Modem.APN = L"apn\u20ac";           // does not
    s.Output[0].Alias = std::wstring(300, L'X');
    s.System.RepInterval = -2000000000;   // longer than the old fixed buffer
    std::string bytes = SetupFileBytes(s);
    auto lines = SplitCrLf(bytes);
    // Only the line with the euro sign is lost, 142 - 1 = 141. The é fits as byte 0xe9 and its
    // line stays.
    EXPECT_EQ(lines.size(), 141u);
    EXPECT_EQ(lines[2], "Name caf\xe9");
    EXPECT_EQ(bytes.find("APN "), std::string::npos);
    EXPECT_NE(bytes.find("o 1, I=0, N=0, X=0, S=0, V=0, P=1, A=" + std::string(300, 'X') + "\r\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("RepInterval -2000000000\r\n"), std::string::npos);
}

// The bytes are the wide lines narrowed, wherever a character without a single-byte
// form stands: key or channel line, short value or long, first or last of a line.
TEST(SetupFileWriter, BytesAreTheLinesThatNarrow) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so the cases fit in a
        // constant array.
        void (*change)(ConfigurationStore&);
    };
    const Case cases[] = {
        {"defaults", [](ConfigurationStore&) {}},
        {"key line, last", [](ConfigurationStore& s) { s.System.Name = L"logger\u0100"; }},
        {"key line, byte 255 stays", [](ConfigurationStore& s) { s.System.Name = L"\u00ff\u00fe"; }},
        {"channel line, short", [](ConfigurationStore& s) { s.Output[1].Alias = L"\u20ac"; }},
        {"channel line, in a block of eight",
         [](ConfigurationStore& s) { s.Output[2].Alias = std::wstring(20, L'a') + L'\u0400' + std::wstring(20, L'b'); }},
        {"channel line, past a block",
         [](ConfigurationStore& s) { s.Output[3].Alias = std::wstring(16, L'c') + L'\U0001F600'; }},
        {"several lines", [](ConfigurationStore& s) {
             s.Modem.APN = L"\u0101";
             s.Modem.TimeServer = L"ntp\u0102";
             s.Output[0].Alias = L"x\u0103";
         }},
    };
    for (const Case& c : cases) {
        auto s = DefaultStore();
        c.change(s);
        std::string expected;
        // The expected bytes are built line by line from the wide text. A line that does not
        // narrow adds nothing, not even its line end.
        for (const std::wstring& line : SetupFileLines(s))
            if (auto bytes = NarrowToBytes(line)) expected += *bytes + "\r\n";
        EXPECT_EQ(SetupFileBytes(s), expected) << c.name;
    }
}

TEST(WireLines, WarningRuleCarriesRecipientsHighestFirst) {
    auto s = DefaultStore();
    s.Warning[0].Recipients[0] = 1;   // T1
    s.Warning[0].Recipients[15] = 1;  // T16
    s.Warning[0].Input = L"O3";
    s.Warning[0].Type = L"MORE";
    s.Warning[0].Units = L"cm";
    EXPECT_EQ(WarningLine(s, 1), L"e 1, I=O3, T=MORE, E=, L=, M=, A=, U=cm, B=1000000000000001");
    s.Warning[1].Recipients[1] = 1;  // T2
    // The first rule's digits read the same from both ends. T2 alone puts its 1 second from the
    // right, which settles the direction.
    EXPECT_EQ(RecipientsValue(s.Warning[1]), L"0000000000000010");
}
