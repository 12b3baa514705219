/*
 * Checks how output rows are tied to the channels that feed them. The first tests build the list
 * of selectable inputs from internal channels, serial inputs and the driver table, the next finds
 * a text in that list, and the last ones apply a pick that rewrites channel records. Each test
 * starts from ResetToDefaults and overwrites just what it needs, so defaults such as O0 and P1 are
 * part of the expected results.
 */
#include <gtest/gtest.h>

#include "core/model/OutputLinks.h"

using namespace brennic;

namespace {

ConfigurationStore Defaults() {
    ConfigurationStore s;
    ResetToDefaults(s);
    return s;
}

// Writes from index 0 without a bound check, so the list must fit the table; entries behind it
// stay as they were.
void SetDrivers(ConfigurationStore& s, std::initializer_list<SerialDriverEntry> entries) {
    size_t i = 0;
    for (const auto& e : entries) s.SerialDriverTable[i++] = e;
}

}  // namespace

TEST(OutputInputItems, InternalChannelsWithTheirNamesThenDriverValues) {
    ConfigurationStore s = Defaults();
    s.Internal[2].Name = L"";  // I3 without a name
    s.Serial[0].Driver = L"SOLINST";
    // NONE yields no items, yet the next input is still S3_SPEED, because the prefix comes from
    // the position in Serial.
    s.Serial[1].Driver = L"NONE";
    s.Serial[2].Driver = L"WIND";
    // Kind 1 opens a driver and the kind 0 entries after it are its values. No serial input uses
    // BDSENSORS_LMP307, so PRESSURE is not offered.
    SetDrivers(s, {{1, 1, L"SOLINST"},
                   {2, 0, L"LEVEL"},
                   {3, 0, L"TEMP"},
                   {4, 1, L"WIND"},
                   {5, 0, L"SPEED"},
                   {6, 1, L"BDSENSORS_LMP307"},
                   {7, 0, L"PRESSURE"}});
    // I2 and I8 to I11 are not offered. A channel without a name shows as plain I3, with no
    // underscore.
    const std::vector<std::wstring> expected{L"0",        L"I1_V3V",  L"I3",      L"I4_VOUT",   L"I5_VMAIN",
                                             L"I6_PA",    L"I7_GSM",  L"I12_A-B", L"I13_IIN13", L"I14_IIN14",
                                             L"S1_LEVEL", L"S1_TEMP", L"S3_SPEED"};
    EXPECT_EQ(OutputInputItems(s), expected);
}

TEST(OutputInputItems, DriverTableWalkRules) {
    struct Case {
        const char* what;
        std::vector<SerialDriverEntry> table;
        std::vector<std::wstring> values;  // items after the internal channels
    } cases[] = {
        {"empty table offers nothing", {}, {}},
        {"a value entry with number 0 ends the values and the walk",
         {{1, 1, L"SOLINST"}, {2, 0, L"LEVEL"}, {0, 0, L"HIDDEN"}, {3, 0, L"AFTER"}},
         {L"S1_LEVEL"}},
        {"values stop at the next driver", {{1, 1, L"SOLINST"}, {2, 1, L"OTHER"}, {3, 0, L"X"}}, {}},
        {"a driver named twice lists its values twice",
         {{1, 1, L"SOLINST"}, {2, 0, L"LEVEL"}, {3, 1, L"SOLINST"}, {4, 0, L"LEVEL"}},
         {L"S1_LEVEL", L"S1_LEVEL"}},
        {"names match exactly, case included", {{1, 1, L"solinst"}, {2, 0, L"LEVEL"}}, {}},
    };
    for (const auto& c : cases) {
        ConfigurationStore s = Defaults();
        s.Serial[0].Driver = L"SOLINST";
        s.Serial[1].Driver = L"";
        for (size_t i = 0; i < c.table.size(); ++i) s.SerialDriverTable[i] = c.table[i];
        auto items = OutputInputItems(s);
        // Skips 0 and the nine internal channels; a change to that fixed part must change this 10
        // and the one in the next test.
        std::vector<std::wstring> values(items.begin() + 10, items.end());
        EXPECT_EQ(values, c.values) << c.what;
    }
}

TEST(OutputInputItems, ADriverFillingTheWholeTableStaysInside) {
    ConfigurationStore s = Defaults();
    s.Serial[0].Driver = L"D";
    s.SerialDriverTable[0] = {1, 1, L"D"};
    // The numbers start at 2, so no entry with number 0 ends the walk and the table's end must.
    // Equal names are not merged.
    for (size_t i = 1; i < s.SerialDriverTable.size(); ++i)
        s.SerialDriverTable[i] = {static_cast<int32_t>(i + 1), 0, L"V"};
    EXPECT_EQ(OutputInputItems(s).size(), 10u + (s.SerialDriverTable.size() - 1));
}

TEST(SelectInputItem, PrefixWithWrapAroundAndWithoutCase) {
    ConfigurationStore s = Defaults();
    const auto items = OutputInputItems(s);
    struct Case {
        std::wstring input;
        std::wstring selected;
    } cases[] = {
        {L"I1", L"I1_V3V"},  // not I12_A-B or I13_IIN13
        {L"I12", L"I12_A-B"},  {L"i13", L"I13_IIN13"},
        {L"I3", L"I3_VPOWER"}, {L"0", L"0"},  // found only after wrapping around
        {L"A3", L"0"},                        // no item: the first
        {L"S1_LEVEL", L"0"},                  // a serial value before the driver table is known
        {L"", L"I1_V3V"},                     // every item begins with the empty text
        {L"I7_GSM_X", L"0"},
    };
    // The search begins at the second item, so the empty text gives I1_V3V and not 0. The result
    // is used as an index, so a miss must return 0.
    for (const auto& c : cases) EXPECT_EQ(items[SelectInputItem(items, c.input)], c.selected);
}

// Row 3 means output O3. Picking I7_GSM with P4 sets the channels on O3 to O0, then I7 leaves O7
// for O3 and gets P4. The freed analog channel also takes P4, while the freed internal one keeps
// P9. Picking 0 frees the same channels but sets both polynomials to P1, whatever polynomial is
// passed.
TEST(ApplyInputPick, RewritesTheChannelRecordsByKind) {
    struct Case {
        const char* what;
        int row;
        std::wstring item;
        std::wstring poly;
        // expected after the pick
        std::wstring analog2Output, analog2Poly, internal5Output, internal5Poly, internal7Output,
            internal7Poly, digital1Output;
    } cases[] = {
        {"internal pick with a polynomial", 3, L"I7_GSM", L"P4", L"O0", L"P4", L"O0", L"P9", L"O3", L"P4",
         L"O0"},
        {"internal pick without one", 3, L"I7_GSM", L"P1", L"O0", L"P1", L"O0", L"P9", L"O3", L"P1", L"O0"},
        {"no input", 3, L"0", L"P4", L"O0", L"P1", L"O0", L"P1", L"O7", L"P2", L"O0"},
        {"a serial value changes nothing", 3, L"S1_LEVEL", L"P4", L"O3", L"P6", L"O3", L"P9", L"O7", L"P2",
         L"O3"},
        {"another row leaves this row's channels", 4, L"0", L"P4", L"O3", L"P6", L"O3", L"P9", L"O7", L"P2",
         L"O3"},
    };
    for (const auto& c : cases) {
        ConfigurationStore s = Defaults();
        s.Analog[1].Output = L"O3";
        s.Analog[1].Poly = L"P6";
        s.Digital[0].Output = L"O3";
        s.Internal[4].Output = L"O3";
        s.Internal[4].Poly = L"P9";
        s.Internal[6].Output = L"O7";
        s.Internal[6].Poly = L"P2";
        ApplyInputPick(s, c.row, c.item, c.poly);
        EXPECT_EQ(s.Analog[1].Output, c.analog2Output) << c.what;
        EXPECT_EQ(s.Analog[1].Poly, c.analog2Poly) << c.what;
        EXPECT_EQ(s.Digital[0].Output, c.digital1Output) << c.what;
        EXPECT_EQ(s.Internal[4].Output, c.internal5Output) << c.what;
        EXPECT_EQ(s.Internal[4].Poly, c.internal5Poly) << c.what;
        EXPECT_EQ(s.Internal[6].Output, c.internal7Output) << c.what;
        EXPECT_EQ(s.Internal[6].Poly, c.internal7Poly) << c.what;
        // Rows count from 1, so row 3 is Output[2], whose Input keeps its default.
        EXPECT_EQ(s.Output[static_cast<size_t>(c.row - 1)].Input, L"0")
            << c.what << ": the row itself waits for the save";
    }
}

TEST(ApplyPolyPick, OnlyTheChannelsFeedingTheRow) {
    ConfigurationStore s = Defaults();
    s.Analog[0].Output = L"O1";
    s.Digital[3].Output = L"O1";
    s.Internal[11].Output = L"O1";
    s.Analog[1].Output = L"O11";  // begins like O1 but is another output
    ApplyPolyPick(s, 1, L"P9");
    EXPECT_EQ(s.Analog[0].Poly, L"P9");
    EXPECT_EQ(s.Digital[3].Poly, L"P9");
    EXPECT_EQ(s.Internal[11].Poly, L"P9");
    EXPECT_EQ(s.Analog[1].Poly, L"P1");
    // I1 sits on the default O0, not on O1, so it keeps P1.
    EXPECT_EQ(s.Internal[0].Poly, L"P1");
}
