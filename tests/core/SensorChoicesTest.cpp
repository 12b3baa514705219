/*
 * Sensor library entries are turned into the choices a channel can offer: the names allowed for a
 * kind and channel, and the range, polarity and mode items that belong to a sensor. The name list
 * runs through the library in order and stops at the first entry without a name. Texts are
 * compared exactly, including case, and those without a match give no item, except that polarity
 * falls back to "BIP".
 */
#include <gtest/gtest.h>

#include "core/model/SensorChoices.h"

using namespace brennic;

namespace {

SensorEntry Sensor(const wchar_t* kind, const wchar_t* name, std::initializer_list<int> channels) {
    SensorEntry e;
    e.Kind = kind;
    e.Name = name;
    // Channels are given as indexes from zero, so 2 stands for AIN3.
    for (int c : channels) e.Channels[static_cast<size_t>(c)] = 1;
    return e;
}

}  // namespace

TEST(SensorNamesFor, KindChannelAndTheEndOfTheLibrary) {
    ConfigurationStore s;
    s.SensorLibrary[0] = Sensor(L"analog", L"PT100", {0, 1, 3});
    s.SensorLibrary[1] = Sensor(L"digital", L"RAIN", {0, 2});
    s.SensorLibrary[2] = Sensor(L"analog", L"LEVEL", {2});
    s.SensorLibrary[3] = Sensor(L"Analog", L"CASE", {0});  // kinds compare exactly
    s.SensorLibrary[4] = Sensor(L"", L"", {});
    // This entry fits the kind and the channels, but the unnamed one before it ends the library,
    // so it must not appear in any list.
    s.SensorLibrary[5] = Sensor(L"analog", L"AFTER_END", {0, 1, 2});
    struct Case {
        const wchar_t* kind;
        int channel;
        std::vector<std::wstring> names;
    } cases[] = {
        {kAnalogSensorKind, 0, {L"PT100"}}, {kAnalogSensorKind, 2, {L"LEVEL"}},  // PT100 is not allowed on
                                                                                 // AIN3
        {kAnalogSensorKind, 3, {L"PT100"}}, {kDigitalSensorKind, 0, {L"RAIN"}}, {kDigitalSensorKind, 1, {}},
        {kAnalogSensorKind, 19, {}},        {kAnalogSensorKind, 20, {}},  // no such channel
    };
    for (const auto& c : cases)
        EXPECT_EQ(SensorNamesFor(s, c.kind, c.channel), c.names) << c.kind << c.channel;
}

TEST(SensorChoices, RangePolarityAndModeItems) {
    // The range needs the ending "mV" in this exact case. 635mV is offered as item 625, while
    // 625mV itself is not a known sensor range.
    struct RangeCase {
        const wchar_t* range;
        std::optional<std::wstring> item;
    } ranges[] = {{L"2500mV", L"2500"}, {L"635mV", L"625"},      {L"625mV", std::nullopt},
                  {L"19mV", L"19"},     {L"2500", std::nullopt}, {L"78mv", std::nullopt},
                  {L"", std::nullopt}};
    for (const auto& c : ranges) EXPECT_EQ(RangeItemForSensor(c.range), c.item) << c.range;
    EXPECT_EQ(PolarityItemForSensor(L"unipolar"), L"UNIP");
    for (const wchar_t* other : {L"bipolar", L"", L"Unipolar", L"UNIP"})
        EXPECT_EQ(PolarityItemForSensor(other), L"BIP");
    EXPECT_EQ(ModeItemForSensor(L"COUNT"), std::wstring(L"COUNT"));
    EXPECT_EQ(ModeItemForSensor(L"count"), std::nullopt);
    EXPECT_EQ(ModeItemForSensor(L""), std::nullopt);
}

TEST(SensorChoices, FindTakesTheFirstOfEqualNames) {
    ConfigurationStore s;
    s.SensorLibrary[0] = Sensor(L"analog", L"A", {});
    s.SensorLibrary[1] = Sensor(L"digital", L"B", {});
    s.SensorLibrary[2] = Sensor(L"analog", L"B", {});
    // Comparing addresses shows that the entry in the store is returned, not a copy. The kind
    // plays no part: the digital "B" wins because it stands first.
    EXPECT_EQ(FindSensor(s, L"B"), &s.SensorLibrary[1]);
    EXPECT_EQ(FindSensor(s, L"C"), nullptr);
}
