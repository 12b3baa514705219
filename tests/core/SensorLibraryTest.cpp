/*
 * Library text is read through a string stream into a default store, and the tests look at the
 * entries it fills. Each usable line takes the next entry, its fields are split at semicolons, and
 * the kind in the second field decides how the rest is read. Comment lines, lines that are too
 * short and overlong lines take no entry. Fields that cannot be read do not stop a line, so the
 * fields after them still count.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "core/model/SensorLibrary.h"
#include "TestSupport.h"

using namespace brennic;

namespace {

ConfigurationStore Load(const std::string& text) {
    auto s = DefaultStore();
    std::istringstream in(text);
    ReadSensorLibrary(in, s);
    return s;
}

}  // namespace

TEST(SensorLibrary, AnalogLineAfterAComment) {
    // An analog line holds name, kind, polarity, range, ratio, vect, four coefficients and the
    // channel list. Channels count from one, so "1,2" sets indexes 0 and 1.
    auto s = Load("# my sensors\nPT100;analog;bipolar;2500mV;no;no;0;1;0;0;1,2\n");
    const auto& e = s.SensorLibrary[0];
    EXPECT_EQ(e.Name, L"PT100");
    EXPECT_EQ(e.Kind, L"analog");
    EXPECT_EQ(e.Polarity, L"bipolar");
    EXPECT_EQ(e.Range, L"2500mV");
    EXPECT_EQ(e.Ratio, 0);
    EXPECT_EQ(e.Vect, 0);
    EXPECT_EQ(e.Coefficients, (std::array<float, 4>{0, 1, 0, 0}));
    for (int k = 0; k < kSensorChannels; ++k) EXPECT_EQ(e.Channels[k], k < 2 ? 1 : 0) << k;
    EXPECT_EQ(s.SensorLibrary[1].Name, L"");
}

TEST(SensorLibrary, DigitalLineAndCrLfEnds) {
    // A digital line has one mode field where an analog line has four, so its coefficients start
    // at the fourth field.
    auto s = Load("RAIN;digital;count;0;0.2;0;0;1\r\nWIND;digital;fast;1;2;3;4;20,21,0,x,3\r\n");
    EXPECT_EQ(s.SensorLibrary[0].Mode, L"COUNT");
    EXPECT_FLOAT_EQ(s.SensorLibrary[0].Coefficients[1], 0.2f);
    EXPECT_EQ(s.SensorLibrary[0].Channels[0], 1);
    EXPECT_EQ(s.SensorLibrary[0].Channels[1], 0);
    // An unknown mode keeps what the entry had; bad channel pieces are ignored.
    EXPECT_EQ(s.SensorLibrary[1].Mode, L"");
    EXPECT_EQ(s.SensorLibrary[1].Channels[19], 1);
    EXPECT_EQ(s.SensorLibrary[1].Channels[2], 1);
    int set = 0;
    for (int c : s.SensorLibrary[1].Channels) set += c;
    // Of "20,21,0,x,3" only 20 and 3 are valid channels, stored at indexes 19 and 2.
    EXPECT_EQ(set, 2);
}

TEST(SensorLibrary, SkippedLinesAndOddFields) {
    auto s = Load(
        "abcd\n"                                          // too short
        "X;analog;bip;2500mV;Yes;yes;abc;1e2;;9;1\n"      // Yes is not yes; abc reads 0
        ";analog;bip;2500mV;no;no;0;1;0;0;1\n"             // empty name ends the list for pages
        "ZZ;thermo;1;2;3\n"                              // unknown kind still takes an entry
        "noseparator\n");
    EXPECT_EQ(s.SensorLibrary[0].Name, L"X");
    EXPECT_EQ(s.SensorLibrary[0].Ratio, 0);
    EXPECT_EQ(s.SensorLibrary[0].Vect, 1);
    // The fields "abc", "1e2", an empty one and "9" read as 0, 100, 0 and 9.
    EXPECT_EQ(s.SensorLibrary[0].Coefficients, (std::array<float, 4>{0, 100, 0, 9}));
    EXPECT_EQ(s.SensorLibrary[1].Name, L"");
    EXPECT_EQ(s.SensorLibrary[1].Kind, L"analog");
    EXPECT_EQ(s.SensorLibrary[2].Name, L"ZZ");
    EXPECT_EQ(s.SensorLibrary[2].Kind, L"thermo");
    EXPECT_EQ(s.SensorLibrary[2].Polarity, L"BIP");
    EXPECT_EQ(s.SensorLibrary[3].Name, L"");
    // A line without any separator still takes an entry: its text lands in the kind and the name
    // stays empty.
    EXPECT_EQ(s.SensorLibrary[3].Kind, L"noseparator");
}

TEST(SensorLibrary, OverlongFieldsAndLinesAreIgnored) {
    // A number of 81 characters reads as 0, and the fields after it are still read.
    std::string longReal = "1" + std::string(80, '0');
    // The piece would mean channel 3, but at 26 characters it is ignored; the 4 after it still
    // counts.
    std::string longPiece = std::string(25, '0') + "3";
    auto s = Load("A;digital;freq;" + longReal + ";2;0;0;" + longPiece + ",4\n" + std::string(70000, 'y') +
                  "\nB;digital;time;0;1;0;0;5\n");
    EXPECT_EQ(s.SensorLibrary[0].Coefficients[0], 0.0f);
    EXPECT_EQ(s.SensorLibrary[0].Coefficients[1], 2.0f);
    EXPECT_EQ(s.SensorLibrary[0].Channels[2], 0);
    EXPECT_EQ(s.SensorLibrary[0].Channels[3], 1);
    // The line of 70000 characters takes no entry, so "B" follows directly in the second one.
    EXPECT_EQ(s.SensorLibrary[1].Name, L"B");
}

TEST(SensorLibrary, StopsAfterFiftyEntriesAndTwelveFields) {
    std::string text;
    // Sixty lines are offered for fifty entries. S49 fills the last one and the remaining ten are
    // dropped.
    for (int i = 0; i < 60; ++i) text += "S" + std::to_string(i) + ";digital;freq;0;1;0;0;1\n";
    auto s = Load(text);
    EXPECT_EQ(s.SensorLibrary[49].Name, L"S49");
    auto fields = SplitSensorFields("1;2;3;4;5;6;7;8;9;10;11;12;13;14");
    ASSERT_EQ(fields.size(), 12u);
    EXPECT_EQ(fields[11], "12");
    fields = SplitSensorFields("a;b");
    EXPECT_EQ(fields[1], "b");
    // Fields missing from a short line read as empty, so a reader can use their index without
    // checking the count.
    EXPECT_EQ(fields[2], "");
}
