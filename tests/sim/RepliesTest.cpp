/*
 * Checks the texts the simulated logger produces and the stores behind them. The central test
 * turns a filled store into reply text, reads that text with the PC's script reader into a default
 * store, and compares the two as JSON snapshots, so writer and reader are held to the same format.
 * Further tests cover the driver list, loading a snapshot, the factory reset and the measurement
 * lines. The path helpers at the top say which snapshot fields a query may touch.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "core/model/Snapshot.h"
#include "core/script/ScriptReader.h"
#include "sim/Replies.h"
#include "SimTestSupport.h"

using namespace brennic;
using namespace brennic::sim;
using nlohmann::json;
using simtest::RichStore;

namespace {

// Builds JSON pointers row by row: table AnalogChannel with count 2 and field Range gives
// /AnalogChannel/0/Range and /AnalogChannel/1/Range.
std::vector<std::string> TablePaths(const char* table, int count, std::initializer_list<const char*> fields) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
        for (const char* f : fields)
            paths.push_back("/" + std::string(table) + "/" + std::to_string(i) + "/" + f);
    return paths;
}

// The record may itself be a nested path, as SystemSettings/LoggerClock is below, because it is
// pasted in unchanged.
std::vector<std::string> RecordPaths(const char* record, std::initializer_list<const char*> fields) {
    std::vector<std::string> paths;
    for (const char* f : fields) paths.push_back("/" + std::string(record) + "/" + f);
    return paths;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// True for an allowed path itself or anything beneath it, so /ModemSettings/SmsNumbers also covers
// /ModemSettings/SmsNumbers/3. The added slash matters: without it /ModemSettings/IP would let
// /ModemSettings/IPConnect pass as well.
bool Within(const std::string& path, const std::vector<std::string>& allowed) {
    for (const auto& a : allowed)
        if (path == a || path.rfind(a + "/", 0) == 0) return true;
    return false;
}

// Parsed back into JSON so that fields can be addressed by pointer and two stores can be diffed.
json Snapshot(const ConfigurationStore& s) {
    return json::parse(SnapshotToJson(s));
}

struct QueryCase {
    const char* query;
    std::vector<std::string> carried;   // every field the reply must hand over exactly
    std::vector<std::string> reshaped;  // fields it hands over in the PC's own reading
};

// Field names here are the snapshot's keys. Row counts come from the shared constants, so a longer
// table is covered without a change. A field newly added to a reply has to be listed, or the diff
// in the test below reports it as foreign once the fixture gives it a value other than the
// default.
std::vector<QueryCase> QueryCases() {
    return {
        {"?",
         Join({RecordPaths("SystemSettings", {"SerialNumber", "Version", "EwsEnabled"}),
               RecordPaths("SystemSettings/LoggerClock",
                           {"Day", "Month", "Year", "Hour", "Minute", "Second"})}),
         {"/PcLink/DeviceModel"}},
        {"Config1?",
         TablePaths("AnalogChannel", kAnalogCount,
                    {"Measure", "Ratio", "Vect", "Range", "Polarity", "Poly", "Output"}),
         {}},
        {"Config2?", TablePaths("DigitalChannel", kDigitalCount, {"Measure", "Mode", "Poly", "Output"}), {}},
        {"Config3?",
         TablePaths("InternalChannel", kInternalUsed, {"Name", "Poly", "Output", "Input1", "Input2"}),
         {}},
        {"Config4?",
         Join({TablePaths(
                   "SerialInput", kSerialUsed,
                   {"Measure", "Port", "BaudRate", "DataBits", "Parity", "StopBits", "Driver", "Address"}),
               TablePaths("PolynomialEntry", kPolynomialCount, {"A0", "A1", "A2", "A3"})}),
         {}},
        {"Config5?",
         TablePaths("OutputChannel", kOutputUsed, {"Input", "Min", "Max", "SDev", "Vect", "Poly", "Alias"}),
         {}},
        {"EarlyWarning?",
         Join({TablePaths("WarningRule", kWarningCount,
                          {"Input", "Type", "MeasInterval", "LogInterval", "ModemInterval", "Alarm", "Units",
                           "Recipients"}),
               RecordPaths("ModemSettings", {"SmsNumbers"})}),
         {}},
        {"Modem?",
         RecordPaths("ModemSettings", {"ModemInterval",
                                       "ModemOnHour",
                                       "ModemOnMinute",
                                       "ModemOnDuration",
                                       "TimeZone",
                                       "ModemPIN",
                                       "ModemNumber",
                                       "APN",
                                       "IP",
                                       "UserName",
                                       "Password",
                                       "EmailFrom",
                                       "EmailTo",
                                       "TimeServer",
                                       "ModemMode",
                                       "SmsCenter",
                                       "IPConnect",
                                       "IPConfig",
                                       "UserNameConfig",
                                       "PasswordConfig",
                                       "UserNameApn",
                                       "PasswordApn"}),
         {}},
        {"System?",
         Join({RecordPaths("SystemSettings",
                           {"Name", "MeasInterval", "MeasDelay", "LogInterval", "RepInterval", "Vref",
                            "Serial1", "Serial2", "DataFormat", "RS485", "RS485Address", "DisplaySize"}),
               RecordPaths("ExtraSettings",
                           {"ReportFile", "ModemDebug", "DataFormat2", "IP2", "UserName2", "Password2",
                            "WmoId", "IPReport", "ReportServerType", "NetworkType"})}),
         RecordPaths("ExtraSettings", {"Latitude", "Longitude", "Altitude", "PSLevel"})},
    };
}

}  // namespace

// Every query's reply, read by the PC's own reader into a default store, lands exactly
// on the logger's values, and touches nothing that belongs to another query.
TEST(Replies, EveryQueryReadsBackToTheLoggersConfiguration) {
    const ConfigurationStore logger = RichStore();
    ConfigurationStore fresh;
    ResetToDefaults(fresh);
    const json expected = Snapshot(logger);
    const json blank = Snapshot(fresh);

    for (const auto& c : QueryCases()) {
        SCOPED_TRACE(c.query);
        auto lines = QueryLines(logger, c.query);
        ASSERT_TRUE(lines.has_value());
        std::string reply = QueryReplyText(*lines);
        // Guards the substr below, where a shorter reply would make the unsigned subtraction wrap
        // around.
        ASSERT_GE(reply.size(), 6u);
        EXPECT_EQ(reply.substr(reply.size() - 6), "\r\nOK\r\n");

        // A new copy of the defaults for each query, so that nothing read from an earlier reply
        // can hide a field this one fails to carry.
        ConfigurationStore read = fresh;
        script::ParseScriptText(read, reply);
        const json got = Snapshot(read);
        for (const auto& path : c.carried) {
            json::json_pointer p(path);
            // If the fixture held the default value, a reply that dropped the field would still
            // compare equal and the next check would prove nothing.
            ASSERT_NE(blank.at(p), expected.at(p)) << path << ": the fixture must differ from the defaults";
            EXPECT_EQ(got.at(p), expected.at(p)) << path;
        }
        // Reshaped fields may change but are not compared here, since the reader does not return
        // them as the logger holds them; their exact values are checked in the next test.
        std::vector<std::string> allowed = c.carried;
        allowed.insert(allowed.end(), c.reshaped.begin(), c.reshaped.end());
        // The diff lists what reading the reply changed in the default store, so a change outside
        // the allowed paths shows up under its own path.
        for (const auto& op : json::diff(blank, got))
            EXPECT_TRUE(Within(op["path"], allowed)) << op["path"] << " changed by " << c.query;
    }
}

// The fields the PC reads in its own way: units leave their blank, a reset of the
// model name follows the serial number, and "Version" stays in the text.
TEST(Replies, ReshapedFieldsReadBackAsThePcDocumentsThem) {
    ConfigurationStore logger = RichStore();
    logger.Extra.Latitude = L"49.5 ";  // a blank from an earlier round does not pile up
    ConfigurationStore read;
    ResetToDefaults(read);
    script::ParseScriptText(read, QueryReplyText(SystemLines(logger)));
    EXPECT_EQ(read.Extra.Latitude, L"49.5 ");
    EXPECT_EQ(read.Extra.Longitude, L"8.25 ");
    EXPECT_EQ(read.Extra.Altitude, L"250 ");
    EXPECT_EQ(read.Extra.PSLevel, L"3 ");

    // Set without the word Version in front; the reply adds it, and the reader keeps it.
    logger.System.Version = L"2.13";
    script::ParseScriptText(read, QueryReplyText(IdentityLines(logger)));
    EXPECT_EQ(read.System.Version, L"Version 2.13");
    EXPECT_EQ(read.Pc.DeviceModel, L"Solvind");  // "231105..." carries model code 05
}

TEST(Replies, EmptyExtrasStayEmpty) {
    ConfigurationStore logger = InitialStore();
    // The reading store starts out filled, so an empty value has to arrive and overwrite the old
    // one. A reply that left out empty fields would leave the old text standing. An empty latitude
    // must also come back without the blank that precedes a unit.
    ConfigurationStore read = RichStore();
    script::ParseScriptText(read, QueryReplyText(SystemLines(logger)));
    for (const auto* field : {&read.Extra.Latitude, &read.Extra.Longitude, &read.Extra.Altitude,
                              &read.Extra.PSLevel, &read.System.Name, &read.System.RS485Address})
        EXPECT_EQ(*field, L"");
}

// The match is exact: the case counts, Config runs from 1 to 5, the question mark is required and
// nothing may follow it. Commands such as SaveConfig are not queries and give no lines.
TEST(Replies, NonQueriesAreNoQueries) {
    const ConfigurationStore s = InitialStore();
    for (const char* text :
         {"Config0?", "Config6?", "Config1", "config1?", "Service", "?x", "", "SaveConfig"})
        EXPECT_FALSE(QueryLines(s, text).has_value()) << text;
}

TEST(Replies, DriverListComesFromTheTableAndEndsAtNumberZero) {
    ConfigurationStore s = InitialStore();
    auto builtIn = DriverLines(s);
    ASSERT_GE(builtIn.size(), 5u);
    EXPECT_EQ(builtIn[0], "1,1,SOLINST");
    int drivers = 0;
    std::regex form(R"((\d+),([01]),([A-Z0-9_]+))");
    for (const auto& line : builtIn) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, form)) << line;
        // Rows flagged 1 are counted as drivers; those flagged 0 only have to fit the form.
        drivers += m[2] == "1";
    }
    EXPECT_GE(drivers, 5);
    // The defaults' serial inputs name drivers the logger offers.
    EXPECT_NE(std::find(builtIn.begin(), builtIn.end(), "2,1,BDSENSORS_LMP307"), builtIn.end());

    // Overwrites the first four rows. The zero number in the third ends the list, so the fourth is
    // not printed although it is filled, and neither is anything left over from the built-in
    // table.
    s.SerialDriverTable[0] = {7, 1, L"GAUGE_X"};
    s.SerialDriverTable[1] = {7, 0, L"DEPTH"};
    s.SerialDriverTable[2] = {0, 0, L""};
    s.SerialDriverTable[3] = {9, 1, L"NEVER_SEEN"};
    EXPECT_EQ(DriverLines(s), (std::vector<std::string>{"7,1,GAUGE_X", "7,0,DEPTH"}));
}

TEST(Replies, SnapshotIsReadOverTheInitialStore) {
    ConfigurationStore rich = RichStore();
    // Emptied so that the snapshot brings no drivers of its own.
    rich.SerialDriverTable = {};
    ConfigurationStore s;
    ASSERT_EQ(StoreFromSnapshot(SnapshotToJson(rich), s), "");
    EXPECT_EQ(s.System.Name, L"LOG7");
    EXPECT_EQ(s.Output[4].Alias, L"GAUGE5");
    EXPECT_TRUE(HasDrivers(s));  // an empty list gets the built-in one

    // Keys the snapshot leaves out keep the initial store's values, here the serial number.
    ConfigurationStore partial;
    ASSERT_EQ(StoreFromSnapshot(R"({"SystemSettings":{"Name":"RIVER"}})", partial), "");
    EXPECT_EQ(partial.System.Name, L"RIVER");
    EXPECT_EQ(partial.System.SerialNumber, kDefaultSerialNumber);

    // What a setup file converted to a snapshot gives: no device of its own.
    ConfigurationStore converted;
    ASSERT_EQ(StoreFromSnapshot(R"({"SystemSettings":{"SerialNumber":""}})", converted), "");
    EXPECT_EQ(converted.System.SerialNumber, kDefaultSerialNumber);

    ConfigurationStore untouched = InitialStore();
    untouched.System.Name = L"KEEP";
    // A number where a text belongs is refused with a message, and the target store must stay as
    // it was, not half filled.
    EXPECT_NE(StoreFromSnapshot(R"({"SystemSettings":{"Name":5}})", untouched), "");
    EXPECT_EQ(untouched.System.Name, L"KEEP");
}

TEST(Replies, FactoryDefaultsKeepTheDevice) {
    ConfigurationStore s = RichStore();
    // Serial number, version and driver list belong to the device and survive; names, channels and
    // modem data go back to their defaults, and the measuring interval takes the factory value.
    ApplyFactoryDefaults(s);
    EXPECT_EQ(s.System.SerialNumber, L"2311050007");
    EXPECT_EQ(s.System.Version, L"Version 3.07");
    EXPECT_EQ(s.System.MeasInterval, kFactoryMeasInterval);
    EXPECT_EQ(s.System.Name, L"");
    EXPECT_EQ(s.Analog[2].Measure, 0);
    EXPECT_EQ(s.Modem.ModemPIN, L"");
    EXPECT_EQ(DriverLines(s), DriverLines(RichStore()));
}

namespace {

std::vector<std::string> Split(const std::string& line, const std::regex& separator) {
    std::vector<std::string> fields;
    // The index -1 asks for the text between matches instead of the matches. With a single comma
    // as separator, two commas in a row give an empty field, which the number pattern in the test
    // then rejects; the blanks pattern takes a whole run of blanks as one separator.
    std::sregex_token_iterator it(line.begin(), line.end(), separator, -1), end;
    for (; it != end; ++it) fields.push_back(*it);
    return fields;
}

}  // namespace

TEST(Replies, MeasurementLineHasOneValuePerLoggedColumnInBothForms) {
    struct Case {
        const char* name;
        void (*setup)(ConfigurationStore&);
        int columns;
    };
    // The last case counts four columns for each used output: the value, minimum, maximum and
    // deviation.
    const Case cases[] = {
        {"nothing logged", [](ConfigurationStore&) {}, 0},
        {"inputs and statistics",
         [](ConfigurationStore& s) {
             // Six columns come from three inputs (rows 0, 2 and 31), the minimum and maximum of
             // row 1, and the deviation of row 2. Row 32 adds nothing.
             s.Output[0].Input = L"AIN1";
             s.Output[1].Min = s.Output[1].Max = 1;  // statistics without an input still count
             s.Output[2].Input = L"S1_LEVEL";
             s.Output[2].SDev = 1;
             s.Output[31].Input = L"RAIN_INT";
             s.Output[32].Input = L"AIN4";  // beyond OUT32: not logged
         },
         6},
        {"everything", [](ConfigurationStore& s) { s = RichStore(); }, 4 * kOutputUsed},
    };
    // Day, month, year, hour, minute and second, all different, so that swapped fields would show.
    // Month 3 must be printed as 03 and hour 9 as 09.
    const ClockFields clock{14, 3, 2026, 9, 26, 53};
    const std::regex blanks(" +"), commas(",");
    // Exactly three decimals with an optional minus sign: -0.125 fits, 5 and 0.12 do not.
    const std::regex number(R"(-?\d+\.\d{3})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigurationStore s = InitialStore();
        c.setup(s);
        EXPECT_EQ(MeasurementColumns(s), c.columns);
        for (auto form : {MeasurementForm::Blanks, MeasurementForm::Csv}) {
            std::string line = MeasurementLine(s, clock, 1234, form);
            // The line comes without its ending, so whoever sends it has to add one.
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
            if (form == MeasurementForm::Csv) {
                // Neither form may contain the other's separator, or the split below would count
                // wrongly.
                EXPECT_EQ(line.find(' '), std::string::npos) << line;
                EXPECT_EQ(line.rfind("14.03.2026,09:26:53", 0), 0u) << line;
            } else {
                EXPECT_EQ(line.find(','), std::string::npos) << line;
                EXPECT_EQ(line.rfind("14.03.2026 09:26:53", 0), 0u) << line;  // one blank before the time
            }
            auto fields = Split(line, form == MeasurementForm::Csv ? commas : blanks);
            // Date and time are two fields in both forms, so a store that logs nothing still gives
            // 2 and the second case gives 8. A wrong count stops the test before the values are
            // looked at.
            ASSERT_EQ(fields.size(), static_cast<size_t>(2 + c.columns)) << line;
            for (size_t i = 2; i < fields.size(); ++i)
                EXPECT_TRUE(std::regex_match(fields[i], number)) << fields[i];
        }
    }
}

TEST(Replies, MeasurementFormFollowsDataFormat) {
    EXPECT_EQ(FormOfDataFormat(L"CSV"), MeasurementForm::Csv);
    // Only CSV selects commas; other settings, the empty one included, fall back to blanks.
    for (const wchar_t* other : {L"Default", L"JSON", L"InfoClimat", L"2", L""})
        EXPECT_EQ(FormOfDataFormat(other), MeasurementForm::Blanks) << WideToUtf8(other);
}
