/*
 * Compares two whole configurations field by field and checks the rows that come back and the text
 * and JSON made from them. The stores grow out of Distinctive(); a test edits one side, runs
 * CompareConfigurations and reads the rows by label through Find and DifferentLabels. The flag
 * after each store says whether that side came from a setup file, which decides if a field the
 * file does not carry counts as a difference or as NotInFile. Secrets run through the tests as a
 * second theme: their values must not turn up in a row or in an output.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/compare/Compare.h"
#include "core/script/ScriptReader.h"
#include "core/script/ScriptWriter.h"
#include "TestSupport.h"

using namespace brennic;

namespace {

// Keeps the order of the comparison. NotInFile rows are left out like Same ones, so an empty
// result does not mean that both sides hold the same values.
std::vector<std::string> DifferentLabels(const std::vector<FieldComparison>& all) {
    std::vector<std::string> out;
    for (const auto& c : all)
        if (c.state == FieldState::Different) out.push_back(FieldLabel(c));
    return out;
}

// The result refers into `all`, so the vector must outlive it; do not pass a temporary and keep
// the reference.
const FieldComparison& Find(const std::vector<FieldComparison>& all, const std::string& label) {
    for (const auto& c : all)
        if (FieldLabel(c) == label) return c;
    // ADD_FAILURE does not stop the test, so a missing label still needs an object to refer to.
    // The static one outlives the call.
    static FieldComparison none;
    ADD_FAILURE() << "no field " << label;
    return none;
}

// A configuration unlike the defaults in fields a setup file carries and in many it
// does not.
ConfigurationStore Distinctive() {
    ConfigurationStore s = DefaultStore();
    s.System.Name = L"RIVER 7";
    s.System.MeasInterval = 600;
    s.System.SerialNumber = L"AB12030042";
    s.System.Version = L"V3.14";
    s.System.EwsEnabled = 1;
    s.System.DisplaySize = L"4";
    s.System.SetLoggerTime = 1;
    s.System.LoggerClock.Day = L"15";
    s.Modem.APN = L"internet";
    s.Modem.ModemPIN = L"4711";
    s.Modem.Password = L"hunter2";
    s.Modem.ModemNumber = L"+49301";
    s.Modem.SmsNumbers[2] = L"+4930123";
    s.Analog[2].Measure = 1;
    s.Analog[2].Poly = L"P2";
    s.Internal[4].Name = L"BATTERY";
    s.Internal[4].Input1 = L"O2";
    s.Internal[25].Input1 = L"O7";
    s.Serial[10].BaudRate = L"9600";
    s.Output[3].Alias = L"LEVEL";
    // Index 40 would be OutputChannel[41], beyond the slots in use, so it must not show up in a
    // comparison.
    s.Output[40].Alias = L"HIDDEN";
    // The second value is A1, the one the difference text prints as -1.25e-05.
    s.Polynomial[1] = {0.5f, -1.25e-05f, 0, 2};
    s.Warning[0].Type = L"MORE";
    s.Warning[0].Recipients[2] = 1;
    s.Extra.WmoId = L"06660";
    s.Extra.Password2 = L"s3cret";
    return s;
}

}  // namespace

TEST(CompareTest, EqualConfigurationsHaveNoDifferencesAndThePcSideIsLeftOut) {
    ConfigurationStore a = Distinctive(), b = Distinctive();
    // These edits on one side touch the PC link, the sensor library and the driver table, none of
    // which may give a difference.
    b.Pc.PcComPort = L"/dev/ttyUSB3";
    b.Pc.PcBaudRate = L"9600";
    b.SensorLibrary[0].Name = L"OTHER";
    b.SerialDriverTable[0] = {1, 1, L"VEGA"};
    auto all = CompareConfigurations(a, false, b, false);
    EXPECT_TRUE(DifferentLabels(all).empty());
    EXPECT_EQ(DifferencesAsText(all), "");
    // No differences still make valid JSON: an empty array, not null or empty text.
    EXPECT_EQ(nlohmann::json::parse(DifferencesAsJson(all)), nlohmann::json::array());
    for (const auto& c : all) {
        EXPECT_NE(c.record, "PcLink");
        EXPECT_NE(c.record, "SensorLibrary");
    }
    // Every slot of every table is there, numbered from 1.
    EXPECT_EQ(Find(all, "OutputChannel[32].Alias").state, FieldState::Same);
    for (const auto& c : all) {
        EXPECT_FALSE(c.record == "OutputChannel" && c.index > kOutputUsed) << FieldLabel(c);
        EXPECT_EQ(c.field.find("LoggerClock"), std::string::npos);
    }
    EXPECT_EQ(Find(all, "AnalogChannel[1].Measure").index, 1);
}

TEST(CompareTest, ListsEachDifferenceWithSecretsHidden) {
    ConfigurationStore a = Distinctive(), b = Distinctive();
    b.Analog[2].Measure = 0;
    b.System.Name = L"LAKE \"2\"";
    b.Polynomial[1].A1 = 0.25f;
    b.Modem.SmsNumbers[2] = L"";
    b.Warning[0].Recipients[2] = 0;
    b.System.LoggerClock.Day = L"16";  // a reading, not a setting
    b.Output[40].Alias = L"UNUSED";     // a slot nothing uses
    b.Modem.ModemPIN = L"0000";      // differs
    b.Extra.Password2 = L"another";  // differs
    // Modem.Password stays "hunter2" on both sides.

    auto all = CompareConfigurations(a, false, b, false);
    // Rows do not follow the order of the edits: the numbered tables come first, then the single
    // records. Slots and array elements count from 1, so Analog[2] is AnalogChannel[3]. Text is
    // quoted with inner quotes escaped, numbers stand bare, and a changed secret shows the same
    // word on both sides.
    EXPECT_EQ(DifferencesAsText(all),
              "AnalogChannel[3].Measure: 1 -> 0\n"
              "PolynomialEntry[2].A1: -1.25e-05 -> 0.25\n"
              "WarningRule[1].Recipients[3]: 1 -> 0\n"
              "SystemSettings.Name: \"RIVER 7\" -> \"LAKE \\\"2\\\"\"\n"
              "ModemSettings.ModemPIN: (changed) -> (changed)\n"
              "ModemSettings.SmsNumbers[3]: \"+4930123\" -> \"\"\n"
              "ExtraSettings.Password2: (changed) -> (changed)\n");
    const auto& same = Find(all, "ModemSettings.Password");
    EXPECT_EQ(same.state, FieldState::Same);
    EXPECT_EQ(same.left, kSecretSame);
    EXPECT_EQ(same.right, kSecretSame);
    EXPECT_EQ(PageOfRecord(Find(all, "PolynomialEntry[2].A1").record), "Output");

    auto json = nlohmann::json::parse(DifferencesAsJson(all));
    // Nine edits less the clock reading and the unused slot leave seven. The ASSERT stops the test
    // before json[0] is read from a shorter array.
    ASSERT_EQ(json.size(), 7u);
    // The index is a JSON number, while both values are strings even for a numeric field.
    EXPECT_EQ(json[0], (nlohmann::json{{"record", "AnalogChannel"}, {"index", 3}, {"field", "Measure"},
                                        {"left", "1"}, {"right", "0"}}));
    // Not one secret leaves the comparison, in any form.
    std::string everything = DifferencesAsText(all) + json.dump();
    // Unchanged rows count too: "hunter2" is equal on both sides, so it would miss the difference
    // text and could leak only through a row's own left or right.
    for (const auto& c : all) everything += c.left + "|" + c.right + "|";
    for (const char* secret : {"4711", "0000", "hunter2", "s3cret", "another"})
        EXPECT_EQ(everything.find(secret), std::string::npos) << secret;
}

TEST(CompareTest, ASetupFileSideComparesOnlyWhatTheFileCarries) {
    // What opening the file written from the snapshot gives: every field the file
    // carries comes back, the rest keeps its default.
    const ConfigurationStore snapshot = Distinctive();
    ConfigurationStore fromFile = DefaultStore();
    script::ParseScriptText(fromFile, script::SetupFileBytes(snapshot));

    // The file may stand on either side, and the flag has to follow it.
    for (bool fileOnLeft : {true, false}) {
        auto all = fileOnLeft ? CompareConfigurations(fromFile, true, snapshot, false)
                              : CompareConfigurations(snapshot, false, fromFile, true);
        EXPECT_TRUE(DifferentLabels(all).empty()) << DifferencesAsText(all);
        for (const char* label : {"WarningRule[1].Type", "ModemSettings.SmsNumbers[3]", "ExtraSettings.WmoId",
                                  "SystemSettings.SerialNumber", "InternalChannel[5].Name",
                                  "ExtraSettings.Password2"}) {
            const auto& c = Find(all, label);
            EXPECT_EQ(c.state, FieldState::NotInFile) << label;
            EXPECT_EQ(fileOnLeft ? c.left : c.right, kNotInFile) << label;
        }
        // The other side is a snapshot that does hold this secret, so both texts are searched, not
        // just the one marked as not in the file.
        EXPECT_EQ(Find(all, "ExtraSettings.Password2").left.find("s3cret"), std::string::npos);
        EXPECT_EQ(Find(all, "ExtraSettings.Password2").right.find("s3cret"), std::string::npos);
        EXPECT_EQ(Find(all, "SystemSettings.Name").state, FieldState::Same);
    }

    // A carried field still differs; the same pair as two snapshots shows the rest.
    ConfigurationStore changed = snapshot;
    changed.Internal[4].Input1 = L"O3";
    // Internal[4] is InternalChannel[5]. Its Input1 is carried by the file and differs as O2
    // against O3, while its Name, also unlike the default, stays out of the list.
    EXPECT_EQ(DifferentLabels(CompareConfigurations(fromFile, true, changed, false)),
              std::vector<std::string>{"InternalChannel[5].Input1"});
    // With both flags false the same stores are compared in full, so defaults the file left
    // untouched now differ from the snapshot.
    auto asSnapshots = DifferentLabels(CompareConfigurations(fromFile, false, snapshot, false));
    EXPECT_NE(std::find(asSnapshots.begin(), asSnapshots.end(), "WarningRule[1].Type"), asSnapshots.end());
    EXPECT_NE(std::find(asSnapshots.begin(), asSnapshots.end(), "ModemSettings.ModemNumber"), asSnapshots.end());
}
