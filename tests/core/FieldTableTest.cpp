#include <gtest/gtest.h>

#include <set>

#include "core/model/FieldCodec.h"
#include "core/model/Snapshot.h"
#include "core/script/ScriptReader.h"
#include "core/util/Text.h"
#include "TestSupport.h"

using namespace brennic;
using namespace brennic::fields;

namespace {

// A store whose keyed fields all hold values a fresh store does not have.
ConfigurationStore Distinct() {
    ConfigurationStore s = DefaultStore();
    s.System.SerialNumber = L"2405070042";
    s.System.Name = L"Weir7";
    s.System.MeasInterval = 17;
    s.System.MeasDelay = 3;
    s.System.LogInterval = 120;
    s.System.RepInterval = 900;
    s.System.Vref = 2499.5f;
    s.System.Serial1 = L"19200";
    s.System.Serial2 = L"57600";
    s.System.DataFormat = L"InfoClimat";
    s.System.RS485 = 1;
    s.System.RS485Address = L"12";
    s.System.EwsEnabled = 1;
    s.System.Version = L"Version 3.1";
    s.System.DisplaySize = L"Large (1 line)";
    s.System.LoggerClock = {L"4", L"5", L"2026", L"7", L"8", L"9"};
    s.Modem.ModemInterval = 2.25f;
    s.Modem.ModemOnHour = 6;
    s.Modem.ModemOnMinute = 45;
    s.Modem.ModemOnDuration = 15;
    s.Modem.TimeZone = -3;
    s.Modem.ModemMode = L"EMAIL";
    s.Modem.SmsNumbers[11] = L"+4917012";
    s.Extra.Latitude = L"49.5";
    s.Extra.Longitude = L"8.25";
    s.Extra.Altitude = L"312";
    s.Extra.PSLevel = L"300";
    s.Extra.DataFormat2 = L"SPM01";
    for (const KeyedField& k : KeyedFields()) {
        // Every text field not set above gets its own key as its value.
        const std::wstring mark = std::wstring(L"v") + k.info->key;
        if (k.info->codec != Codec::Text) continue;
        if (k.record == KeyedField::Record::System) {
            for (const auto& f : FieldsOf<SystemSettings>())
                if (&f.info == k.info) s.System.*std::get<std::wstring SystemSettings::*>(f.member) = mark;
        } else if (k.record == KeyedField::Record::Modem) {
            for (const auto& f : FieldsOf<ModemSettings>())
                if (&f.info == k.info) s.Modem.*std::get<std::wstring ModemSettings::*>(f.member) = mark;
        } else if (k.record == KeyedField::Record::Extra) {
            for (const auto& f : FieldsOf<ExtraSettings>())
                if (&f.info == k.info) s.Extra.*std::get<std::wstring ExtraSettings::*>(f.member) = mark;
        }
    }
    s.System.Name = L"Weir7";
    return s;
}

std::string Bytes(const std::wstring& line) { return *NarrowToBytes(line) + "\r\n"; }

}  // namespace

// Every keyed field, written as the PC writes it and as the logger prints it, reads back
// into a fresh store as the same value: the reader knows every key of the table and each
// codec reads what it writes.
TEST(FieldTable, EveryKeyLineReadsBackWhatItWrites) {
    const ConfigurationStore source = Distinct();
    for (Form form : {Form::File, Form::Reply}) {
        for (const KeyedField& k : KeyedFields()) {
            ConfigurationStore read = DefaultStore();
            std::string text;
            if (k.info->codec == Codec::SmsNumber) text = Bytes(SmsNumberLine(source.Modem, 12));
            else text = Bytes(KeyLine(source, k, form));
            script::ParseScriptText(read, text);
            // Compare through the snapshot: the one field the line names is all that moved.
            ConfigurationStore want = DefaultStore();
            if (k.record == KeyedField::Record::System) want.System = source.System;
            if (k.record == KeyedField::Record::Clock) want.System.LoggerClock = source.System.LoggerClock;
            if (k.record == KeyedField::Record::Modem) want.Modem = source.Modem;
            if (k.record == KeyedField::Record::Extra) want.Extra = source.Extra;
            // The PC strips a reported unit's letters, not the blank before them.
            if (k.info->codec == Codec::Measured && form == Form::Reply)
                for (const auto& f : FieldsOf<ExtraSettings>())
                    if (&f.info == k.info) want.Extra.*std::get<std::wstring ExtraSettings::*>(f.member) += L" ";
            const std::string got = SnapshotToJson(read);
            const std::string field = std::string("\"") + k.info->name + "\"";
            auto valueOf = [&](const std::string& json) {
                auto at = json.find(field);
                return at == std::string::npos ? std::string() : json.substr(at, json.find('\n', at) - at);
            };
            EXPECT_EQ(valueOf(got), valueOf(SnapshotToJson(want)))
                << WideToUtf8(k.info->key) << (form == Form::Reply ? " (reply)" : " (file)") << ": " << text;
        }
    }
}

// The fields a user must never see in a log or a comparison.
TEST(FieldTable, SecretsAreThePinAndThePasswords) {
    std::set<std::string> secrets;
    for (const KeyedField& k : KeyedFields())
        if (k.info->secret) secrets.insert(k.info->name);
    EXPECT_EQ(secrets, (std::set<std::string>{"ModemPIN", "Password", "PasswordConfig", "PasswordApn", "Password2"}));
}

TEST(FieldTable, ItemsTranslateBothWaysAndKeepOrPassUnknownCodes) {
    struct Case {
        const ItemSet* items;
        const wchar_t* text;
        const wchar_t* code;
    } cases[] = {{&kDataFormatItems, L"JSON", L"3"},  {&kDataFormatItems, L"2", L"2"},
                 {&kGainItems, L"39", L"7"},          {&kPolarityItems, L"UNIP", L"1"},
                 {&kModemModeItems, L"EMAIL", L"0"},  {&kDisplaySizeItems, L"Medium (3 lines)", L"2"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ItemCode(*c.items, c.text), c.code) << c.text;
        EXPECT_EQ(ItemText(*c.items, c.code), std::optional<std::wstring>(c.text)) << c.code;
    }
    EXPECT_EQ(ItemText(kDataFormatItems, L"9"), std::optional<std::wstring>(L"9"));  // kept as it is
    EXPECT_EQ(ItemText(kGainItems, L"9"), std::nullopt);                              // the range stays
    EXPECT_EQ(ItemText(kGainItems, L"07"), std::optional<std::wstring>(L"39"));      // read as a number
    EXPECT_EQ(ItemText(kPolarityItems, L"x"), std::optional<std::wstring>(L"UNIP"));
    EXPECT_EQ(ItemCode(kGainItems, L"40"), L"1");
    EXPECT_EQ(ItemCode(kModemModeItems, L"ftp"), L"1");
}
