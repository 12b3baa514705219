/*
 * Checks the JSON form of a ConfigurationStore in both directions. SnapshotToJson turns a store
 * into text; SnapshotFromJson reads text into a store the caller already holds and returns an
 * error message, empty on success. The text also serves as a way to compare whole stores: a
 * refused read is checked by taking the store's text before and after it. The limits on size,
 * count, depth and length are tested both just past and, for serial devices, exactly at their
 * edge.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "core/model/Snapshot.h"
#include "core/script/ScriptWriter.h"
#include "TestSupport.h"

using namespace brennic;
using nlohmann::json;

TEST(Snapshot, RoundTripCarriesEverything) {
    auto s = DefaultStore();
    s.Warning[2].Units = L"\u00b0C";
    s.Warning[2].Recipients[4] = 1;
    s.Modem.SmsNumbers[15] = L"+49 151";
    s.System.LoggerClock.Hour = L"07";
    s.System.MeasDelay = 200;
    // Above INT32_MAX (2147483647), so the value survives only if no step handles it as a signed
    // 32-bit number.
    s.Modem.ModemOnDuration = 4000000000u;
    s.Modem.ModemInterval = 0.1f;
    s.Extra.WmoId = L"06660";
    s.Pc.ComPortAvailable[3] = 1;
    s.Pc.SerialDevices = {L"/dev/ttyUSB0"};
    s.SensorLibrary[0].Coefficients = {1.5f, -2.25e-7f, 0, 3};
    s.SerialDriverTable[511] = {9, 1, L"LAST"};
    std::string text = SnapshotToJson(s);

    auto j = json::parse(text);
    EXPECT_EQ(j["AnalogChannel"].size(), 20u);
    EXPECT_EQ(j["InternalChannel"].size(), 32u);
    EXPECT_EQ(j["SystemSettings"]["LoggerClock"]["Hour"], "07");
    EXPECT_EQ(j["ModemSettings"]["SmsNumbers"][15], "+49 151");
    EXPECT_EQ(j["WarningRule"][2]["Units"], "\u00b0C");
    // 0.1f widened to double is 0.10000000149011612, so the writer has to put out the short
    // decimal instead of the widened value.
    EXPECT_EQ(j["ModemSettings"]["ModemInterval"].dump(), "0.1");
    EXPECT_EQ(j["SerialDriverTable"].size(), 512u);

    // Not passed through ResetToDefaults, so the values set above can only reach r from the text.
    ConfigurationStore r;
    ASSERT_EQ(SnapshotFromJson(text, r), "");
    // Equal texts cannot reveal a field the writer itself leaves out, which is why direct
    // comparisons on r follow.
    EXPECT_EQ(SnapshotToJson(r), text);
    EXPECT_EQ(r.Modem.ModemOnDuration, 4000000000u);
    EXPECT_EQ(r.Warning[2].Units, L"\u00b0C");
}

TEST(Snapshot, FaultsChangeNothingAndNameTheField) {
    struct Case {
        std::string json;
        // Rows that set Name before the faulty field catch a reader that stores values as it goes:
        // Name would become OK although the read failed. Numbers fail at two stages: 1e300 fits a
        // double but not a float, so the message names Vref, while 1e999 overflows a double too
        // and the text is refused as a whole.
        std::string mentions;
    } cases[] = {
        {"{\"SystemSettings\": {\"Name\": \"OK\", \"MeasInterval\": \"x\"}}", "SystemSettings.MeasInterval"},
        {"{\"AnalogChannel\": []}", "AnalogChannel"},
        {"{\"SystemSettings\": {\"Name\": \"OK\"}, \"PolynomialEntry\": [{}, {}]}", "PolynomialEntry"},
        {"{\"SystemSettings\": {\"MeasDelay\": 256}}", "SystemSettings.MeasDelay"},
        {"{\"ModemSettings\": {\"ModemOnHour\": -1}}", "ModemSettings.ModemOnHour"},
        {"{\"ModemSettings\": {\"SmsNumbers\": [\"1\"]}}", "ModemSettings.SmsNumbers"},
        {"{\"WarningRule\": 5}", "WarningRule"},
        {"{\"SystemSettings\": {\"LoggerClock\": {\"Day\": 3}}}", "SystemSettings.LoggerClock.Day"},
        {"{\"AnalogChannel\": [{\"Measure\": 2}" + std::string(19 * 3, ' ') + "]}", "AnalogChannel"},
        {"{\"SystemSettings\": {\"Vref\": 1e300}}", "SystemSettings.Vref"},
        {"{\"SystemSettings\": {\"Vref\": 1e999}}", "snapshot"},
        {"{\"ModemSettings\": {\"ModemOnHour\": -1e400}}", "snapshot"},
        {"{\"SystemSettings\": {\"Vref\": \"infinite\"}}", "SystemSettings.Vref"},
        {"{\"SystemSettings\": {\"Name\": \"OK\"", "snapshot"},
        {"[1,2]", "snapshot"},
        {"", "snapshot"},
    };
    for (const auto& c : cases) {
        auto s = DefaultStore();
        std::string before = SnapshotToJson(s);
        std::string error = SnapshotFromJson(c.json, s);
        // A text that was wrongly accepted fails here too, since its error is empty and no row's
        // mentions is.
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.json << " -> " << error;
        EXPECT_EQ(SnapshotToJson(s), before) << c.json;
    }
}

namespace {

std::string Repeated(const std::string& item, size_t count) {
    std::string out;
    // The comma goes before each item but the first: three of "0" give 0,0,0, and a count of 0
    // gives an empty string.
    for (size_t i = 0; i < count; ++i) out += (i ? "," : "") + item;
    return out;
}

}  // namespace

// What a snapshot could not hold is refused as the parse meets it, before it is kept:
// the text is no larger than the limit and nothing in it is allocated by a count it
// claims. A refusal leaves the store as it was.
TEST(Snapshot, SizesNoSnapshotHasAreRefusedBeforeTheyAreKept) {
    const std::string device256(kMaxSerialDevicePath, 'd');
    struct Case {
        std::string json;
        std::string error;
    };
    // The first row repeats a three-byte piece (two quotes and a comma) kMaxSnapshotBytes / 3
    // times, so the text around it carries it past the limit; it also has too many devices, yet
    // size must be reported first. The last row holds 300 lists of 500 zeros, 150000 values, with
    // each list under 512 entries, so only the total can refuse it.
    const Case cases[] = {
        {R"({"PcLink": {"SerialDevices": [)" + Repeated(R"("")", kMaxSnapshotBytes / 3) + "]}}",
         "not a valid snapshot: larger than 4 MB"},
        {R"({"PcLink": {"SerialDevices": [)" + Repeated(R"("")", kMaxSerialDevices + 1) + "]}}",
         "PcLink.SerialDevices has more than 256 entries"},
        {R"({"PcLink": {"SerialDevices": ["a", ")" + device256 + "x\"]}}",
         "PcLink.SerialDevices[1] is longer than 256 characters"},
        {R"({"AnalogChannel": [)" + Repeated("{}", kAnalogCount + 1) + "]}",
         "AnalogChannel has more than 20 entries"},
        {R"({"WarningRule": [{}, {"Recipients": [)" + Repeated("0", kRecipientCount + 1) + "]}]}",
         "WarningRule[1].Recipients has more than 16 entries"},
        {R"({"SerialDriverTable": [)" + Repeated("{}", kDriverEntries + 1) + "]}",
         "SerialDriverTable has more than 512 entries"},
        // Places the store has no table at take the largest table's length.
        {R"({"Later": {"list": [)" + Repeated("0", kDriverEntries + 1) + "]}}",
         "Later.list has more than 512 entries"},
        {std::string(1 << 20, '['), "not a valid snapshot: nested deeper than 8 levels"},
        {R"({"Later": [[[[[[[[[]]]]]]]]]})", "not a valid snapshot: nested deeper than 8 levels"},
        {R"({"Later": [)" + Repeated("[" + Repeated("0", 500) + "]", 300) + "]}",
         "not a valid snapshot: more than 131072 values"},
    };
    for (const Case& c : cases) {
        auto s = DefaultStore();
        const std::string before = SnapshotToJson(s);
        // Here the whole message must match, not just a part of it. Only 80 characters of the
        // input are printed because some texts run to megabytes.
        EXPECT_EQ(SnapshotFromJson(c.json, s), c.error) << c.json.substr(0, 80);
        EXPECT_EQ(SnapshotToJson(s), before) << c.json.substr(0, 80);
    }

    // As many devices as a snapshot may hold, each as long as it may be, read back whole.
    auto s = DefaultStore();
    s.Pc.SerialDevices.assign(kMaxSerialDevices, std::wstring(kMaxSerialDevicePath, L'd'));
    const std::string full = SnapshotToJson(s);
    ConfigurationStore r;
    ASSERT_EQ(SnapshotFromJson(full, r), "");
    EXPECT_EQ(r.Pc.SerialDevices, s.Pc.SerialDevices);
}

TEST(Snapshot, PartialSnapshotKeepsOtherFieldsAndIgnoresUnknownKeys) {
    auto s = DefaultStore();
    // The default name is empty, so KEEP shows that a section named in the text is not reset
    // before its fields are read.
    s.System.Name = L"KEEP";
    std::string error = SnapshotFromJson(
        "{\"ModemSettings\": {\"APN\": \"internet\"}, \"Whatever\": 1, \"SystemSettings\": {\"Extra\": true, "
        "\"RS485\": true}}",
        s);
    EXPECT_EQ(error, "");
    EXPECT_EQ(s.Modem.APN, L"internet");
    EXPECT_EQ(s.System.Name, L"KEEP");
    EXPECT_EQ(s.System.RS485, 1);
}

TEST(Snapshot, ExtremeFloatsSurviveTheRoundTrip) {
    auto s = DefaultStore();
    s.System.Vref = std::numeric_limits<float>::max();
    s.Modem.ModemInterval = -std::numeric_limits<float>::max();
    s.Polynomial[1].A0 = std::numeric_limits<float>::infinity();  // a setup file can carry 1e39
    s.Polynomial[1].A1 = -std::numeric_limits<float>::infinity();
    s.Polynomial[1].A2 = std::numeric_limits<float>::denorm_min();
    ConfigurationStore r = DefaultStore();
    ASSERT_EQ(SnapshotFromJson(SnapshotToJson(s), r), "");
    // Comparing with EXPECT_EQ works for the infinities below, which equal themselves; a NaN would
    // fail even if carried correctly.
    EXPECT_EQ(r.System.Vref, s.System.Vref);
    EXPECT_EQ(r.Modem.ModemInterval, s.Modem.ModemInterval);
    EXPECT_EQ(r.Polynomial[1].A0, s.Polynomial[1].A0);
    EXPECT_EQ(r.Polynomial[1].A1, s.Polynomial[1].A1);
    EXPECT_EQ(r.Polynomial[1].A2, s.Polynomial[1].A2);
    EXPECT_EQ(script::SetupFileBytes(r), script::SetupFileBytes(s));
}
